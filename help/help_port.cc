/*
 * Passes the screen model's requests for the error box, the pointer and the keyboard locks on to
 * the toolkit. Resetting the screen and opening the main help are built on the virtual
 * DrawModePanel and ShowHelp, so a derived module supplies their panel and viewer.
 */
#include "help/help_port.h"

#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace help {

void HelpPort::ResetTerminalScreen() {
  videotex::ClearTerminalScreen(terminal_);
  videotex::ResetAttributes(terminal_);
  terminal_.screen.attribute = videotex::kPlainAttribute;
  DrawModePanel();
  // Set after the panel, so the cursor ends here wherever the panel's drawing left it.
  videotex::SetCursor(terminal_, 1, videotex::kFirstPageRow);
  videotex::SetCursorSize(terminal_, state_.mode == state::kVideoTex ? 7 : 5);
}

void HelpPort::ShowMainHelp() {
  // ShowHelp updates an int; if it returns without opening, the same page is stored back.
  int page = state_.HelpPage;
  ShowHelp("QUILMAR.HLP", &page);
  state_.HelpPage = uint8_t(page);
}

void HelpPort::ShowError(std::string_view cp437) {
  ui::ShowError(toolkit_, cp437);
}

void HelpPort::HideMouse() {
  ui::HidePointer(toolkit_);
}

void HelpPort::ShowMouse() {
  ui::ShowPointer(toolkit_);
}

void HelpPort::GetMousePosition(int* column, int* row) {
  *column = ui::MouseColumn(toolkit_);
  *row = ui::MouseRow(toolkit_);
}

void HelpPort::SetMousePosition(int column, int row) {
  if (state_.MousePresent) ui::SetMousePosition(toolkit_, column, row);
}

void HelpPort::SetMouseColumns(int first, int last) {
  ui::SetColumnLimits(toolkit_, first, last);
}

void HelpPort::SetCapsLock(bool on) {
  ui::SetCapsLock(toolkit_, on);
}

void HelpPort::SetScrollLock(bool on) {
  ui::SetScrollLock(toolkit_, on);
}

}  // namespace help
