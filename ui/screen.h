// The text screen as the toolkit reaches it: width from the BIOS video mode, video memory for the
// saved rectangles and the cells that must not scroll, the console for everything else, and the
// cursor through the BIOS video service.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/mouse.h"

namespace ui {

struct Toolkit;

// 80 in BIOS modes 2, 3 and 7, else 40.
int ScreenWidth(const Toolkit& tk);
// B000h in mode 7, else B800h.
uint16_t VideoSegment(const Toolkit& tk);

// One cell (character, attribute) by 1-based absolute column and row; positions off the screen
// read 0 and are not written.
uint16_t CellAt(const Toolkit& tk, int column, int row);
void SetCellAt(Toolkit& tk, int column, int row, uint8_t character, uint8_t attribute);

// Writes CP437 text at a 1-based absolute position with the console's attribute, every byte as a
// glyph. Text that would run past the last column is cut, so the screen never wraps or scrolls.
void PutText(Toolkit& tk, int column, int row, std::string_view text);
// The same at column + ColumnOffset.
void PutTextShifted(Toolkit& tk, int column, int row, std::string_view text);
void PutCharShifted(Toolkit& tk, int column, int row, uint8_t character);

// Saved rectangles: cells (character byte, then attribute byte) row after row. Coordinates count
// from 0; rows above 24 become 24 and columns past the screen its last column; unless absolute
// the columns move by ColumnOffset. Restore writes back at most as many cells as the buffer holds.
std::vector<uint16_t> SaveArea(Toolkit& tk, int x1, int y1, int x2, int y2, bool absolute);
void RestoreArea(Toolkit& tk, const std::vector<uint16_t>& buffer, int x1, int y1, int x2, int y2,
                 bool absolute);

// A rectangle saved by 1-based shifted screen coordinates, with its place.
struct SavedArea {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // 0-based
  bool absolute = false;
  std::vector<uint16_t> cells;
};
SavedArea SaveBox(Toolkit& tk, int column1, int row1, int column2, int row2);
void RestoreBox(Toolkit& tk, const SavedArea& area);

// Cursor: scan lines through INT 10h. SetCursorShape keeps 4 bits of each.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
};
CursorShape GetCursorShape(Toolkit& tk);
void SetCursorShape(Toolkit& tk, uint8_t start, uint8_t end);
// 7 hides the cursor (lines 31 to 0); any other n shows lines n to 7.
void SetCursorSize(Toolkit& tk, int n);
void GotoShifted(Toolkit& tk, int x, int y);
// Clears cells x..x+width of row y (shifted) to the current background; the cursor ends at (x, y).
void ClearField(Toolkit& tk, int x, int y, int width);
// The terminal screen blanked with code 255 on attribute 7 over its columns (1..columns) on every
// row, when the terminal screen is active; clears ModePanelShown.
void ClearTerminalScreen(Toolkit& tk, int terminalColumns, bool terminalActive = true);

// What a dialog changes and puts back: cursor position and shape (as the BIOS holds them, hidden
// or not), the console attribute, and the pointer's position and limits.
struct ScreenState {
  uint8_t cursorColumn = 0;  // 0-based, as the BIOS holds it
  uint8_t cursorRow = 0;
  uint8_t cursorStart = 6;
  uint8_t cursorEnd = 7;
  uint8_t textAttr = 7;
  MouseSnapshot mouse;
};
ScreenState SaveScreenState(Toolkit& tk);
void RestoreScreenState(Toolkit& tk, const ScreenState& state);

}  // namespace ui
