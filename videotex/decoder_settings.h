// What the decoder acts on, for the programs that run the one Videotex decoder without the whole
// terminal around it. The defaults are the emulator's: every field on. A page viewer that has no
// line, no keyboard, no modes and no status reports turns off what it lacks; the cells of a page
// the two decode alike stay alike.
#pragma once

#include <cstdint>

namespace videotex {

struct DecoderSettings {
  bool bell = true;           // BEL sounds the buzzer
  bool cursorShape = true;    // CON and COFF show and hide the cursor
  bool cursorRequest = true;  // ESC 0x61 sends the cursor position to the line
  // SEP c: the Minitel's status reports (connection, reset, mode). Off, SEP 0x56 alone acts, and
  // toggles scrolling instead of reporting it on the Scroll Lock light.
  bool statusReports = true;
  // The mode switches of the stream (PRO2 to TeleInfo and Mixte, back to VideoTex, CSI ? z).
  bool modeSwitches = true;
  // The protocol commands beside scrolling: the PRO1 reset, lower case, automatic printing and
  // the keyboard modes of PRO3.
  bool protocolCommands = true;
  // The scrolling commands also set the Scroll Lock light.
  bool scrollLockLight = true;
  // ESC # SP X and ESC # SP _ blank and unblank the whole screen.
  bool screenMask = true;
  // SS2 '$', '&' and '>' give '$', '#' and '%' instead of the unknown-character mark.
  bool extraG2Symbols = false;
  // On a monochrome screen the background a delimiter spreads from the cell to its left.
  uint8_t monoBackground = 7;
};

}  // namespace videotex
