// The settings screen's side of the configuration module: the box drawn over the terminal screen,
// each row's change with what follows from it, the keys and the mouse, loads and saves.
#include <cctype>

#include "config/config_module.h"
#include "config/config_screen.h"
#include "config/status_areas.h"
#include "platform/bios/bios_data.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace config {

namespace cnf = formats::cnf;

namespace {

// The setting each row shows; the line row shows the running call's service, which no file holds.
constexpr uint8_t kNoSetting = 0xFF;
constexpr std::array<uint8_t, kScreenRows.size()> kRowSetting = {
    cnf::kCom,    cnf::kModem,  cnf::kPriort, kNoSetting,  cnf::kEcrOff, cnf::kModCrt,
    cnf::kCoulr,  cnf::kChnMnu, cnf::kTempo,  cnf::kHeure, cnf::kChrono, cnf::kMaxCnx,
    cnf::kRecall, cnf::kSon,    cnf::kTpsMax, cnf::kDuree, cnf::kLpt,
};
static_assert(kRowSetting.size() == kScreenRows.size());
// The widest value, up to the frame.
constexpr size_t kValueWidth = 9;

uint8_t Highlight(const ui::Toolkit& tk, ui::ColourPair info) {
  return tk.palette.yellow == info.background ? uint8_t(tk.palette.yellow + 1) : tk.palette.yellow;
}

bool Cancelled(const state::TerminalState& st) {
  return st.EscapePressed || st.Interrupted || st.QuitRequested;
}

}  // namespace

void ConfigModule::Store(const cnf::ConfigRecord& r) {
  held_ = r;
  const auto& v = r.values;
  state_.MinitelPriority = v[cnf::kPriort] != 0;
  state_.MessageDelay = uint8_t(v[cnf::kTempo] / 2);
  state_.PrinterPort = uint16_t(v[cnf::kLpt] - 1);
  state_.ColourScreen = v[cnf::kCoulr] != 0 ? 'O' : 'N';
  state_.autoRedial = v[cnf::kRecall] != 0 ? 'O' : 'N';
  if (!state_.connected) {
    state_.portIndex = uint16_t(v[cnf::kCom] - 1);
    state_.modemControl = v[cnf::kModem];
  }
  peers_->ApplySettings(r);
}

StepContext ConfigModule::ScreenContext() {
  StepContext c;
  c.connected = state_.connected;
  c.parallelPorts = ParallelPorts();
  c.printScreenHooked = state_.hookPrintScreen;
  c.modemControl = state_.modemControl;
  c.mode = state_.mode;
  for (uint16_t n = 0; n < c.portPresent.size(); ++n) {
    uint16_t base = 0;
    uint8_t irq = 0;
    // Without the serial driver (no line opened yet) every port may be chosen.
    c.portPresent[n] = n != state_.mouseReservedPort &&
                       (!link_.driverPresent || serial::ComPortHardwareOf(link_, n, &base, &irq));
  }
  return c;
}

uint8_t ConfigModule::RowValue(int row, const cnf::ConfigRecord& r) const {
  const uint8_t setting = kRowSetting[size_t(row - kFirstRow)];
  if (setting == kNoSetting) return uint8_t(state_.serviceIndex);
  return r.values[setting];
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
  const StepContext c = ScreenContext();
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(toolkit_, 38, 4, configChanged_ ? "*" : " ");
  for (size_t at = 0; at < kScreenRows.size(); ++at) {
    const int row = kFirstRow + int(at);
    const std::string_view label = kScreenRows[at].label;
    // The label's tail ("min.", "col.") again, where a longer value may have covered it.
    if (label.size() > size_t(kValueColumn - kLabelColumn)) {
      ui::PutTextShifted(toolkit_, kValueColumn, row, label.substr(kValueColumn - kLabelColumn));
    } else {
      ui::PutTextShifted(toolkit_, kValueColumn, row, std::string(kValueWidth, ' '));
    }
    ui::PutTextShifted(toolkit_, kValueColumn, row, ValueText(row, RowValue(row, r), c));
    ui::PutCharShifted(toolkit_, kPointerColumn, row, row == currentRow_ ? kPointer : ' ');
  }
}

template <typename Change>
void ConfigModule::UnderTheBox(Change change) {
  if (boxOpen_) ui::RestoreBox(toolkit_, box_);
  change();
  if (boxOpen_) {
    box_ = ui::SaveBox(toolkit_, 1, 3, 40, 24);
    DrawScreen();
  }
}

void ConfigModule::Step(int row, bool forward) {
  const cnf::ConfigRecord r = CurrentRecord();
  const std::optional<uint8_t> next = StepSetting(row, RowValue(row, r), forward, ScreenContext());
  if (!next) {
    ui::Beep(toolkit_, kRefusalHz, kRefusalMs);
    return;
  }
  ChangeRow(row, *next);
}

// The protocol's follow-ups: no redial without a Hayes modem; without a modem, nothing that
// needs one (chronometer, hang-up, alarm) and their marks gone; the modem definition for it.
void ConfigModule::ChangeProtocol(cnf::ConfigRecord& r) {
  auto& v = r.values;
  if (v[cnf::kModem] != state::kHayesControl) v[cnf::kRecall] = 0;
  if (v[cnf::kModem] == state::kNoModemControl) {
    v[cnf::kChrono] = 0;
    v[cnf::kMaxCnx] = 0;
    v[cnf::kSon] = 0;
  }
  Store(r);
  // The Minitel protocol runs without a handshake; a modem, or none, has the start-up choice.
  state_.flowControl = state_.modemControl != state::kMinitelControl &&
                       !ui::HasOption(toolkit_, "RTSCTS_OFF") && !ui::HasOption(toolkit_, "R-");
  link_.settings.modemControl = state_.modemControl;
  link_.settings.flowControl = state_.flowControl;
  if (state_.modemControl == state::kNoModemControl) {
    BlankStatusAreas(terminal_, {.chronometer = true, .alarm = true, .autoDisconnect = true});
  }
  peers_->SelectModemDriver();
  if (state_.ModePanelShown) UnderTheBox([this] { peers_->ResetTerminalScreen(); });
}

void ConfigModule::ChangeRow(int row, uint8_t value) {
  cnf::ConfigRecord r = CurrentRecord();
  if (value == RowValue(row, r)) return;
  configChanged_ = true;
  if (row == kLineRow) {
    state_.serviceIndex = value;
    peers_->SelectService(value);
    return;
  }
  if (row == kWidthRow) {
    UnderTheBox([this] { ToggleScreenWidth(); });
    return;
  }
  r.values[kRowSetting[size_t(row - kFirstRow)]] = value;
  switch (row) {
    case kPortRow:
      Store(r);
      ReopenLink();
      break;
    case kProtocolRow:
      ChangeProtocol(r);
      break;
    case kColourRow:
      Store(r);
      ui::ApplyPalette(toolkit_);
      if (boxOpen_) DrawScreen();
      break;
    default:
      Store(r);
      break;
  }
  // A display turned off leaves its area of the status row.
  BlankStatusAreas(terminal_, {.clock = row == kClockRow && value == 0,
                               .chronometer = row == kChronoRow && value == 0,
                               .alarm = row == kAlarmRow && value == 0});
}

// E: a configuration chosen and loaded, again after a failure until the user gives up; then the
// screen made to fit what it changed.
void ConfigModule::RestoreFromFile() {
  const uint8_t mode = state_.mode;
  const uint8_t modemControl = state_.modemControl;
  bool loaded = false;
  do {
    loaded = LoadConfigurationFile("", true);
  } while (!loaded && !Cancelled(state_));
  if (!loaded) return;
  configChanged_ = false;
  UnderTheBox([&] {
    if (state_.mode != mode) {
      videotex::SetMode(terminal_, state_.mode);
      peers_->ResetTerminalScreen();
      return;
    }
    if (state_.modemControl != modemControl) peers_->ResetTerminalScreen();
    if (state_.ScreenColumns != videotex::ScreenWidth(terminal_)) ToggleScreenWidth();
  });
}

// U: the settings saved under a name asked for, again after a failure until the user gives up.
void ConfigModule::SaveToFile() {
  bool saved = false;
  do {
    saved = SaveConfigurationFile("", true);
  } while (!saved && !Cancelled(state_));
  if (saved) configChanged_ = false;
}

void ConfigModule::ConfigurationScreen() {
  const ui::ScreenState saved = ui::SaveScreenState(toolkit_);
  // The left button always steps back here, whichever hand the mouse is set for.
  const bool leftHanded = state_.LeftHanded;
  state_.LeftHanded = false;
  box_ = ui::SaveBox(toolkit_, 1, 3, 40, 24);
  boxOpen_ = true;
  ui::SetMousePosition(toolkit_, 35, 24);
  ui::SetColumnLimits(toolkit_, 2, 39);
  ui::SetRowLimits(toolkit_, 6, 24);
  DrawScreen();
  for (;;) {
    DrawValues(CurrentRecord());
    ui::SetCursorSize(toolkit_, 5);
    const ui::WaitResult got = ui::WaitKeyOrClick(toolkit_);
    if (got.end == ui::WaitEnd::kInterrupted || state_.Interrupted) break;
    if (got.end == ui::WaitEnd::kMouseEvent) continue;
    uint8_t k = got.key;
    if (got.end == ui::WaitEnd::kClick) {
      const int column = toolkit_.mouse.LastClickColumn;
      const int row = toolkit_.mouse.LastClickRow;
      const ClickTarget target = ClickTargetAt(column, row);
      if (target == ClickTarget::kClose) break;
      if (target == ClickTarget::kRestore) RestoreFromFile();
      if (target == ClickTarget::kSave) SaveToFile();
      if (target == ClickTarget::kRow) {
        currentRow_ = row;
        Step(currentRow_, toolkit_.mouse.RightDown && !toolkit_.mouse.LeftDown);
      }
      continue;
    }
    if (k == ui::kKeyEnter || k == ui::kKeyEsc) break;
    if (!state_.ExtendedKey && k < 128) k = uint8_t(std::toupper(k));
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
    } else if (state_.ExtendedKey) {
      continue;
    } else if (k >= '1' && k <= '4') {
      currentRow_ = kFirstRow;
      if (const std::optional<uint8_t> port = ChoosePort(k, ScreenContext())) {
        ChangeRow(kPortRow, *port);
      } else {
        ui::Beep(toolkit_, kRefusalHz, kRefusalMs);
      }
    } else if (k == 'E') {
      RestoreFromFile();
    } else if (k == 'U') {
      SaveToFile();
    } else if (const std::optional<int> row = RowOfKey(k)) {
      currentRow_ = *row;
      Step(currentRow_, !shift);
    }
  }
  ui::RestoreBox(toolkit_, box_);
  boxOpen_ = false;
  state_.LeftHanded = leftHanded;
  ui::SetColumnLimits(toolkit_, 1, 40);
  ui::SetRowLimits(toolkit_, 1, 25);
  ui::RestoreScreenState(toolkit_, saved);
}

}  // namespace config
