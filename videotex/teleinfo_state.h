// What the TeleInfo and Mixte decoder keeps of its own beside the screen record: the cursor that
// ESC 7 saves and ESC 8 brings back, and whether the ASCII capture waits for the text to reach the
// bottom of a fresh screen.
#pragma once

#include <cstdint>

#include "videotex/videotex_screen.h"

namespace videotex {

// The cursor and rendition of ESC 7. Before any ESC 7 it is the top of the page in plain white on
// black, so that an ESC 8 alone lands on the page rather than outside it.
struct TeleInfoSavedCursor {
  uint8_t column = 1;
  uint8_t row = kFirstPageRow;
  uint8_t charSet = 0;
  uint8_t attribute = kPlainAttribute;
  // The flags the attribute sequences keep beside the attribute byte: restoring the byte without
  // them would leave, say, an inverse attribute that ESC [ 2 7 m could no longer end.
  uint8_t inverse = 0;
  uint8_t blink = 0;
  uint8_t foreground = 7;
};

struct TeleInfoState {
  TeleInfoSavedCursor savedCursor;
  // Armed from start-up, by every mode switch and VideoTex reset, and by ESC [ 2 J: the next
  // time the text reaches the bottom row, the continuous ASCII capture takes the screen.
  bool captureAtBottom = true;
};

}  // namespace videotex
