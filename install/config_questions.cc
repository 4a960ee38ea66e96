/*
 * Turns the keys and text typed in the configuration dialog into values to store, and stored
 * values back into the text echoed to the user, without touching the screen. Constant tables tie a
 * dialog number to its prompt, accepted answers and target entry; the caller looks a question up
 * by number, passes the input to the matching answer function and echoes what that returned. An
 * empty optional means the input was not accepted. No state is kept between calls: the list's
 * position lives in the ListView that the caller passes in.
 */
#include "install/config_questions.h"

#include <algorithm>
#include <cctype>

#include "install/init_cnf.h"
#include "ui/file_names.h"
#include "ui/keys.h"
#include "ui/services.h"

namespace install {

namespace cnf = formats::cnf;

namespace {

// CP437 texts (\202 é, \212 è, \205 à, \223 ô, \220 É, \370 °).
constexpr std::array<std::pair<int, KeyQuestion>, 16> kKeyQuestions = {{
    {1,
     {cnf::kModCrt,
      "Ecran de travail en (1) 40 ou (2) 80 colonnes ? ",
      "12",
      {40, 80},
      Echo::kColumns}},
    {2, {cnf::kCoulr, "Ecran couleur ? [(O)ui ou (N)on] ", "ON", {1, 0}, Echo::kColour}},
    {4,
     {cnf::kChnMnu, "Menu de type (1)d\202roulant ou (2)chain\202 ? ", "12", {0, 1}, Echo::kMenu}},
    {6,
     {cnf::kTempo,
      "Dur\202e d'affichage des messages (0,2,4,6,ou 8 sec.): ",
      "02468",
      {0, 2, 4, 6, 8},
      Echo::kMessageDelay}},
    {7,
     {cnf::kLpt,
      "Num\202ro du port parall\212le d'acc\212s \205 l'imprimante: ",
      "123",
      {1, 2, 3},
      Echo::kPrinter}},
    {8,
     {cnf::kHeure,
      "Affichage permanent de l'heure \205 l'\202cran (O/N): ",
      "ON",
      {1, 0},
      Echo::kYesNo}},
    {9,
     {cnf::kChrono,
      "Affichage permanent du temps de connexion (O/N): ",
      "ON",
      {1, 0},
      Echo::kYesNo}},
    {10, {cnf::kSon, "Alarme ACTIVE par d\202faut (O/N): ", "ON", {1, 0}, Echo::kYesNo}},
    {11,
     {cnf::kTpsMax,
      "P\202riodes \205 signaler par l'alarme si activ\202e (1 \205 9 min.): ",
      "123456789",
      {1, 2, 3, 4, 5, 6, 7, 8, 9},
      Echo::kMinutes}},
    {12,
     {cnf::kDuree,
      "Dur\202e de l'activation de l'alarme sonore (1 \205 6 sec.): ",
      "123456",
      {1, 2, 3, 4, 5, 6},
      Echo::kSeconds}},
    {14,
     {cnf::kCom,
      "Voie s\202rie utilis\202e (1, 2, 3 ou 4): ",
      "1234",
      {1, 2, 3, 4},
      Echo::kSerialPort}},
    {15,
     {cnf::kModem,
      "Type du modem utilis\202: (0)-Null, (1)-Minitel ou (2)-Hayes... ",
      "012",
      {0, 1, 2},
      Echo::kModemType}},
    {17,
     {cnf::kPulse,
      "Num\202rotation (0)MFreq. ou (1)Impulsions... ",
      "01",
      {0, 1},
      Echo::kDialling,
      true}},
    {18,
     {cnf::kDtrCmd,
      "Moyen de contr\223le du modem = (0)PREFIXE ou (1)DTR... ",
      "01",
      {0, 1},
      Echo::kModemControl,
      true}},
    {19,
     {cnf::kPriort,
      "Priorit\202 du Minitel 1)r\202duite ou 2)\202tendue: ",
      "12",
      {0, 1},
      Echo::kPriority}},
    {21,
     {cnf::kRecall,
      "Activation de la Re-connexion automatique (O/N) ? ",
      "ON",
      {1, 0},
      Echo::kYesNo,
      true}},
}};
static_assert(kKeyQuestions.size() == 16);

// The width leaves room for the largest value offered: two digits for 10, three for 100 and 255.
// The rule, not the width, decides what is accepted.
constexpr std::array<std::pair<int, NumberQuestion>, 3> kNumberQuestions = {{
    {3,
     {cnf::kEcrOff, "Dur\202e maxi. d'inactivit\202 avant extinction-\202cran (0..10 min.) ? ", "",
      2, NumberRule::kBlanking}},
    {5,
     {cnf::kAide, "Num\202ro de la page d'aide initiale par d\202faut: (entre 1 et 100)",
      "    (7 conseill\202e: RAPPEL des TOUCHES MINITEL)... ", 3, NumberRule::kHelpPage}},
    {20,
     {cnf::kMaxCnx, "P\202riode d'intervention de la d\202connexion automatique (0/2-255) min.: ",
      "", 3, NumberRule::kDisconnection}},
}};
static_assert(kNumberQuestions.size() == 3);

// Order matters here: unlike the two tables above, entries carry no number and are found by
// position, the first being question 22.
constexpr std::array<NameQuestion, 7> kNameQuestions = {{
    {cnf::kProgramName, "Unit\202, Chemin, et  Nom.ext de l'\202diteur: ", "EXE"},
    {cnf::kAsciiCapture, "Nom pour le fichier de capture ASCII...: ", "ASC"},
    {cnf::kVideotexCapture, "Nom pour le fichier de capture VdTex...: ", "VTX"},
    {cnf::kAddressCapture, "Nom pour le fichier de capture Adres...: ", "ADR"},
    {cnf::kContinuousAscii, "Nom fichier de captr. ASCII continue...: ", "ASC"},
    {cnf::kContinuousVideotex, "Nom fichier de captr. VdTex continue...: ", "VTX"},
    {cnf::kContinuousAddresses, "Nom fichier de capt. Adress continue...: ", "ADR"},
}};
// Ties the table to the header's range, 28 - 22 + 1 = 7, so that the clamped index in
// NameQuestionNumber stays inside it.
static_assert(kNameQuestions.size() == kLastNameQuestion - kFirstNameQuestion + 1);

// Held as text without a leading zero, the form in which InterruptAnswer compares and returns
// them.
constexpr std::array<std::string_view, 9> kInterruptLines = {"2",  "3",  "4",  "5", "7",
                                                             "10", "11", "12", "15"};
static_assert(kInterruptLines.size() == 9);

// French plural: the s comes only above one, so 0 and 1 both stay singular, as in "1 minute"
// against "3 minutes".
std::string Counted(uint8_t n, std::string_view unit) {
  return std::to_string(n) + " " + std::string(unit) + (n > 1 ? "s" : "");
}

// Empty text is refused explicitly, because all_of is true for an empty range.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The position of the key in the question's key string picks the value. For "ON" with {1, 0},
// typing n gives N at position 1 and stores 0.
std::optional<uint8_t> KeyAnswer(const KeyQuestion& question, uint8_t key) {
  // The key strings are plain ASCII, so no code from 128 up can be an answer; leaving here also
  // keeps those codes out of toupper, whose result depends on the locale.
  if (key >= 128) return std::nullopt;  // extended keys
  const char upper = char(std::toupper(key));
  const size_t at = question.keys.find(upper);
  if (at == std::string_view::npos || upper == '\0') return std::nullopt;
  // The longest key string has nine keys and the array nine values, so a found position is always
  // within it.
  return question.values[at];
}

// Works from the stored value, not from the key pressed: question 19's key 2 stores 1, which reads
// as the extended priority.
std::string EchoText(Echo echo, uint8_t value) {
  const bool on = value != 0;
  switch (echo) {
    case Echo::kColumns:
      return std::to_string(value) + " colonnes";
    case Echo::kColour:
      return on ? "Couleur" : "Monochrome";
    case Echo::kMenu:
      return on ? "Menu CHAIN\220" : "Menu D\220ROULANT";
    case Echo::kMessageDelay:
      return on ? std::to_string(value) + " secondes" : "Attente frappe clavier";
    case Echo::kPrinter:
      return "LPT" + std::to_string(value) + ":";
    case Echo::kYesNo:
      return on ? "Oui" : "Non";
    case Echo::kMinutes:
      return Counted(value, "minute");
    case Echo::kSeconds:
      return Counted(value, "seconde");
    case Echo::kSerialPort:
      return "COM" + std::to_string(value) + ":";
    case Echo::kModemType:
      return value == 0 ? "Null" : value == 1 ? "Minitel" : "Hayes";
    case Echo::kDialling:
      return on ? "IMPULSIONNELLE" : "MULTIFREQUENCES";
    case Echo::kModemControl:
      return on ? "DTR" : "PREFIXE";
    case Echo::kPriority:
      return on ? "Priorit\202 \202tendue" : "Priorit\202 r\202duite";
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler can
  // warn when a new Echo is not handled.
  return "";
}

// Searches by number because the dialog's numbering has gaps in this table. The reference points
// into a constant table and stays valid; an unknown number falls back to question 1.
const KeyQuestion& KeyQuestionNumber(int number) {
  for (const auto& [n, question] : kKeyQuestions) {
    if (n == number) return question;
  }
  return kKeyQuestions.front().second;
}

const NumberQuestion& NumberQuestionNumber(int number) {
  for (const auto& [n, question] : kNumberQuestions) {
    if (n == number) return question;
  }
  // An unknown number falls back to question 3.
  return kNumberQuestions.front().second;
}

// Every rule refuses empty text and non-digits; beyond that a rule either asks again or pulls the
// value down to its maximum.
std::optional<uint8_t> NumberAnswer(NumberRule rule, std::string_view text) {
  // Three digits at most keeps the sum at 999 or less, well within unsigned.
  if (!AllDigits(text) || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : text) value = value * 10 + unsigned(c - '0');
  switch (rule) {
    case NumberRule::kBlanking:
      if (value > 10) return std::nullopt;
      return uint8_t(value);
    case NumberRule::kHelpPage:
      if (value == 0) return std::nullopt;
      // The limit is applied before narrowing to a byte: 150 gives 100, while a plain cast of 300
      // would wrap to 44.
      return uint8_t(std::min(value, 100u));
    case NumberRule::kDisconnection:
      // Zero passes, since it stands for no automatic disconnection; only 1 is refused.
      if (value == 1) return std::nullopt;
      return uint8_t(std::min(value, 255u));
  }
  return std::nullopt;
}

// Given the value NumberAnswer returned, this shows what is stored rather than what was typed: 150
// for the help page reads back as 100.
std::string NumberEcho(NumberRule rule, uint8_t value) {
  switch (rule) {
    case NumberRule::kBlanking:
      return value == 0 ? "=INUTILISE" : Counted(value, "minute");
    case NumberRule::kHelpPage:
      return std::to_string(value);
    case NumberRule::kDisconnection:
      return value == 0 ? "Inactif" : std::to_string(value);
  }
  return "";
}

const NameQuestion& NameQuestionNumber(int number) {
  // Numbers outside the range are pulled to the nearest end, so 40 gives question 28, at index 6.
  const int at = std::clamp(number, kFirstNameQuestion, kLastNameQuestion) - kFirstNameQuestion;
  return kNameQuestions[size_t(at)];
}

// Filters the typed text first, then settles the extension, and cuts to the stored length last.
// The order matters: whether a name counts as empty is judged after filtering, so a capture name
// made only of blanks stays empty.
std::string NameAnswer(const NameQuestion& question, std::string_view typed) {
  std::string_view extension = question.extension;
  // An at sign ends a name's line in INIT.CNF, and control bytes have no place in a file name:
  // they go as blanks do.
  std::string name;
  // The cut comes before the filter, so characters dropped below still count towards the typed
  // length.
  for (char c : typed.substr(0, ui::kMaxNameLength)) {
    // The casts matter where char is signed: accented CP437 bytes would otherwise be negative and
    // compare as less than a blank.
    if (uint8_t(c) > ' ' && c != '@' && uint8_t(c) < 127) name += c;
  }
  // No capture name is no capture name: a pattern would stand for one, and QUILMAR gives a
  // capture without a name its default either way.
  if (name.empty() && question.entry != cnf::kProgramName) return name;
  if (question.entry == cnf::kProgramName) {
    if (name.empty()) name = "*";
    // The dot is looked for in the name part alone, so that one in a directory name is not taken
    // for the start of an extension.
    const std::string_view part = ui::NamePart(name);
    const size_t dot = part.rfind('.');
    // Only COM in upper case keeps COM; otherwise the editor gets the table's EXE.
    if (dot != std::string_view::npos && part.substr(dot + 1) == "COM") extension = "COM";
  }
  name = ui::ForceExtension(extension, name);
  // Done after the extension is added, so the limit covers the whole stored name.
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

// Falls back to the default instead of asking again. "03F8" runs through 0, 3, 63 and 1016, which
// is 3F8 hexadecimal; "3F8" has three characters and gives the default.
uint16_t AddressAnswer(std::string_view text, uint16_t defaultBase) {
  if (text.size() != 4) return defaultBase;
  uint16_t value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return defaultBase;
    // Four hexadecimal digits fill 16 bits exactly, so nothing is lost in the cast back from int.
    value = uint16_t(value * 16 + digit);
  }
  return value;
}

std::string AddressText(uint16_t base) {
  return ui::HexWord(base);
}

std::string AddressPrompt(int port) {
  return "Adresse de base COM" + std::to_string(port + 1) + ": ? ";
}

std::string InterruptPrompt(int port) {
  const bool odd = port % 2 == 0;  // COM1 and COM3
  return "Pour la COM" + std::to_string(port + 1) + ":, n\370 IRQ (" +
         (odd ? "2,3,[4],5" : "2,[3],4,5") + ",7,10,11,12,15 ou (A)uto.) ? ";
}

std::optional<std::string> InterruptAnswer(std::string_view text) {
  if (text == "A") return std::string("A");
  // Only a two-character text loses its zero: "04" becomes "4", while "0" and "010" stay as typed
  // and are refused below.
  if (text.size() == 2 && text[0] == '0') text.remove_prefix(1);
  if (std::find(kInterruptLines.begin(), kInterruptLines.end(), text) == kInterruptLines.end()) {
    return std::nullopt;
  }
  // Returns a copy, so the answer does not depend on the caller's text buffer.
  return std::string(text);
}

std::string InterruptEcho(std::string_view irq) {
  return irq == "A" ? "Auto..." : "IRQ" + std::string(irq);
}

// Works out a target row first, then clamps it and scrolls as little as needed. The view changes
// only for a movement key.
ListAction ListKey(ListView& view, uint8_t key) {
  // Enter on an empty list cannot choose anything, so it counts as leaving without a choice.
  if (key == ui::kKeyEnter) return view.count > 0 ? ListAction::kChosen : ListAction::kNoChoice;
  if (key == ui::kKeyEsc) return ListAction::kNoChoice;
  // May go out of range in the switch, for instance to -7 after PgUp from row 5; the clamp below
  // brings it back to 0.
  int to = view.selected;
  switch (key) {
    case ui::kKeyUp:
    case ui::kKeyLeft:
      --to;
      break;
    case ui::kKeyDown:
    case ui::kKeyRight:
      ++to;
      break;
    case ui::kKeyPgUp:
      to -= kListRows;
      break;
    case ui::kKeyPgDn:
      to += kListRows;
      break;
    case ui::kKeyHome:
      to = 0;
      break;
    case ui::kKeyEnd:
      to = view.count - 1;
      break;
    default:
      return ListAction::kIgnored;
  }
  // The inner max covers the empty list: count - 1 would be -1, and clamp requires its upper bound
  // not to be below the lower one.
  view.selected = std::clamp(to, 0, std::max(view.count - 1, 0));
  if (view.selected < view.first) view.first = view.selected;
  // Going down from row 11 to 12 with first at 0 makes first 1, so rows 1 to 12 show and the
  // selected name is the last.
  if (view.selected >= view.first + kListRows) view.first = view.selected - kListRows + 1;
  // Returned even when the selection was already at the end and nothing changed.
  return ListAction::kMoved;
}

}  // namespace install
