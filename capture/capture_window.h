// The ASCII capture window on the screen: its frame, and the editor that moves its corners by keys
// and by mouse. The decisions are pure; drawing and the editor's loop use the toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/ascii_capture.h"
#include "ui/toolkit.h"

namespace capture {

// The smallest distance, in cells, between opposite edges the editor allows.
inline constexpr int kMinimumSpan = 3;
// The widest terminal screen's last column.
inline constexpr int kWidestLastColumn = 79;

// One cell of the frame: 0-based column and row, and the character drawn there.
struct FrameCell {
  int column = 0, row = 0;
  uint8_t character = 0;
  friend constexpr bool operator==(FrameCell, FrameCell) = default;
};

// A window with a free cell on every side gets a single-line frame one cell outside it;
// otherwise the frame lies on the window's own border cells, drawn with "-" and "|" between
// the corners. `window` must already be within bounds.
std::vector<FrameCell> CaptureFrameCells(CaptureWindow window, int lastColumn);

// The corner the editor's plain arrows and the mouse pointer move.
enum class Corner : uint8_t { kBottomRight, kTopLeft };

// The window moved whole by (columns, rows), or left where it is when it would leave the screen.
CaptureWindow ShiftWindow(CaptureWindow window, int columns, int rows, int lastColumn);
// The corner taken to (column, row), kept kMinimumSpan cells from the opposite one and on the
// screen.
CaptureWindow MoveCorner(CaptureWindow window, Corner corner, int column, int row, int lastColumn);
// One key of the editor (a code of ui/keys.h; `shift` held); keys it does not know change
// nothing.
CaptureWindow EditWindowKey(CaptureWindow window, uint8_t key, bool shift, int lastColumn);

// Ctrl with the cursor keys, as the key reader gives them (scan code + 100).
inline constexpr uint8_t kKeyCtrlEnd = 217;
inline constexpr uint8_t kKeyCtrlPgDn = 218;
inline constexpr uint8_t kKeyCtrlHome = 219;
inline constexpr uint8_t kKeyCtrlPgUp = 232;

// The frame drawn straight into video memory with `attribute`; what it covers is returned, to be
// put back with RestoreFrameCells.
std::vector<uint16_t> DrawCaptureFrame(ui::Toolkit& tk, CaptureWindow window, int lastColumn,
                                       uint8_t attribute);
void RestoreFrameCells(ui::Toolkit& tk, CaptureWindow window, int lastColumn,
                       const std::vector<uint16_t>& saved);

}  // namespace capture
