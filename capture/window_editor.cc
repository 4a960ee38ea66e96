// The editor of the ASCII capture window, by keys and by mouse, and the window set directly.
#include "capture/capture_module.h"
#include "capture/capture_window.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"

namespace capture {

namespace {

struct Cell {
  int column = 0, row = 0;  // 0-based, absolute
  friend constexpr bool operator==(Cell, Cell) = default;
};

Cell CornerCell(CaptureWindow w, Corner corner) {
  return corner == Corner::kBottomRight ? Cell{w.right, w.bottom} : Cell{w.left, w.top};
}

}  // namespace

CaptureWindow CaptureModule::Window() const {
  return {settings.windowLeft, settings.windowTop, settings.windowRight, settings.windowBottom};
}

// The bounds are applied before the casts to bytes, which would wrap a negative number. They are
// those of the widest screen, not of the one now shown.
void CaptureModule::SetCaptureWindow(int left, int top, int right, int bottom) {
  const CaptureWindow w = BoundCaptureWindow({left, top, right, bottom}, kWidestLastColumn);
  settings.windowLeft = uint8_t(w.left);
  settings.windowTop = uint8_t(w.top);
  settings.windowRight = uint8_t(w.right);
  settings.windowBottom = uint8_t(w.bottom);
}

// Edits a working copy `w`, with its frame drawn over the screen. Enter or the left button alone
// stores it; Esc, the middle button, left and right together, or a request to quit leave the
// settings as they were.
void CaptureModule::AdjustCaptureWindow() {
  const int lastColumn = videotex::ScreenWidth(terminal_) - 1;
  const int offset = int(state_.ColumnOffset);  // mouse columns count from it
  const uint8_t attribute = ui::Attribute(toolkit_.palette.InUse(ui::Panel::kCapture));
  const ui::ScreenState screen = ui::SaveScreenState(toolkit_);
  ui::SetCursorSize(toolkit_, 7);
  // A 0-based column c is mouse column c + 1 - offset, and reading adds offset - 1 back: with an
  // offset of 4, column 10 is placed at 7 and read as 7 + 4 - 1 = 10.
  ui::SetColumnLimits(toolkit_, 1 - offset, lastColumn + 1 - offset);
  ui::SetRowLimits(toolkit_, 1, kLastCaptureRow + 1);

  // The stored window may be wider than the present screen, so it is bounded again here.
  CaptureWindow w = BoundCaptureWindow(Window(), lastColumn);
  Corner corner = Corner::kBottomRight;
  const auto pointTo = [&](Cell c) {
    ui::SetMousePosition(toolkit_, c.column + 1 - offset, c.row + 1);
  };
  pointTo(CornerCell(w, corner));
  Cell pointer = CornerCell(w, corner);
  bool dragging = false, dragged = false;
  bool accepted = false;
  std::vector<uint16_t> under = DrawCaptureFrame(toolkit_, w, lastColumn, attribute);
  for (bool open = true; open;) {
    CaptureWindow next = w;
    bool got = false;
    const uint8_t key = ui::PollKey(toolkit_, &got);
    if (got) {
      if (key == ui::kKeyEnter || key == ui::kKeyEsc) {
        accepted = key == ui::kKeyEnter;
        break;
      }
      if (state_.ExtendedKey) next = EditWindowKey(w, key, ui::ShiftDown(toolkit_), lastColumn);
    } else if (state_.QuitRequested) {
      break;
    } else if (state_.MousePresent) {
      const uint8_t buttons = ui::ReadButtons(toolkit_);  // waits 20 ms
      const Cell at{ui::MouseColumn(toolkit_) + offset - 1, ui::MouseRow(toolkit_) - 1};
      const bool bothMain =
          (buttons & (ui::kLeftButton | ui::kRightButton)) == (ui::kLeftButton | ui::kRightButton);
      if (bothMain || (buttons & ui::kMiddleButton) != 0 || buttons == ui::kLeftButton) {
        accepted = buttons == ui::kLeftButton;
        // Waits for the release, so that the closing click is not still down when the editor
        // returns.
        while (ui::ReadButtons(toolkit_) != 0 && !state_.QuitRequested) {
        }
        open = false;
      } else if (buttons == ui::kRightButton) {
        // The first poll with the right button down only starts the drag. Later ones shift the
        // whole window by the pointer's step: from (10,5) to (12,4) is 2 right and 1 up.
        if (dragging && !(at == pointer)) {
          next = ShiftWindow(w, at.column - pointer.column, at.row - pointer.row, lastColumn);
          dragged = true;
        }
        if (!dragging) dragged = false;
        dragging = true;
      } else if (dragging) {
        dragging = false;
        // A right click without movement changes the corner being moved, and the pointer jumps to
        // it.
        if (!dragged) {
          corner = corner == Corner::kBottomRight ? Corner::kTopLeft : Corner::kBottomRight;
          pointTo(CornerCell(w, corner));
        }
      } else if (!(at == pointer)) {
        // With no button down, the current corner follows the pointer.
        next = MoveCorner(w, corner, at.column, at.row, lastColumn);
      }
      // Read again, because pointTo may have moved the mouse: the jump must not count as a
      // movement at the next turn.
      pointer = {ui::MouseColumn(toolkit_) + offset - 1, ui::MouseRow(toolkit_) - 1};
    } else {
      machine_.Idle();
    }
    if (!(next == w)) {
      // The old frame goes before the new one is drawn, otherwise `under` would save pieces of the
      // old frame as screen contents.
      RestoreFrameCells(toolkit_, w, lastColumn, under);
      w = next;
      under = DrawCaptureFrame(toolkit_, w, lastColumn, attribute);
    }
  }
  RestoreFrameCells(toolkit_, w, lastColumn, under);
  ui::RestoreScreenState(toolkit_, screen);
  if (accepted) SetCaptureWindow(w.left, w.top, w.right, w.bottom);
}

}  // namespace capture
