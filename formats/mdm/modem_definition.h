// Modem-definition files (MDM): the letters of each Hayes command of one modem. The emulator and
// the modem-file editor read them through the same reader, the editor with its own key spellings,
// and the editor writes them back in the keyed form below, which GENERIC.MDM also has.
//
//   title line                      (written back as it was read, 100 characters at most)
//   <empty line>
//   CMDSEQ = AT       ;Préfixe des commandes
//   ENDCMD = 13       ;Fin des commandes
//   ...                             one line per key, in table order, ";" always in column 19
//
// Lines end in any run of CR and LF bytes (the editor writes LF CR). Older files hold the values
// alone, one per line in table order after the title, each followed by a space and free text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/len_string.h"
#include "ui/toolkit.h"

namespace formats {

// The keys in table order; each names the field of the same index.
enum MdmKey : uint8_t {
  kCmdSeq,   // command prefix
  kEndCmd,   // end-of-command code, a byte written in decimal
  kPrefix,   // escape character, one character
  kReset,    // reset
  kMsgOn,    // result messages on
  kMsgOff,   // result messages off
  kEchoOff,  // command echo off
  kEchoOn,   // command echo on
  kUseDtr,   // control by DTR
  kUsePfx,   // control by the escape sequence
  kCmdOff,   // back to data mode
  kRtsCts,   // RTS/CTS flow control on
  kHpJms,    // loudspeaker never
  kHpDeb,    // loudspeaker at the start
  kHpTjs,    // loudspeaker always
  kHpApl,    // loudspeaker while calling
  kSonHp,    // loudspeaker level (a digit follows)
  kPulses,   // pulse dialling
  kMFreq,    // tone dialling
  kConnex,   // dial
  kCnxRep,   // answer
  kDeconx,   // hang up
  kTempo,    // dial pause character
  kTonAlt,   // wait for dial tone
  kInitStr,  // extra initialisation string
};
inline constexpr size_t kMdmKeyCount = 25;

struct MdmKeyDefinition {
  std::string_view key;        // as the emulator looks for it
  std::string_view editorKey;  // as the editor writes it and looks for it
  uint8_t length;              // of the command field; 0 for ENDCMD and PREFIX
  std::string_view compiledIn;
  std::string_view comment;  // the editor's comment, CP437 (\202 é, \223 ô, \205 à)
};

// clang-format off
inline constexpr std::array<MdmKeyDefinition, kMdmKeyCount> kMdmKeys = {{
    {"CMDSEQ",  "CMDSEQ",  2,  "AT",     "Pr\202fixe des commandes"},
    {"ENDCMD",  "ENDCMD",  0,  "13",     "Fin des commandes"},
    {"PREFIX",  "PREFIX",  0,  "",       "Code pour la s\202quence d'\202chappement"},
    {"RESET",   "RESET ",  2,  "Z0",     "Reset du modem"},
    {"MSG_ON",  "MSG_ON",  2,  "Q0",     "Activation des messages du modem"},
    {"MSGOFF",  "MSGOFF",  2,  "Q1",     "D\202sactivation de ces messages"},
    {"ECHOFF",  "ECHOFF",  2,  "E0",     "Echo des commandes d\202sactiv\202"},
    {"ECHOON",  "ECHOON",  2,  "E1",     "Echo des commandes activ\202"},
    {"USEDTR",  "USEDTR",  3,  "&D1",    "Contr\223le du modem par DTR"},
    {"USEPFX",  "USEPFX",  3,  "&D2",    "Contr\223le modem par s\202quence Escape"},
    {"CMDOFF",  "CMDOFF",  2,  "O ",     "Restitution du mode \"donn\202es\""},
    {"RTSCTS",  "RTSCTS",  6,  "&R0&K3", "Activation de RTS/CTS en bilat\202ral"},
    {"HP_JMS",  "HP_JMS",  2,  "M0",     "Haut-parleur: Jamais"},
    {"HP_DEB",  "HP_DEB",  2,  "M1",     "Haut-parleur: Au d\202but"},
    {"HP_TJS",  "HP_TJS",  2,  "M2",     "Haut-parleur: Toujours"},
    {"HP_APL",  "HP_APL",  2,  "M3",     "Haut-parleur: A l'appel"},
    {"SON_HP",  "SON_HP",  2,  "L",      "Niveau sonore HP"},
    {"PULSES",  "PULSES",  2,  "P ",     "Num\202rotation par implusions"},
    {"M_FREQ",  "M_FREQ",  2,  "M ",     "Num\202rotation en multifr\202quence"},
    {"CONNEX",  "CONNEX",  2,  "D ",     "Commande \"num\202rotation\""},
    {"CNXREP",  "CNXREP",  2,  "A ",     "Commande \"connexion-r\202ponse\""},
    {"DECONX",  "DECONX",  2,  "H0",     "Commande \"raccroche\""},
    {"TEMPO",   "TEMPO ",  2,  ",",      "Temporisation dans la num\202rotation"},
    {"TONALT",  "TONALT",  2,  "W",      "Attente de tonalit\202"},
    {"INITSTR", "INITSTR", 20, "X0V2B2", "S\202quence d'initialisation sp\202ciale"},
}};
// clang-format on
static_assert(kMdmKeys.size() == kMdmKeyCount);

inline constexpr uint8_t kDefaultEndCommand = 13;
inline constexpr size_t kMaxMdmLine = 255;   // characters of a line looked at
inline constexpr size_t kMaxMdmValue = 20;   // characters of a value read
inline constexpr int kMaxMdmKeys = 36;       // keys read from one file, repeated ones counted
inline constexpr size_t kMaxMdmTitle = 100;  // characters of the title the editor keeps

inline constexpr std::string_view kMdmAccessError = "Erreur d'acc\212s au(x) .MDM";

// What a modem-definition file gives. Every command is upper case, as the file is read
// upper-cased.
struct ModemProfile {
  // The commands by key, each at most its key's length (the entries of ENDCMD and PREFIX stay
  // empty).
  std::array<state::LenString<20>, kMdmKeyCount> commands{};
  uint8_t endCommand = kDefaultEndCommand;
  // The escape character, 0 when the file gives none that is usable (the editor's field).
  char prefix = 0;
  // Derived from the escape character for the emulator: the character three times ("+++") and
  // its code in three digits ("043", for the S2 register). Both empty for an unusable one.
  state::LenString<3> escapeSequence;
  state::LenString<3> escapeCode;

  std::string_view Command(MdmKey key) const { return commands[key].view(); }
  // Stores a command cut to its field's length.
  void SetCommand(MdmKey key, std::string_view value);
  // PREFIX as the file gives it: the first character when its code is 1..127, else none.
  void SetEscape(std::string_view value);
};

// The profile compiled into the programs: the table's commands, CR as end code, no escape
// character, and "+++" as escape sequence (its code text empty) until a file sets one.
ModemProfile CompiledInProfile();

// GENERIC.MDM: the compiled-in profile with "+" as escape character, the one every Hayes modem
// takes, so that escape control gets its S2 setting.
inline constexpr std::string_view kGenericTitle = "Pilote GENERIC : modems compatibles Hayes";
ModemProfile GenericProfile();

struct MdmReadOptions {
  // Look for the keys as the editor writes them: "RESET " and "TEMPO " with their blank.
  bool editorKeys = false;
  // Each file starts from the end code CR and no escape character, rather than keeping those of
  // the file read before when it does not set them.
  bool freshEndAndEscape = false;
};

// Reads a file's bytes into *profile: empties every command, then reads the keyed form, or the
// positional form when no key at all was recognised. The end code and the escape stay as they
// were unless the file sets them (or freshEndAndEscape is on). Returns the number of keys the keyed
// form recognised (0 when the positional form was read).
int ReadModemDefinition(std::string_view bytes, const MdmReadOptions& options,
                        ModemProfile* profile);

// The file's first line: its first byte, then the bytes up to the first CR or LF, 100 at most.
std::string ModemFileTitle(std::string_view bytes);

// The file in the editor's keyed form, without the final Ctrl-Z (the file services add it).
std::string WriteModemDefinition(std::string_view title, const ModemProfile& profile);

// Reads the named file whole into *profile. When it cannot be read, shows the error box
// "Erreur d'accès au(x) .MDM", leaves the profile as it was and returns the DOS error code.
// *title (optional) receives the file's first line.
uint16_t LoadModemProfile(ui::Toolkit& tk, std::string_view name, const MdmReadOptions& options,
                          ModemProfile* profile, std::string* title = nullptr);

// Writes the file in the editor's keyed form with its Ctrl-Z, as a safe replacement. The DOS
// error code, or 0.
uint16_t SaveModemProfile(ui::Toolkit& tk, std::string_view name, std::string_view title,
                          const ModemProfile& profile);

}  // namespace formats
