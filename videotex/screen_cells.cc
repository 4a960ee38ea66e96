/*
 * Binds a terminal to the machine's BIOS data and video memory, and does the work on whole rows
 * and on the cursor shape. The row operations clip their columns, have CellPointer check both
 * ends, then walk the bytes directly, so a row outside the screen changes nothing and is counted.
 * They go through t.screenMemory, which BlankScreen points at its save, and so draw on the unseen
 * page while the screen is blanked.
 */
#include "videotex/screen_cells.h"

#include <cstring>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"

namespace videotex {

ScreenMemory ScreenMemory::Of(pc::Machine& machine) {
  pc::Memory& memory = machine.memory();
  // Sized for the widest mode, 4000 bytes; a 40-column screen uses the first 2000.
  constexpr uint32_t kScreenBytes = 25 * 80 * 2;
  ScreenMemory m;
  m.biosData = memory.Span(pc::Memory::Linear(pc::bda::kSegment, 0), 0x100);
  m.colourCells = memory.Span(pc::Memory::Linear(pc::kColourVideoSegment, 0), kScreenBytes);
  m.monoCells = memory.Span(pc::Memory::Linear(pc::kMonoVideoSegment, 0), kScreenBytes);
  return m;
}

void cells::Outside(Terminal& t) {
  ++t.outsideAccesses;
#ifdef VIDEOTEX_TRAP_OUTSIDE
  __builtin_trap();
#endif
}

// Reads the mode from the machine itself, where the Terminal overload reads it through
// screenMemory, which is the saved copy while blanked.
int ScreenWidth(const pc::Machine& m) {
  return cells::WidthOfMode(m.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode));
}

void FillRow(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character,
             uint8_t attribute) {
  const int width = ScreenWidth(t);
  if (firstColumn < 1) firstColumn = 1;
  if (lastColumn > width) lastColumn = width;
  // A span wholly off the screen ends here uncounted: columns 41 to 80 on a 40-column screen clip
  // to 41 to 40.
  if (firstColumn > lastColumn) return;
  // Both ends are checked; the cells between them are then inside the row.
  uint8_t* cell = CellPointer(t, firstColumn, row);
  if (!cell || !CellPointer(t, lastColumn, row)) return;
  for (int column = firstColumn; column <= lastColumn; ++column, cell += 2) {
    cell[0] = character;
    cell[1] = attribute;
  }
}

void FillRowChars(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character) {
  const int width = ScreenWidth(t);
  if (firstColumn < 1) firstColumn = 1;
  if (lastColumn > width) lastColumn = width;
  if (firstColumn > lastColumn) return;
  uint8_t* cell = CellPointer(t, firstColumn, row);
  if (!cell || !CellPointer(t, lastColumn, row)) return;
  for (int column = firstColumn; column <= lastColumn; ++column, cell += 2) cell[0] = character;
}

void CopyRowCells(Terminal& t, int fromRow, int toRow, int firstColumn, int lastColumn) {
  const int width = ScreenWidth(t);
  if (firstColumn < 1) firstColumn = 1;
  if (lastColumn > width) lastColumn = width;
  if (firstColumn > lastColumn) return;
  uint8_t* from = CellPointer(t, firstColumn, fromRow);
  uint8_t* to = CellPointer(t, firstColumn, toRow);
  if (!from || !to || !CellPointer(t, lastColumn, fromRow) || !CellPointer(t, lastColumn, toRow)) {
    return;
  }
  // Two bytes a cell, so columns 1 to 40 move 80 bytes. memmove also allows both rows to be the
  // same.
  std::memmove(to, from, size_t(2 * (lastColumn - firstColumn + 1)));
}

void SetCursorSize(Terminal& t, uint8_t n) {
  // Scan lines 31 to 0: a start line past the end line is the BIOS's way of hiding the cursor.
  // A blanked screen keeps its cursor hidden; the shape is given back with the page.
  if (t.screen.blanked) {
    t.screen.blankingSave.cursorStart = n == 7 ? 31 : n;
    t.screen.blankingSave.cursorEnd = n == 7 ? 0 : 7;
    return;
  }
  if (n == 7) {
    pc::bios::SetCursorShape(t.machine, 31, 0);
  } else {
    pc::bios::SetCursorShape(t.machine, n, 7);
  }
}

}  // namespace videotex
