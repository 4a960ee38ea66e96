#include "config/config_module.h"

#include "config/config_screen.h"
#include "formats/text/text_file.h"
#include "platform/bios/bios_data.h"
#include "platform/dos/dos.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace config {

namespace cnf = formats::cnf;

namespace {

// Each file entry's directory variable, read without a start-up line (each family's own module
// prints it).
constexpr std::array<const ui::DirectoryVariable*, 12> kEntryDirectories = {
    nullptr,       &ui::kMacPath, &ui::kPrxPath, &ui::kAnrPath, &ui::kMdmPath, nullptr,
    &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath,
};
static_assert(kEntryDirectories.size() == cnf::kFileEntries.size());

}  // namespace

void ConfigModule::Start(bool helpAsked) {
  (void)helpAsked;  // the line is left out when help is asked for
  directory_ = ui::ReadDirectoryVariable(toolkit_, ui::kCnfPath);
}

int ConfigModule::ParallelPorts() const {
  int ports = 0;
  for (uint16_t n = 0; n < 3; ++n) {
    if (machine_.memory().PeekW(pc::bda::kSegment, uint16_t(pc::bda::kLptBase + 2 * n)) != 0) {
      ++ports;
    }
  }
  return ports;
}

cnf::ReadContext ConfigModule::Context() const {
  cnf::ReadContext c;
  c.connected = state_.connected;
  c.parallelPorts = ParallelPorts();
  c.mouseReservedPort = state_.mouseReservedPort < 4 ? state_.mouseReservedPort : -1;
  for (size_t at = 0; at < kEntryDirectories.size(); ++at) {
    if (kEntryDirectories[at] == nullptr) continue;
    c.directories[at] = ui::NormaliseDirectory(machine_.dos().GetEnv(kEntryDirectories[at]->name));
  }
  return c;
}

cnf::ConfigRecord ConfigModule::CurrentRecord() {
  cnf::ConfigRecord r = held_;
  auto& v = r.values;
  v[cnf::kModem] = state_.modemControl;
  v[cnf::kPriort] = state_.MinitelPriority ? 1 : 0;
  v[cnf::kCom] = uint8_t(state_.portIndex + 1);
  v[cnf::kRecall] = state_.autoRedial == 'O' ? 1 : 0;
  v[cnf::kModCrt] = state_.ScreenColumns;
  v[cnf::kCoulr] = state_.ColourScreen == 'N' ? 0 : 1;
  for (size_t panel = 0; panel < ui::kPanelCount; ++panel) {
    v[cnf::kPopGr + 2 * panel] = toolkit_.palette.configured[panel].background;
    v[cnf::kPopTxt + 2 * panel] = toolkit_.palette.configured[panel].text;
  }
  v[cnf::kTempo] = uint8_t(2 * state_.MessageDelay);
  v[cnf::kLpt] = uint8_t(state_.PrinterPort + 1);
  v[cnf::kEol] = state_.CaptureEol;
  v[cnf::kModTrm] = state_.mode;
  for (uint16_t n = 0; n < r.ports.size(); ++n) {
    serial::ComPortHardwareOf(link_, n, &r.ports[n].base, &r.ports[n].irq);
  }
  peers_->CollectSettings(r);
  return r;
}

void ConfigModule::Apply(const cnf::ConfigRecord& r, const cnf::ReadResult& read,
                         bool interactive) {
  held_ = r;
  const auto& v = r.values;
  if (!state_.connected) {
    state_.modemControl = v[cnf::kModem];
    state_.portIndex = uint16_t(v[cnf::kCom] - 1);
    state_.mode = v[cnf::kModTrm];
  }
  state_.MinitelPriority = v[cnf::kPriort] != 0;
  state_.autoRedial = v[cnf::kRecall] != 0 ? 'O' : 'N';
  state_.ScreenColumns = v[cnf::kModCrt];
  state_.ColourScreen = v[cnf::kCoulr] != 0 ? 'O' : 'N';
  for (size_t panel = 0; panel < ui::kPanelCount; ++panel) {
    toolkit_.palette.configured[panel] = {v[cnf::kPopTxt + 2 * panel], v[cnf::kPopGr + 2 * panel]};
  }
  state_.MessageDelay = uint8_t(v[cnf::kTempo] / 2);
  state_.PrinterPort = uint16_t(v[cnf::kLpt] - 1);
  state_.CaptureEol = v[cnf::kEol];

  for (uint16_t n = 0; n < read.portsDefined.size(); ++n) {
    if (!read.portsDefined[n]) continue;
    serial::ComPortHardware(link_, n, r.ports[n].base, r.ports[n].irq, kFifoSetup);
  }
  // The Minitel protocol runs without a handshake; a modem, or none, has the start-up choice.
  if (state_.modemControl == state::kMinitelControl) {
    state_.flowControl = false;
  } else if (!state_.connected) {
    state_.flowControl = !ui::HasOption(toolkit_, "RTSCTS_OFF") && !ui::HasOption(toolkit_, "R-");
  }
  peers_->ApplySettings(r);

  if (!state_.connected) {
    ReopenLink();
    if (interactive) peers_->BlankStatusAreas();
    peers_->LoadMacros(r.files[cnf::kMacroFile]);
    peers_->LoadPriceFile(r.files[cnf::kPriceFile]);
    peers_->SelectModemDriver();
    if (interactive) peers_->ResetModem();
  }
  ui::ApplyPalette(toolkit_);
}

// Once the line is open, a configuration applied selects its port again (the first present one
// when it is not) with the serial parameters; at start-up the program opens the line itself.
void ConfigModule::ReopenLink() {
  if (!link_.portOpen) return;
  link_.settings.portIndex = state_.portIndex;
  link_.settings.mouseReservedPort = state_.mouseReservedPort;
  link_.settings.modemControl = state_.modemControl;
  link_.settings.flowControl = state_.flowControl;
  link_.settings.DirectCalls = state_.DirectCalls;
  if (serial::ComOpenLink(link_, serial::OpenVariant::kConfiguration, state_.connected) ==
      serial::OpenResult::kNoPort) {
    machine_.Halt(kNoPortExitCode);
  }
  state_.portIndex = link_.settings.portIndex;
}

bool ConfigModule::LoadConfigurationFile(std::string_view name, bool interactive) {
  std::string proposal = name.empty() ? std::string(kAnyConfiguration) : std::string(name);
  std::string chosen;
  const bool ask = name.empty();
  if (!ui::SelectFile(toolkit_, ask, kChooseLabel, kBoxColumn, kBoxRow, "CNF", proposal, chosen,
                      directory_)) {
    if (!state_.EscapePressed && !state_.Interrupted && !state_.QuitRequested) {
      ui::ShowError(toolkit_, kAccessError);
    }
    return false;
  }
  uint32_t length = 0;
  const uint16_t error = ui::LoadWholeFile(toolkit_, chosen, &length);
  if (error == ui::kNoMemory) {
    ui::ShowFileError(toolkit_, error);
    return false;
  }
  if (error != 0) {
    ui::ShowError(toolkit_, kAccessError);
    return false;
  }
  const std::vector<uint8_t>& bytes = toolkit_.files.LoadedFile;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              std::min<size_t>(length, bytes.size()));
  cnf::ConfigRecord record = CurrentRecord();
  const cnf::ReadResult read = cnf::ReadConfiguration(text, Context(), &record);
  configName_ = chosen;
  Apply(record, read, interactive);
  return true;
}

// A directory entry's configuration: its name in the box, the list when a pattern is typed.
bool ConfigModule::LoadConfigurationProposing(std::string_view proposal) {
  std::string name(proposal);
  std::string chosen;
  if (!ui::SelectFile(toolkit_, true, kChooseLabel, kBoxColumn, kBoxRow, "CNF", name, chosen,
                      directory_)) {
    if (!state_.EscapePressed && !state_.Interrupted && !state_.QuitRequested) {
      ui::ShowError(toolkit_, kAccessError);
    }
    return false;
  }
  return LoadConfigurationFile(chosen, true);
}

bool ConfigModule::SaveConfigurationFile(std::string_view given, bool interactive) {
  std::string name(given);
  if (name.empty()) {
    name = configName_ == kAnyConfiguration ? directory_ : configName_;
    if (!ui::AskText(toolkit_, kNameLabel, kBoxColumn, kBoxRow, 1, false, int(ui::kMaxNameLength),
                     name)) {
      return false;
    }
  }
  name = ui::ForceExtension("CNF", name);
  uint32_t size = 0;
  if (interactive && ui::GetFileSize(toolkit_, name, &size) == 0 &&
      !ui::AskYesNo(toolkit_, kOverwriteQuestion)) {
    return false;
  }
  const bool last = ui::NamePart(name) == cnf::kLastConfigurationName;
  const std::vector<std::string> lines = cnf::ConfigurationLines(CurrentRecord(), last);
  const std::string previous = configName_;
  configName_ = name;
  const uint16_t error = formats::WriteTextFile(toolkit_, ui::WriteMode::kCreate, name, lines);
  if (error != 0) {
    ui::ShowFileError(toolkit_, error);
    configName_ = previous;
    return false;
  }
  return true;
}

void ConfigModule::LoadConfiguration() {
  if (state_.configFileGiven) {
    LoadConfigurationFile(state_.configFileName.view(), false);
  } else if (state_.askConfiguration) {
    LoadConfigurationFile("", false);
  }
}

void ConfigModule::SaveConfiguration() {
  const std::string name =
      std::string(state_.programDirectory.view()) + cnf::kLastConfigurationName;
  const std::string remembered = configName_;
  SaveConfigurationFile(name, false);
  configName_ = remembered;
}

}  // namespace config

namespace config {

namespace {

// The setting each row shows.
constexpr std::array<uint8_t, kScreenRows.size()> kRowSetting = {
    cnf::kCom,    cnf::kModem,  cnf::kPriort, cnf::kModem, cnf::kEcrOff, cnf::kModCrt,
    cnf::kCoulr,  cnf::kChnMnu, cnf::kTempo,  cnf::kHeure, cnf::kChrono, cnf::kMaxCnx,
    cnf::kRecall, cnf::kSon,    cnf::kTpsMax, cnf::kDuree, cnf::kLpt,
};
static_assert(kRowSetting.size() == kScreenRows.size());

uint8_t Highlight(const ui::Toolkit& tk, ui::ColourPair info) {
  return tk.palette.yellow == info.background ? uint8_t(tk.palette.yellow + 1) : tk.palette.yellow;
}

}  // namespace

void ConfigModule::Store(const cnf::ConfigRecord& r) {
  held_ = r;
  const auto& v = r.values;
  state_.MinitelPriority = v[cnf::kPriort] != 0;
  state_.MessageDelay = uint8_t(v[cnf::kTempo] / 2);
  state_.PrinterPort = uint16_t(v[cnf::kLpt] - 1);
  if (!state_.connected) state_.portIndex = uint16_t(v[cnf::kCom] - 1);
  peers_->ApplySettings(r);
}

void ConfigModule::DrawScreen() {
  const ui::ColourPair info = toolkit_.palette.InUse(ui::Panel::kInfo);
  const uint8_t highlight = Highlight(toolkit_, info);
  ui::SetColours(toolkit_, info);
  ui::OpenFrame(toolkit_, 1, 3, 40, 24, ui::kDoubleFrame, ui::Placement::kShifted);
  ui::PutTextShifted(toolkit_, 4, 4, kScreenTitle);
  ui::PutTextShifted(toolkit_, 1, 5, "\307" + std::string(38, '\304') + "\266");
  const auto key = [&](int column, int row, char c) {
    ui::SetColours(toolkit_, highlight, info.background);
    ui::PutCharShifted(toolkit_, column, row, uint8_t(c));
    ui::SetColours(toolkit_, info);
  };
  for (size_t at = 0; at < kScreenRows.size(); ++at) {
    const int row = kFirstRow + int(at);
    ui::PutTextShifted(toolkit_, kLabelColumn, row, kScreenRows[at].label);
    key(kLabelColumn + kScreenRows[at].keyAt, row, kScreenRows[at].key);
  }
  key(kLabelColumn + kPortDigitOneAt, kFirstRow, '1');
  key(kLabelColumn + kPortDigitFourAt, kFirstRow, '4');
  ui::PutTextShifted(toolkit_, kRestoreColumn, kCommandRow, kRestoreCommand);
  key(kRestoreColumn + 1, kCommandRow, 'E');
  ui::PutTextShifted(toolkit_, kSaveColumn, kCommandRow, kSaveCommand);
  key(kSaveColumn + 2, kCommandRow, 'U');
  ui::PutTextShifted(toolkit_, kKeyHelpColumn, 24, kKeyHelp);
  if (state_.MousePresent) {
    ui::SetColours(toolkit_, toolkit_.palette.white, info.background);
    ui::PutTextShifted(toolkit_, kEscButtonColumn, 24, "Esc|RC");
    ui::SetColours(toolkit_, info);
  }
}

void ConfigModule::DrawValues(const cnf::ConfigRecord& r) {
  const StepContext c{state_.connected, ParallelPorts(), state_.hookPrintScreen};
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(toolkit_, 38, 4, configChanged_ ? "*" : " ");
  for (size_t at = 0; at < kScreenRows.size(); ++at) {
    const int row = kFirstRow + int(at);
    const std::string_view label = kScreenRows[at].label;
    // The label's tail ("min.", "col.") again, where a longer value may have covered it.
    if (label.size() > size_t(kValueColumn - kLabelColumn)) {
      ui::PutTextShifted(toolkit_, kValueColumn, row, label.substr(kValueColumn - kLabelColumn));
    }
    ui::PutTextShifted(toolkit_, kValueColumn, row, ValueText(row, r.values[kRowSetting[at]], c));
    ui::PutCharShifted(toolkit_, kPointerColumn, row, row == currentRow_ ? kPointer : ' ');
  }
}

void ConfigModule::Step(int row, bool forward) {
  cnf::ConfigRecord r = CurrentRecord();
  const StepContext c{state_.connected, ParallelPorts(), state_.hookPrintScreen};
  uint8_t& value = r.values[kRowSetting[size_t(row - kFirstRow)]];
  const std::optional<uint8_t> next = StepSetting(row, value, forward, c);
  if (!next) {
    ui::Beep(toolkit_, kRefusalHz, kRefusalMs);
    return;
  }
  if (*next == value) return;
  value = *next;
  configChanged_ = true;
  Store(r);
}

void ConfigModule::ConfigurationScreen() {
  const ui::ScreenState saved = ui::SaveScreenState(toolkit_);
  const ui::SavedArea area = ui::SaveBox(toolkit_, 1, 3, 40, 24);
  ui::SetMousePosition(toolkit_, 35, 24);
  ui::SetColumnLimits(toolkit_, 2, 39);
  ui::SetRowLimits(toolkit_, 6, 24);
  DrawScreen();
  for (;;) {
    DrawValues(CurrentRecord());
    ui::SetCursorSize(toolkit_, 5);
    const ui::WaitResult got = ui::WaitKeyOrClick(toolkit_);
    if (got.end == ui::WaitEnd::kInterrupted) break;
    const uint8_t k = got.key;
    if (k == ui::kKeyEnter || k == ui::kKeyEsc) break;
    const uint8_t shifts = machine_.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
    const bool shift = (shifts & (pc::bda::kLeftShift | pc::bda::kRightShift)) != 0;
    if (k == ui::kKeyUp) {
      currentRow_ = PreviousRow(currentRow_);
    } else if (k == ui::kKeyDown) {
      currentRow_ = NextRow(currentRow_);
    } else if (k == ui::kKeyHome || k == ui::kKeyPgUp) {
      currentRow_ = kFirstRow;
    } else if (k == ui::kKeyEnd || k == ui::kKeyPgDn) {
      currentRow_ = kLastRow;
    } else if (k == ui::kKeyRight || k == ui::kKeyLeft) {
      Step(currentRow_, k == ui::kKeyRight);
    } else if (k >= '1' && k <= '4' && !state_.ExtendedKey) {
      currentRow_ = kFirstRow;
      if (state_.connected) {
        ui::Beep(toolkit_, kRefusalHz, kRefusalMs);
      } else if (state_.portIndex != uint16_t(k - '1')) {
        cnf::ConfigRecord r = CurrentRecord();
        r.values[cnf::kCom] = uint8_t(k - '0');
        configChanged_ = true;
        Store(r);
      }
    } else if (const std::optional<int> row = RowOfKey(k); row && !state_.ExtendedKey) {
      currentRow_ = *row;
      Step(currentRow_, !shift);
    }
  }
  ui::RestoreBox(toolkit_, area);
  ui::SetColumnLimits(toolkit_, 1, 40);
  ui::SetRowLimits(toolkit_, 1, 25);
  ui::RestoreScreenState(toolkit_, saved);
}

}  // namespace config
