/*
 * Shows a notice over the screen and takes it away again. ShowBusyBox returns the covered cells
 * and the cursor in a BusyBox, and RemoveBusyBox needs that same value, with ColumnOffset
 * unchanged in between, to put them back in the right place.
 */
#include "modem/busy_box.h"

#include <string>

#include "ui/palette.h"
#include "ui/screen.h"

namespace modem {

namespace {

constexpr int kFirstColumn = 8;  // 1-based, before the shift
constexpr int kFirstRow = 10;
// The borders stand in columns 8 and 36, leaving 9 to 35 for the inside.
constexpr int kInnerWidth = 27;
constexpr int kTextColumn = 10;
constexpr int kTextRow = 11;
constexpr uint8_t kBlink = 0x80;

bool TextMode(ui::Toolkit& tk) {
  const uint8_t mode = pc::bios::GetVideoMode(tk.machine);
  // Modes 0 to 3 and 7 are the BIOS text modes; the others have no character cells to save.
  return mode <= 3 || mode == 7;
}

void PutRow(ui::Toolkit& tk, int row, uint8_t left, uint8_t middle, uint8_t right, uint8_t attr) {
  const int x = kFirstColumn + tk.flags.ColumnOffset;
  ui::SetCellAt(tk, x, row, left, attr);
  for (int i = 1; i <= kInnerWidth; ++i) ui::SetCellAt(tk, x + i, row, middle, attr);
  ui::SetCellAt(tk, x + kInnerWidth + 1, row, right, attr);
}

}  // namespace

BusyBox ShowBusyBox(ui::Toolkit& tk, std::string_view text) {
  BusyBox box;
  if (!TextMode(tk)) return box;
  box.shown = true;
  box.cursor = pc::bios::GetCursor(tk.machine);
  // These corners count from 0, hence the - 1: right border 36 becomes 35.
  box.covered = ui::SaveArea(tk, kFirstColumn - 1, kFirstRow - 1, kFirstColumn + kInnerWidth,
                             kFirstRow + 1, false);
  const ui::Palette& p = tk.palette;
  const uint8_t frame = ui::Attribute(p.white, p.noticeBackground);
  PutRow(tk, kFirstRow, 0xC9, 0xCD, 0xBB, frame);      // ╔═╗
  PutRow(tk, kFirstRow + 1, 0xBA, ' ', 0xBA, frame);   // ║ ║
  PutRow(tk, kFirstRow + 2, 0xC8, 0xCD, 0xBC, frame);  // ╚═╝
  const uint8_t blinking = ui::Attribute(uint8_t(p.white | kBlink), p.noticeBackground);
  // The text is not cut: from column 10 there is room for 26 characters before the border.
  for (size_t i = 0; i < text.size(); ++i) {
    ui::SetCellAt(tk, kTextColumn + tk.flags.ColumnOffset + int(i), kTextRow, uint8_t(text[i]),
                  blinking);
  }
  return box;
}

void RemoveBusyBox(ui::Toolkit& tk, const BusyBox& box) {
  if (!box.shown) return;
  ui::RestoreArea(tk, box.covered, kFirstColumn - 1, kFirstRow - 1, kFirstColumn + kInnerWidth,
                  kFirstRow + 1, false);
  pc::bios::SetCursorPosition(tk.machine, box.cursor.row, box.cursor.column);
}

}  // namespace modem
