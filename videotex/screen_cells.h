// Cells and cursor of the PC text screen as the screen model reaches them: the character and
// attribute bytes in video memory (B000h in BIOS mode 7, else B800h) and the page-0 cursor the
// BIOS keeps at 0040:0050. Both are read and written in place, which is what the BIOS's own
// write-character and set-cursor services do; it keeps a received character at the cost of a few
// memory stores. Every access is checked against the screen's width and its 25 rows: a position
// outside is dropped and counted, so that no byte from the line can reach past video memory.
#pragma once

#include <cstdint>

#include "videotex/terminal.h"

namespace videotex {

struct CursorPosition {
  int column = 1;
  int row = 1;
};

// Width of the screen from the BIOS video mode: 80 for modes 2, 3 and 7, else 40.
int ScreenWidth(const pc::Machine& m);

// The cell word (character low, attribute high) at a position; 0x0720 outside the screen.
uint16_t ReadCell(Terminal& t, int column, int row);
void WriteCellAt(Terminal& t, int column, int row, uint8_t character, uint8_t attribute);
void WriteCharAt(Terminal& t, int column, int row, uint8_t character);
void WriteAttributeAt(Terminal& t, int column, int row, uint8_t attribute);
// Fills the cells of one row from first to last column (inclusive, clipped to the screen).
void FillRow(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character,
             uint8_t attribute);
// Writes a character into the character bytes of one row, attributes kept.
void FillRowChars(Terminal& t, int row, int firstColumn, int lastColumn, uint8_t character);

CursorPosition GetCursor(const Terminal& t);
void SetCursor(Terminal& t, int column, int row);  // clipped to the screen

// The BIOS keyboard flags' Caps Lock and Scroll Lock bits (the lights follow them).
void SetCapsLock(Terminal& t, bool on);
void SetScrollLock(Terminal& t, bool on);
// Cursor shape: n = 7 hides it, any other n shows scan lines n to 7.
void SetCursorSize(Terminal& t, uint8_t n);

}  // namespace videotex
