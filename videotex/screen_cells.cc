#include "videotex/screen_cells.h"

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"

namespace videotex {

namespace {

uint8_t BiosMode(const pc::Machine& m) {
  return m.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode);
}

// The cell's address in video memory, or null (and counted) outside the screen.
uint8_t* CellPointer(Terminal& t, int column, int row) {
  const int width = ScreenWidth(t.machine);
  if (column < 1 || column > width || row < 1 || row > kRows) {
    ++t.outsideAccesses;
#ifdef VIDEOTEX_TRAP_OUTSIDE
    __builtin_trap();
#endif
    return nullptr;
  }
  uint8_t* base = t.machine.VideoMemory();
  return base + 2 * ((row - 1) * width + (column - 1));
}

void SetKeyboardFlag(Terminal& t, uint8_t bit, bool on) {
  pc::Memory& memory = t.machine.memory();
  uint8_t flags = memory.Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
  flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
  memory.Poke(pc::bda::kSegment, pc::bda::kKeyboardFlags, flags);
}

}  // namespace

int ScreenWidth(const pc::Machine& m) {
  const uint8_t mode = BiosMode(m);
  return mode == 2 || mode == 3 || mode == 7 ? 80 : 40;
}

uint16_t ReadCell(Terminal& t, int column, int row) {
  const uint8_t* cell = CellPointer(t, column, row);
  return cell ? uint16_t(cell[0] | (cell[1] << 8)) : uint16_t(0x0720);
}

void WriteCellAt(Terminal& t, int column, int row, uint8_t character, uint8_t attribute) {
  if (uint8_t* cell = CellPointer(t, column, row)) {
    cell[0] = character;
    cell[1] = attribute;
  }
}

void WriteCharAt(Terminal& t, int column, int row, uint8_t character) {
  if (uint8_t* cell = CellPointer(t, column, row)) cell[0] = character;
}

void WriteAttributeAt(Terminal& t, int column, int row, uint8_t attribute) {
  if (uint8_t* cell = CellPointer(t, column, row)) cell[1] = attribute;
}

void FillRow(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character,
             uint8_t attribute) {
  const int width = ScreenWidth(t.machine);
  if (firstColumn < 1) firstColumn = 1;
  if (lastColumn > width) lastColumn = width;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    WriteCellAt(t, column, row, character, attribute);
  }
}

void FillRowChars(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character) {
  const int width = ScreenWidth(t.machine);
  if (firstColumn < 1) firstColumn = 1;
  if (lastColumn > width) lastColumn = width;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    WriteCharAt(t, column, row, character);
  }
}

CursorPosition GetCursor(const Terminal& t) {
  const uint16_t word = t.machine.memory().PeekW(pc::bda::kSegment, pc::bda::kCursorPos);
  return {(word & 0xFF) + 1, (word >> 8) + 1};
}

void SetCursor(Terminal& t, int column, int row) {
  const int width = ScreenWidth(t.machine);
  if (column < 1) column = 1;
  if (column > width) column = width;
  if (row < 1) row = 1;
  if (row > kRows) row = kRows;
  t.machine.memory().PokeW(pc::bda::kSegment, pc::bda::kCursorPos,
                           uint16_t(((row - 1) << 8) | (column - 1)));
}

void SetCapsLock(Terminal& t, bool on) {
  SetKeyboardFlag(t, pc::bda::kCapsLock, on);
}
void SetScrollLock(Terminal& t, bool on) {
  SetKeyboardFlag(t, pc::bda::kScrollLock, on);
}

void SetCursorSize(Terminal& t, uint8_t n) {
  // Scan lines 31 to 0: a start line past the end line is the BIOS's way of hiding the cursor.
  if (n == 7) {
    pc::bios::SetCursorShape(t.machine, 31, 0);
  } else {
    pc::bios::SetCursorShape(t.machine, n, 7);
  }
}

}  // namespace videotex
