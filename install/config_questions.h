// The questions of INSTALL's configuration dialog as decisions apart from the screen: what each
// asks, which answers it takes, what it stores and what it echoes; the typed fields' rules; the
// port questions' rules; and the moves of the modem-file list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/cnf/config_record.h"

namespace install {

// How a single-key question's answer is echoed after it.
enum class Echo : uint8_t {
  kColumns,       // "40 colonnes"
  kColour,        // "Couleur" / "Monochrome"
  kMenu,          // "Menu DÉROULANT" / "Menu CHAINÉ"
  kMessageDelay,  // "4 secondes", "Attente frappe clavier"
  kPrinter,       // "LPT2:"
  kYesNo,         // "Oui" / "Non"
  kMinutes,       // "1 minute", "3 minutes"
  kSeconds,       // "1 seconde", "3 secondes"
  kSerialPort,    // "COM2:"
  kModemType,     // "Null", "Minitel", "Hayes"
  kDialling,      // "MULTIFREQUENCES" / "IMPULSIONNELLE"
  kModemControl,  // "PREFIXE" / "DTR"
  kPriority,      // "Priorité réduite" / "Priorité étendue"
};

// A question answered by one key: keys[i] stores values[i].
struct KeyQuestion {
  formats::cnf::SettingIndex setting;
  std::string_view prompt;  // CP437
  std::string_view keys;    // upper case
  std::array<uint8_t, 9> values;
  Echo echo;
  bool hayesOnly = false;
};

// The stored value for `key` (letters in either case), none when the question does not take it.
std::optional<uint8_t> KeyAnswer(const KeyQuestion& question, uint8_t key);
std::string EchoText(Echo echo, uint8_t value);

// The single-key questions by their number in the dialog.
const KeyQuestion& KeyQuestionNumber(int number);

// A question answered in a typed field of digits.
enum class NumberRule : uint8_t {
  kBlanking,       // 0..10, anything else asked again
  kHelpPage,       // 1..100, above 100 taken as 100, 0 asked again
  kDisconnection,  // 0 or 2..255, above 255 taken as 255, 1 asked again
};
struct NumberQuestion {
  formats::cnf::SettingIndex setting;
  std::string_view prompt;      // CP437
  std::string_view secondLine;  // the field follows it when not empty
  int width;
  NumberRule rule;
};
const NumberQuestion& NumberQuestionNumber(int number);  // 3, 5 or 20

// The value a typed field gives, none when the question must be asked again.
std::optional<uint8_t> NumberAnswer(NumberRule rule, std::string_view text);
std::string NumberEcho(NumberRule rule, uint8_t value);

// The name questions 22 to 28: the file entry each fills and the extension it gives.
struct NameQuestion {
  formats::cnf::FileIndex entry;
  std::string_view prompt;  // CP437
  std::string_view extension;
};
inline constexpr int kFirstNameQuestion = 22;
inline constexpr int kLastNameQuestion = 28;
const NameQuestion& NameQuestionNumber(int number);

// The name stored for a typed one (blanks already out): the editor's "*" when empty and its
// extension EXE unless COM, each completed to its extension, at most 25 characters; a capture
// left empty stays empty. At signs, control and non-ASCII bytes are left out first.
std::string NameAnswer(const NameQuestion& question, std::string_view typed);

// The port questions. An address field takes exactly four characters; any that is not a
// hexadecimal digit gives the port's default.
uint16_t AddressAnswer(std::string_view text, uint16_t defaultBase);
std::string AddressText(uint16_t base);
std::string AddressPrompt(int port);    // 0..3
std::string InterruptPrompt(int port);  // 0..3
// "A", or a line of the fixed set with a leading 0 dropped; none asks again.
std::optional<std::string> InterruptAnswer(std::string_view text);
std::string InterruptEcho(std::string_view irq);
inline constexpr int kAddressColumn = 25;
inline constexpr int kInterruptColumn = 62;

// The modem-file list: 12 names shown at a time.
inline constexpr int kListRows = 12;
inline constexpr size_t kMaxModemFiles = 200;
struct ListView {
  int count = 0;
  int selected = 0;  // 0-based
  int first = 0;     // first name shown
};
enum class ListAction : uint8_t { kMoved, kChosen, kNoChoice, kIgnored };
ListAction ListKey(ListView& view, uint8_t key);

}  // namespace install
