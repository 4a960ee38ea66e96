// The run-time flags and settings that the screen toolkit owns or reads, shared with the rest of
// the program and with its interrupt handlers. QUILMAR's terminal state derives from this record,
// so every part of the program reaches these fields by the same names; the companion programs
// hold one of their own. It lives with the shared record, below the toolkit, because the terminal
// state is built on it and everything above the record reads it.
//
// Handlers and the main program share these fields through plain byte and word stores, as the
// single-threaded machine delivers interrupts only at service points.
#pragma once

#include <cstdint>

namespace state {

struct ToolkitFlags {
  // --- Shared state flags (set and cleared by the key readers, waits and handlers) ---
  bool Interrupted = false;     // a wait was broken by something other than a key
  bool EscapePressed = false;   // the last key read was Esc, or the user cancelled with the mouse
  bool QuitRequested = false;   // Alt-X was read, or Ctrl-Break was pressed
  bool ExtendedKey = false;     // the last key was a two-byte key or a mouse click
  bool ClickedOut = false;      // the line editor was left by a mouse click
  bool ModePanelShown = false;  // the mode panel is on screen; cleared by ClearTerminalScreen
  bool PrinterFault = false;    // the last print or printer test failed

  // --- Settings (loaded and saved with the configuration) ---
  bool SoundEnabled = true;      // beeps are produced
  uint8_t MessageDelay = 1;      // 0 = until a key or click, n = n x 1500 ms
  bool ClearFrames = true;       // the inside of a frame is cleared before it is drawn
  bool ExplodingFrames = false;  // frames grow from their centre
  uint8_t ScreenColumns = 40;    // configured screen width, 40 or 80
  char ColourScreen = 'O';       // 'O' colour palette, 'N' monochrome
  bool MinitelPriority = false;  // a byte on the serial line interrupts every wait
  uint16_t PrinterPort = 0;      // parallel port counted from 0 (LPT1 = 0)
  uint8_t CaptureEol = 1;        // line end of ASCII captures: 1 CR LF, 2 CR, 3 LF

  // --- Mouse settings ---
  bool MousePresent = false;     // driver found and the mouse not disabled by the user
  bool LeftHanded = false;       // left and right buttons swapped everywhere
  uint8_t MouseSensitivity = 8;  // horizontal mickey ratio; the vertical one is twice it

  // --- Shared screen placement ---
  // Columns by which dialog boxes and mouse positions move right on an 80-column screen: 0 on a
  // 40-column screen, 40 when a 40-column mode is shown on 80 columns, 20 in the 80-column modes.
  uint16_t ColumnOffset = 0;
};

}  // namespace state
