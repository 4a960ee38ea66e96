/*
 * Turns INSTALL's answers into INIT.CNF and reads such a file back into a record. For writing,
 * InitRecord must come first: it adds the fixed values, ports and names that InitCnfLines and
 * WriteInitCnf take as given. For reading, ReadInitCnf loads the file, TakeWrittenValues picks out
 * the asked settings and names, and CheckInstallValues brings the numbers into range. Both ways
 * rest on two tables, kInstallRanges for what is asked and kFixedValues for what is not.
 */
#include "install/init_cnf.h"

#include <algorithm>

#include "formats/cnf/cnf_file.h"
#include "formats/text/text_file.h"
#include "ui/file_services.h"
#include "ui/toolkit.h"

namespace install {

namespace cnf = formats::cnf;

namespace {

// INSTALL's wording of three comments.
constexpr std::array<cnf::CommentOverride, 3> kInstallComments = {{
    {cnf::kDebug, ";Activit\202 du mode deboggage."},
    {cnf::kAnrGr, ";Couleur du fond de l'annuaire \202lectronique."},
    {cnf::kAnrTxt, ";Couleur du texte de l'annuaire \202lectronique."},
}};
static_assert(kInstallComments.size() == 3);

struct Fixed {
  cnf::SettingIndex setting;
  uint8_t value;
};
// What INSTALL writes for the settings it never asks.
constexpr std::array<Fixed, 17> kFixedValues = {{
    {cnf::kDebug, 0},
    {cnf::kNivSon, 3},
    {cnf::kPopGr, 3},
    {cnf::kPopTxt, 0},
    {cnf::kMnuGr, 3},
    {cnf::kMnuTxt, 0},
    {cnf::kRepGr, 1},
    {cnf::kRepTxt, 11},
    {cnf::kAnrGr, 3},
    {cnf::kAnrTxt, 0},
    {cnf::kCadGr, 0},
    {cnf::kCadTxt, 14},
    {cnf::kLftCap, 0},
    {cnf::kUpCap, 0},
    {cnf::kRhtCap, 39},
    {cnf::kDnCap, 24},
    {cnf::kModTrm, 1},
}};
static_assert(kFixedValues.size() == 17);

// The settings INSTALL asks, with its ranges and defaults. A value outside goes to the default
// (a modem type outside becomes a Minitel, which CheckInstallValues does first).
struct InstallRange {
  cnf::SettingIndex setting;
  // Both bounds are allowed values. The default has to lie within them, or a second check would
  // change the record again.
  uint8_t low, high, defaultValue;
};
constexpr std::array<InstallRange, 23> kInstallRanges = {{
    {cnf::kAide, 1, 100, 1},  {cnf::kModem, 0, 2, 0},     {cnf::kPulse, 0, 1, 1},
    {cnf::kDtrCmd, 0, 1, 1},  {cnf::kModHp, 1, 4, 2},     {cnf::kPriort, 0, 1, 0},
    {cnf::kCom, 1, 4, 1},     {cnf::kMaxCnx, 0, 255, 0},  {cnf::kRecall, 0, 1, 0},
    {cnf::kEcrOff, 0, 10, 4}, {cnf::kModCrt, 40, 80, 40}, {cnf::kCoulr, 0, 1, 1},
    {cnf::kChnMnu, 0, 1, 1},  {cnf::kHeure, 0, 1, 0},     {cnf::kChrono, 0, 1, 1},
    {cnf::kTempo, 0, 8, 2},   {cnf::kSon, 0, 1, 1},       {cnf::kTpsMax, 1, 9, 3},
    {cnf::kDuree, 1, 6, 2},   {cnf::kLpt, 1, 3, 1},       {cnf::kEcrase, 0, 1, 0},
    {cnf::kEol, 1, 3, 1},     {cnf::kAdrFmt, 1, 4, 1},
}};
static_assert(kInstallRanges.size() == 23);

// Expects decimal digits when the text is neither empty nor "A": "11" gives 1, then 1 * 10 + 1 =
// 11. The result is cut to 8 bits.
uint8_t IrqValue(std::string_view text) {
  if (text.empty() || text == "A") return cnf::kDetectIrq;
  unsigned value = 0;
  for (char ch : text) value = value * 10 + unsigned(ch - '0');
  return uint8_t(value);
}

}  // namespace

cnf::ConfigRecord InstallDefaults() {
  cnf::ConfigRecord r = cnf::ConfigRecord::Defaults();
  for (const InstallRange& range : kInstallRanges) r.values[range.setting] = range.defaultValue;
  for (size_t at = cnf::kModemFile; at <= cnf::kContinuousAddresses; ++at) r.files[at].clear();
  return r;
}

void CheckInstallValues(cnf::ConfigRecord* record) {
  auto& v = record->values;
  // Integer division drops the odd second: 9 / 2 * 2 is 8 and stays, 10 stays 10 and becomes 2.
  v[cnf::kTempo] = v[cnf::kTempo] / 2 * 2 > 8 ? 2 : uint8_t(v[cnf::kTempo] / 2 * 2);
  if (v[cnf::kMaxCnx] == 1) v[cnf::kMaxCnx] = 0;
  // The table alone would let 60 pass, as it lies between 40 and 80.
  if (v[cnf::kModCrt] != 40 && v[cnf::kModCrt] != 80) v[cnf::kModCrt] = 40;
  // Must precede the loop, which would turn a type of 3 into the default 0 instead of 1.
  if (v[cnf::kModem] > 2) v[cnf::kModem] = 1;
  for (const InstallRange& range : kInstallRanges) {
    uint8_t& value = v[range.setting];
    if (value < range.low || value > range.high) value = range.defaultValue;
  }
}

void TakeWrittenValues(std::string_view text, cnf::ConfigRecord* record) {
  const cnf::WrittenValues written = cnf::ReadWrittenValues(text, kMaxNameLength);
  for (const InstallRange& range : kInstallRanges) {
    if (written.given[range.setting])
      record->values[range.setting] = written.numbers[range.setting];
  }
  // Checks the values the text did not give as well, so zeros left by ReadInitCnf get their
  // defaults here.
  CheckInstallValues(record);
  for (size_t at = cnf::kModemFile; at <= cnf::kContinuousAddresses; ++at) {
    if (written.named[at]) record->files[at] = written.files[at];
  }
}

std::string InitCnfPath(std::string_view cnfPath) {
  if (cnfPath.empty()) return kInitCnfName;
  std::string path(cnfPath);
  if (path.back() != '\\') path += '\\';
  return path + kInitCnfName;
}

// Asked settings pass through unchecked, so `answers` should already satisfy CheckInstallValues.
cnf::ConfigRecord InitRecord(const cnf::ConfigRecord& answers,
                             const std::array<PortAnswer, 4>& ports) {
  cnf::ConfigRecord r = answers;
  r.prefix.clear();
  r.values[cnf::kPrefix] = 0;
  for (const Fixed& f : kFixedValues) r.values[f.setting] = f.value;
  for (size_t n = 0; n < ports.size(); ++n) {
    r.ports[n] = cnf::PortLine{ports[n].base, IrqValue(ports[n].irq)};
  }
  r.files[cnf::kAddressExtension] = "ADR";
  r.files[cnf::kMacroFile] = "*.MAC";
  r.files[cnf::kPriceFile] = "INIT.PRX";
  r.files[cnf::kDirectoryFile] = "*.ANR";
  return r;
}

std::vector<std::string> InitCnfLines(const cnf::ConfigRecord& record) {
  return cnf::ConfigurationLines(record, false, cnf::LineVariant{kInstallComments, true});
}

uint16_t WriteInitCnf(ui::Toolkit& tk, std::string_view path, const cnf::ConfigRecord& record) {
  return formats::WriteTextFile(tk, ui::WriteMode::kCreate, path, InitCnfLines(record));
}

bool ReadInitCnf(ui::Toolkit& tk, std::string_view path, cnf::ConfigRecord* record) {
  *record = InstallDefaults();
  uint32_t length = 0;
  // Returning before the values are zeroed is what leaves the caller with the defaults.
  if (ui::LoadWholeFile(tk, path, &length) != 0) return false;
  // A key the file does not hold reads as 0, and then takes its default when 0 is not allowed.
  record->values.fill(0);
  // The length is held to the buffer's size so that the view below cannot run past it.
  length = std::min<uint32_t>(length, uint32_t(tk.files.LoadedFile.size()));
  // The view points into the toolkit's load buffer, so it has to be used before another file is
  // loaded. Only Ctrl-Z bytes at the end are cut; one inside the text stays.
  std::string_view text(reinterpret_cast<const char*>(tk.files.LoadedFile.data()), length);
  while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  TakeWrittenValues(text, record);
  return true;
}

}  // namespace install
