// The common case of PutTeleInfoChar, inline so that the decoder's loop reaches it without a
// call: a character on a page row with room left on the row, on a colour screen and outside
// insertion, written with one cell store and one cursor store. It returns false, having changed
// nothing, for anything else, which PutTeleInfoCharFully writes; in every case it takes, the two
// give the same cells, cursor and attribute.
#pragma once

#include <algorithm>
#include <cstdint>

#include "state/terminal_state.h"
#include "videotex/screen_cells.h"
#include "videotex/teleinfo_rendering.h"
#include "videotex/terminal.h"

namespace videotex {

[[gnu::always_inline]] inline bool PutTeleInfoCharInPlace(Terminal& t, uint8_t c) {
  VideotexScreen& s = t.screen;
  const TerminalState& st = t.state;
  // Everything is read into locals first: the cell stores below may alias any byte.
  if (st.insertMode || st.ColourScreen == 'N') return false;
  uint8_t* bios = t.screenMemory.biosData;
  const int column = bios[cells::kCursorColumn] + 1;
  const int row = bios[cells::kCursorRow] + 1;
  const uint8_t videoMode = bios[pc::bda::kVideoMode];
  const int width = cells::WidthOfMode(videoMode);
  if (row == kStatusRow || row > kRows || column >= std::min<int>(s.lastColumn, width)) {
    return false;
  }
  // TeleInfo40 shows no attributes at all.
  if (st.mode == state::kTeleInfo40) s.attribute = kPlainAttribute;
  uint8_t* cell = cells::CellAddress(t.screenMemory, videoMode, width, column, row);
  cell[0] = TeleInfoGlyph(s.charSet, c);
  cell[1] = s.attribute;
  bios[cells::kCursorColumn] = uint8_t(column);  // one column right
  return true;
}

}  // namespace videotex
