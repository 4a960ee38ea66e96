// The operations of the screen model: mode switch and resets, the cursor, scroll and clear
// primitives, the rendering of one character with the current attributes, and the inactivity
// blanking. None allocates and none can fail; positions the decoders compute are checked by them.
#pragma once

#include <cstdint>

#include "videotex/terminal.h"

namespace videotex {

// Start-up state of the module: display page 0, VideoTex, standard keyboard, Scroll Lock lit.
void InitScreenModel(Terminal& t);

// Switches to an emulation mode (1..4; other values are ignored).
void SetMode(Terminal& t, uint8_t mode);
// Back to a fresh VideoTex screen without a mode switch.
void ResetVideotex(Terminal& t);
void ResetAttributes(Terminal& t);

// Writes one character byte at the cursor with `attribute`, without moving the cursor.
void WriteCell(Terminal& t, uint8_t ch);
// Renders one received or echoed printable character with the current attributes and advances.
void PutCharacter(Terminal& t, uint8_t ch);
// The whole rendering of PutCharacter, which PutCharacterInPlace (put_in_place.h) spares the
// common characters.
void PutCharacterFully(Terminal& t, uint8_t ch);

void CursorRight(Terminal& t);
void CursorLeft(Terminal& t);
void CursorDown(Terminal& t, int column);
void CursorUp(Terminal& t, int column);
void ScrollPageUp(Terminal& t, int rows);
void ScrollPageDown(Terminal& t);
void ClearPage(Terminal& t);
// Every cell of the terminal's columns on all 25 rows blank (255 on 7); the mode panel is gone.
void ClearTerminalScreen(Terminal& t);
// After a cursor movement: the background in effect becomes that of the cell under the cursor.
void TakeBackground(Terminal& t);

// The inactivity blanking: the screen shows blanks while the page goes on being drawn unseen,
// and UnblankScreen shows the page as it then stands.
void BlankScreen(Terminal& t);
void UnblankScreen(Terminal& t);
// Scrolls a window of the page (rows and columns counted from 0) as the BIOS does (lines 0 or
// past the height blank it), on the page drawn unseen while the screen is blanked.
void ScrollWindow(Terminal& t, bool up, uint8_t lines, uint8_t attribute, int top, int left,
                  int bottom, int right);

// Sets a palette (0 standard, 1..4 games) and, in VideoTex and Mixte, redraws the page from the
// page-replay buffer. Other indexes are ignored.
void SetPalette(Terminal& t, int palette);

// Prints the screen through the print-screen interrupt (05h), as Shift-PrtSc does.
void PrintScreen(Terminal& t);

// Starts a tone and ends it after durationMs of machine time without waiting for it.
void ToneWithoutWaiting(Terminal& t, uint16_t hertz, uint32_t durationMs);

}  // namespace videotex
