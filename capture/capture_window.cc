/*
 * Computes the frame and the moves of the ASCII capture window, and draws or removes that frame on
 * the screen. EditWindowKey turns a key into a MoveCorner or ShiftWindow call, and each returns a
 * new window without touching the screen. DrawCaptureFrame and RestoreFrameCells both take their
 * cells from CaptureFrameCells, whose fixed order ties each saved cell to its place. A frame must
 * be restored with the window it was drawn for before the next is drawn, or the old frame would be
 * saved as background.
 */
#include "capture/capture_window.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/screen.h"

namespace capture {

namespace {

// ┌ ─ ┐ │ ┘ └
constexpr uint8_t kTopLeft = 218, kLine = 196, kTopRight = 191, kSide = 179, kBottomRight = 217,
                  kBottomLeft = 192;

}  // namespace

std::vector<FrameCell> CaptureFrameCells(CaptureWindow w, int lastColumn) {
  // One side at the screen's edge is enough to bring the whole frame inside. With last column 39,
  // a window from column 5 to 10 gets its sides at 4 and 11, but one starting at column 0 keeps
  // them on its own edges.
  const bool outside =
      w.left > 0 && w.top > 0 && w.right < lastColumn && w.bottom < kLastCaptureRow;
  const int left = outside ? w.left - 1 : w.left;
  const int top = outside ? w.top - 1 : w.top;
  const int right = outside ? w.right + 1 : w.right;
  const int bottom = outside ? w.bottom + 1 : w.bottom;
  const uint8_t horizontal = outside ? kLine : uint8_t('-');
  const uint8_t vertical = outside ? kSide : uint8_t('|');
  std::vector<FrameCell> cells;
  // Each corner is counted once: a frame over columns 4..11 and rows 4..9 has 2 * (7 + 5) = 24
  // cells.
  cells.reserve(size_t(2 * (right - left + bottom - top)));
  cells.push_back({left, top, kTopLeft});
  for (int column = left + 1; column < right; ++column) cells.push_back({column, top, horizontal});
  cells.push_back({right, top, kTopRight});
  for (int row = top + 1; row < bottom; ++row) {
    cells.push_back({left, row, vertical});
    cells.push_back({right, row, vertical});
  }
  cells.push_back({left, bottom, kBottomLeft});
  for (int column = left + 1; column < right; ++column) {
    cells.push_back({column, bottom, horizontal});
  }
  cells.push_back({right, bottom, kBottomRight});
  return cells;
}

CaptureWindow ShiftWindow(CaptureWindow w, int columns, int rows, int lastColumn) {
  const CaptureWindow moved{w.left + columns, w.top + rows, w.right + columns, w.bottom + rows};
  const bool onScreen = moved.left >= 0 && moved.top >= 0 && moved.right <= lastColumn &&
                        moved.bottom <= kLastCaptureRow;
  // A move that does not fit is refused whole, not cut short, so the window keeps its size.
  return onScreen ? moved : w;
}

CaptureWindow MoveCorner(CaptureWindow w, Corner corner, int column, int row, int lastColumn) {
  if (corner == Corner::kBottomRight) {
    // std::clamp needs a lower bound no greater than the upper. With left at 38 and last column
    // 39, the bound 41 is brought down to 39, and the screen's edge wins over the minimum span.
    w.right = std::clamp(column, std::min(w.left + kMinimumSpan, lastColumn), lastColumn);
    w.bottom = std::clamp(row, std::min(w.top + kMinimumSpan, kLastCaptureRow), kLastCaptureRow);
  } else {
    w.left = std::clamp(column, 0, std::max(w.right - kMinimumSpan, 0));
    w.top = std::clamp(row, 0, std::max(w.bottom - kMinimumSpan, 0));
  }
  return w;
}

CaptureWindow EditWindowKey(CaptureWindow w, uint8_t key, bool shift, int lastColumn) {
  // Shift picks the top left corner; the arrows then move that corner one cell from where it
  // stands.
  const Corner corner = shift ? Corner::kTopLeft : Corner::kBottomRight;
  const int column = shift ? w.left : w.right;
  const int row = shift ? w.top : w.bottom;
  switch (key) {
    case ui::kKeyLeft:
      return MoveCorner(w, corner, column - 1, row, lastColumn);
    case ui::kKeyRight:
      return MoveCorner(w, corner, column + 1, row, lastColumn);
    case ui::kKeyUp:
      return MoveCorner(w, corner, column, row - 1, lastColumn);
    case ui::kKeyDown:
      return MoveCorner(w, corner, column, row + 1, lastColumn);
    case ui::kKeyCtrlLeft:
      return ShiftWindow(w, -1, 0, lastColumn);
    case ui::kKeyCtrlRight:
      return ShiftWindow(w, 1, 0, lastColumn);
    case kKeyCtrlHome:
    case kKeyCtrlPgUp:
      return ShiftWindow(w, 0, -1, lastColumn);
    case kKeyCtrlEnd:
    case kKeyCtrlPgDn:
      return ShiftWindow(w, 0, 1, lastColumn);
    default:
      return w;
  }
}

std::vector<uint16_t> DrawCaptureFrame(ui::Toolkit& tk, CaptureWindow window, int lastColumn,
                                       uint8_t attribute) {
  const std::vector<FrameCell> cells = CaptureFrameCells(window, lastColumn);
  std::vector<uint16_t> saved;
  saved.reserve(cells.size());
  for (const FrameCell& cell : cells) {
    // Read before the cell is overwritten. The window counts from 0 and the toolkit's cells from
    // 1.
    saved.push_back(ui::CellAt(tk, cell.column + 1, cell.row + 1));
    ui::SetCellAt(tk, cell.column + 1, cell.row + 1, cell.character, attribute);
  }
  return saved;
}

void RestoreFrameCells(ui::Toolkit& tk, CaptureWindow window, int lastColumn,
                       const std::vector<uint16_t>& saved) {
  const std::vector<FrameCell> cells = CaptureFrameCells(window, lastColumn);
  for (size_t at = 0; at < cells.size() && at < saved.size(); ++at) {
    // A saved cell holds the character in its low byte and the attribute in its high byte: 0x07C4
    // is character 0xC4 with attribute 0x07.
    ui::SetCellAt(tk, cells[at].column + 1, cells[at].row + 1, uint8_t(saved[at] & 0xFF),
                  uint8_t(saved[at] >> 8));
  }
}

}  // namespace capture
