// Cells and cursor of the PC text screen as the screen model reaches them: the character and
// attribute bytes in video memory (B000h in BIOS mode 7, else B800h) and the page-0 cursor the
// BIOS keeps at 0040:0050. Both are read and written in place, which is what the BIOS's own
// write-character and set-cursor services do; it keeps a received character at the cost of a few
// memory stores. Every access is checked against the screen's width and its 25 rows: a position
// outside is dropped and counted, so that no byte from the line can reach past video memory.
//
// These run several times for every byte decoded, so they are inline and read the BIOS data
// straight from the machine's memory (ScreenMemory) rather than through segment arithmetic.
#pragma once

#include <cstdint>

#include "platform/bios/bios_data.h"
#include "videotex/terminal.h"

namespace videotex {

struct CursorPosition {
  int column = 1;
  int row = 1;
};

// Width of the screen from the BIOS video mode: 80 for modes 2, 3 and 7, else 40.
int ScreenWidth(const pc::Machine& m);

namespace cells {

// The page-0 cursor in the BIOS data area (segment 0040h).
inline constexpr uint16_t kCursorColumn = pc::bda::kCursorPos;
inline constexpr uint16_t kCursorRow = pc::bda::kCursorPos + 1;

constexpr int WidthOfMode(uint8_t mode) {
  return mode == 2 || mode == 3 || mode == 7 ? 80 : 40;
}

// A position outside the screen: counted, and in the fuzz build a trap.
void Outside(Terminal& t);

// The cell's address for a position already known to be on the screen of that mode and width.
inline uint8_t* CellAddress(const ScreenMemory& m, uint8_t mode, int width, int column, int row) {
  uint8_t* base = mode == 7 ? m.monoCells : m.colourCells;
  return base + 2 * ((row - 1) * width + (column - 1));
}

}  // namespace cells

inline int ScreenWidth(const Terminal& t) {
  return cells::WidthOfMode(t.screenMemory.biosData[pc::bda::kVideoMode]);
}

// The cell's address in video memory, or null (and counted) outside the screen. A position
// within the width and the 25 rows is at most 2 * (25 * 80 - 1) bytes in, inside either segment.
inline uint8_t* CellPointer(Terminal& t, int column, int row) {
  const ScreenMemory& m = t.screenMemory;
  const uint8_t mode = m.biosData[pc::bda::kVideoMode];
  const int width = cells::WidthOfMode(mode);
  if (column < 1 || column > width || row < 1 || row > kRows) [[unlikely]] {
    cells::Outside(t);
    return nullptr;
  }
  return cells::CellAddress(m, mode, width, column, row);
}

// The cell word (character low, attribute high) at a position; 0x0720 outside the screen.
inline uint16_t ReadCell(Terminal& t, int column, int row) {
  const uint8_t* cell = CellPointer(t, column, row);
  return cell ? uint16_t(cell[0] | (cell[1] << 8)) : uint16_t(0x0720);
}

inline void WriteCellAt(Terminal& t, int column, int row, uint8_t character, uint8_t attribute) {
  if (uint8_t* cell = CellPointer(t, column, row)) {
    cell[0] = character;
    cell[1] = attribute;
  }
}

inline void WriteCharAt(Terminal& t, int column, int row, uint8_t character) {
  if (uint8_t* cell = CellPointer(t, column, row)) cell[0] = character;
}

inline void WriteAttributeAt(Terminal& t, int column, int row, uint8_t attribute) {
  if (uint8_t* cell = CellPointer(t, column, row)) cell[1] = attribute;
}

// Fills the cells of one row from first to last column (inclusive, clipped to the screen).
void FillRow(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character,
             uint8_t attribute);
// Writes a character into the character bytes of one row, attributes kept.
void FillRowChars(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character);
// Copies the cells of one row from first to last column (inclusive, clipped to the screen) onto
// another row.
void CopyRowCells(Terminal& t, int fromRow, int toRow, int firstColumn, int lastColumn);

inline CursorPosition GetCursor(const Terminal& t) {
  const uint8_t* bios = t.screenMemory.biosData;
  return {bios[cells::kCursorColumn] + 1, bios[cells::kCursorRow] + 1};
}

// Clipped to the screen.
inline void SetCursor(Terminal& t, int column, int row) {
  const int width = ScreenWidth(t);
  if (column < 1) column = 1;
  if (column > width) column = width;
  if (row < 1) row = 1;
  if (row > kRows) row = kRows;
  uint8_t* bios = t.screenMemory.biosData;
  bios[cells::kCursorColumn] = uint8_t(column - 1);
  bios[cells::kCursorRow] = uint8_t(row - 1);
}

// Cursor shape: n = 7 hides it, any other n shows scan lines n to 7.
void SetCursorSize(Terminal& t, uint8_t n);

}  // namespace videotex
