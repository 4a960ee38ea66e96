#include "platform/devices/console.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int kRows = 25;

struct Position {
  int column;  // absolute, 1-based
  int row;
};

Position BiosCursor(const Machine& machine) {
  const uint16_t cursor = machine.memory().PeekW(bda::kSegment, bda::kCursorPos);
  return {(cursor & 0xFF) + 1, (cursor >> 8) + 1};
}

}  // namespace

Console::Box Console::Fitted() const {
  const int columns = machine_.ScreenColumns();
  Box box{left_, top_, std::min(right_, columns), std::min(bottom_, kRows)};
  box.left = std::min(box.left, box.right);
  box.top = std::min(box.top, box.bottom);
  return box;
}

void Console::Output(std::string_view text) {
  const Box w = Fitted();
  const int columns = machine_.ScreenColumns();
  Position at = BiosCursor(machine_);
  at.column = std::clamp(at.column, w.left, w.right);
  at.row = std::clamp(at.row, w.top, w.bottom);
  for (const char c : text) {
    const uint8_t ch = uint8_t(c);
    switch (ch) {
      case 0x07:
        bios::Teletype(machine_, 0x07);
        break;
      case 0x08:
        if (at.column > w.left) --at.column;
        break;
      case 0x0A:
        ++at.row;
        break;
      case 0x0D:
        at.column = w.left;
        break;
      default: {
        uint8_t* cells = machine_.VideoMemory();
        const int offset = ((at.row - 1) * columns + (at.column - 1)) * 2;
        cells[offset] = ch;
        cells[offset + 1] = textAttr;
        // Past the window's right edge the next character goes to the start of the next row,
        // at once: writing the last cell of the window scrolls it.
        if (++at.column > w.right) {
          at.column = w.left;
          ++at.row;
        }
        break;
      }
    }
    if (at.row > w.bottom) {
      bios::ScrollUp(machine_, 1, textAttr, uint8_t(w.top - 1), uint8_t(w.left - 1),
                     uint8_t(w.bottom - 1), uint8_t(w.right - 1));
      at.row = w.bottom;
    }
  }
  bios::SetCursorPosition(machine_, uint8_t(at.row - 1), uint8_t(at.column - 1));
}

void Console::Write(std::string_view cp437) {
  Output(cp437);
}

void Console::WriteLine(std::string_view cp437) {
  Output(cp437);
  Output("\r\n");
}

void Console::Put(uint8_t ch) {
  const char c = char(ch);
  Output(std::string_view(&c, 1));
}

void Console::GotoXY(int column, int row) {
  const Box w = Fitted();
  if (column < 1 || row < 1 || w.left + column - 1 > w.right || w.top + row - 1 > w.bottom) return;
  bios::SetCursorPosition(machine_, uint8_t(w.top + row - 2), uint8_t(w.left + column - 2));
}

int Console::WhereX() const {
  return BiosCursor(machine_).column - Fitted().left + 1;
}

int Console::WhereY() const {
  return BiosCursor(machine_).row - Fitted().top + 1;
}

void Console::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || left > right || top > bottom || right > machine_.ScreenColumns() ||
      bottom > kRows) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  GotoXY(1, 1);
}

void Console::ClrScr() {
  const Box w = Fitted();
  bios::ScrollUp(machine_, 0, textAttr, uint8_t(w.top - 1), uint8_t(w.left - 1),
                 uint8_t(w.bottom - 1), uint8_t(w.right - 1));
  bios::SetCursorPosition(machine_, uint8_t(w.top - 1), uint8_t(w.left - 1));
}

void Console::ClrEol() {
  const Box w = Fitted();
  const Position at = BiosCursor(machine_);
  if (at.row < w.top || at.row > w.bottom) return;
  const int columns = machine_.ScreenColumns();
  uint8_t* cells = machine_.VideoMemory();
  for (int col = std::max(at.column, w.left); col <= w.right; ++col) {
    const int offset = ((at.row - 1) * columns + (col - 1)) * 2;
    cells[offset] = ' ';
    cells[offset + 1] = textAttr;
  }
}

void Console::Reset() {
  textAttr = 0x07;
  ResetWindow();
}

void Console::ResetWindow() {
  left_ = 1;
  top_ = 1;
  right_ = machine_.ScreenColumns();
  bottom_ = kRows;
}

}  // namespace pc
