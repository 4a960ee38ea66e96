// The 40-column pages shown on a 40- or an 80-column screen: the page kept at the left, the side
// panel drawn right of it on 80 columns, the dialogs moved over the panel.
#include "config/config_module.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "videotex/screen_cells.h"

namespace config {

namespace {

// The terminal page: columns 1..40 of rows 2..25, counted from 0 as saved areas are.
constexpr int kPageLeft = 0, kPageTop = 1, kPageRight = 39, kPageBottom = 24;
constexpr int kPageColumns = 40;
// BIOS text modes, colour: 40 and 80 columns.
constexpr uint8_t kMode40 = 1;
constexpr uint8_t kMode80 = 3;

}  // namespace

void ConfigModule::ToggleScreenWidth() {
  if (state_.mode != state::kVideoTex && state_.mode != state::kTeleInfo40) return;
  const int mouseColumn = ui::MouseColumn(toolkit_);
  const int mouseRow = ui::MouseRow(toolkit_);
  pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  // Right of the page on 80 columns is the side panel: a cursor there goes back over the page.
  if (cursor.column >= kPageColumns) cursor.column = uint8_t(cursor.column - kPageColumns);
  const std::vector<uint16_t> page =
      ui::SaveArea(toolkit_, kPageLeft, kPageTop, kPageRight, kPageBottom, true);

  ui::HidePointer(toolkit_);
  if (videotex::ScreenWidth(terminal_) == 80) {
    pc::bios::SetVideoMode(machine_, kMode40);
    state_.ScreenColumns = 40;
    state_.ColumnOffset = 0;
  } else {
    pc::bios::SetVideoMode(machine_, kMode80);
    state_.ScreenColumns = 80;
    state_.ColumnOffset = kPageColumns;
    state_.SidePanelPage = 1;
  }
  machine_.console().ResetWindow();

  ui::RestoreArea(toolkit_, page, kPageLeft, kPageTop, kPageRight, kPageBottom, true);
  if (state_.ModePanelShown) peers_->DrawModePanel();
  peers_->DrawSidePanel();
  pc::bios::SetCursorPosition(machine_, cursor.row, cursor.column);
  pc::bios::SetCursorShape(machine_, cursor.start, cursor.end);
  ui::SetColumnLimits(toolkit_, 1, 40);
  ui::SetRowLimits(toolkit_, 1, 25);
  ui::SetMousePosition(toolkit_, mouseColumn, mouseRow);
  ui::ShowPointer(toolkit_);
}

}  // namespace config
