// The TeleInfo and Mixte decoder: the page bytes of every mode but VideoTex (the status row
// excepted), which DispatchByte hands here. The Minitel is then an ASCII terminal with a few
// ISO 6429 sequences; the CSI sequences, the protocol escapes and the status reports go on to
// the Videotex decoder's continuations.
#pragma once

#include <cstdint>
#include <string_view>

#include "videotex/terminal.h"

namespace videotex {

// One page byte in Mixte, TeleInfo40 or TeleInfo80.
void DecodeTeleInfo(Terminal& t, uint8_t b);
// ESC [ ... m in Mixte and TeleInfo80: the held parameter bytes (after '[').
void TeleInfoAttribute(Terminal& t, std::string_view parameters);

// Displays one character at the cursor in the set in effect and moves one column right, except on
// the last column, where further characters overwrite it (these screens do not wrap).
void PutTeleInfoChar(Terminal& t, uint8_t c);
// The whole of PutTeleInfoChar, which PutTeleInfoCharInPlace (teleinfo_in_place.h) spares the
// common characters.
void PutTeleInfoCharFully(Terminal& t, uint8_t c);

// The continuous ASCII capture is to take the screen when the text next reaches the bottom row:
// after a mode switch, a VideoTex reset or a full-screen erase.
inline void ArmCaptureAtBottom(Terminal& t) {
  t.teleInfo.captureAtBottom = true;
}

}  // namespace videotex
