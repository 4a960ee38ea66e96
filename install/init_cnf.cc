#include "install/init_cnf.h"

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

uint8_t IrqValue(std::string_view text) {
  if (text.empty() || text == "A") return cnf::kDetectIrq;
  unsigned value = 0;
  for (char ch : text) value = value * 10 + unsigned(ch - '0');
  return uint8_t(value);
}

}  // namespace

cnf::ConfigRecord InstallDefaults() {
  cnf::ConfigRecord r = cnf::ConfigRecord::Defaults();
  r.values[cnf::kModem] = 0;
  r.values[cnf::kDuree] = 2;
  for (size_t at = cnf::kModemFile; at <= cnf::kContinuousAddresses; ++at) r.files[at].clear();
  return r;
}

std::string InitCnfPath(std::string_view cnfPath) {
  if (cnfPath.empty()) return kInitCnfName;
  std::string path(cnfPath);
  if (path.back() != '\\') path += '\\';
  return path + kInitCnfName;
}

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
  if (ui::LoadWholeFile(tk, path, &length) != 0) return false;
  // A key the file does not hold reads as 0, and then takes its default when 0 is not allowed.
  record->values.fill(0);
  const std::string text(tk.files.LoadedFile.begin(), tk.files.LoadedFile.begin() + length);
  cnf::ReadContext context;
  context.keepModemSettings = true;
  cnf::ReadConfiguration(text, context, record);
  // The reader names a capture the file leaves empty by its default; INSTALL leaves it empty,
  // and QUILMAR gives the same name again when it reads the file.
  std::string_view extension = record->files[cnf::kAddressExtension];
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  for (size_t at = cnf::kAsciiCapture; at <= cnf::kContinuousAddresses; ++at) {
    if (record->files[at] == cnf::DefaultCaptureName(cnf::FileIndex(at), "", extension)) {
      record->files[at].clear();
    }
  }
  return true;
}

}  // namespace install
