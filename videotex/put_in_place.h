// The common case of PutCharacter, inline so that the decoder's loop reaches it without a call:
// a G0 or G1 character of normal size, unmasked, on a VideoTex page row with room left on the
// row, written with one cell store and one cursor store. It returns false, having changed
// nothing, for anything else, which PutCharacterFully renders; in every case it takes, the two
// give the same cells, cursor and attributes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "state/terminal_state.h"
#include "videotex/cell_rendering.h"
#include "videotex/screen_cells.h"
#include "videotex/terminal.h"

namespace videotex {

[[gnu::always_inline]] inline bool PutCharacterInPlace(Terminal& t, uint8_t ch) {
  VideotexScreen& s = t.screen;
  const TerminalState& st = t.state;
  // Everything is read into locals first: the cell stores below may alias any byte.
  if (s.doubleWidth || s.doubleHeight || s.masked || st.insertMode) return false;
  if (st.mode != state::kVideoTex || t.state.ColourScreen == 'N' || ch == kFullBlock) return false;
  uint8_t* bios = t.screenMemory.biosData;
  const int column = bios[cells::kCursorColumn] + 1;
  const int row = bios[cells::kCursorRow] + 1;
  const uint8_t videoMode = bios[pc::bda::kVideoMode];
  const int width = cells::WidthOfMode(videoMode);
  if (row == kStatusRow || row > kRows || column >= s.lastColumn || column >= width) return false;
  uint8_t* cell = cells::CellAddress(t.screenMemory, videoMode, width, column, row);
  uint8_t code, attribute;
  if (s.charSet == kG0) {
    if (ch == ' ' && s.serialPending) return false;
    // A character over a delimiter or a mosaic takes part in the background propagation.
    if ((ch == kDelimiter || (ch >= 33 && ch <= 154)) && !IsNormalCell(cell[0])) return false;
    code = SubstituteG0(ch);
    attribute = TextAttribute(s, false);
  } else if (s.charSet == kG1) {
    if (s.pendingMask) return false;  // the page would be masked from this character on
    if (ch == ' ' && s.serialPending) ch = kDelimiter;
    s.background = s.pendingBackground;
    s.mosaicBackground = s.pendingBackground;
    s.serialPending = 0;
    const MosaicCell mosaic = MosaicCellFor(s, ch);
    code = mosaic.glyph;
    attribute = mosaic.attribute;
  } else {
    return false;
  }
  attribute = SeparateEqualColours(code, attribute);
  s.attribute = attribute;
  cell[0] = code;
  cell[1] = attribute;
  bios[cells::kCursorColumn] = uint8_t(column);  // one column right
  return true;
}

// The character PutCharacterInPlace has just written, again up to n times to its right, for as
// long as each copy would also be written in place: the state that chose its cell is unchanged
// by writing it, so only the room on the row and, for G0, the cell under each copy (the
// background propagation) can stop the run. Returns how many copies were written.
[[gnu::always_inline]] inline int RepeatInPlace(Terminal& t, uint8_t ch, int n) {
  const VideotexScreen& s = t.screen;
  uint8_t* bios = t.screenMemory.biosData;
  const int column = bios[cells::kCursorColumn] + 1;  // just past the written cell
  const int row = bios[cells::kCursorRow] + 1;
  const uint8_t videoMode = bios[pc::bda::kVideoMode];
  const int width = cells::WidthOfMode(videoMode);
  if (column < 2 || row == kStatusRow || row > kRows || column > width) return 0;
  const int room = std::min<int>(s.lastColumn, width) - column;  // the last column is left out
  uint8_t* cell = cells::CellAddress(t.screenMemory, videoMode, width, column, row);
  const uint8_t code = cell[-2], attribute = cell[-1];
  const bool propagates = s.charSet == kG0 && (ch == kDelimiter || (ch >= 33 && ch <= 154));
  int written = 0;
  while (written < n && written < room) {
    if (propagates && !IsNormalCell(cell[0])) break;
    cell[0] = code;
    cell[1] = attribute;
    cell += 2;
    ++written;
  }
  bios[cells::kCursorColumn] = uint8_t(column - 1 + written);
  return written;
}

}  // namespace videotex
