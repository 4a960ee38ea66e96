// Writing one character: the cell itself (WriteCell) and the whole rendering of a received
// character with its serial attributes, background propagation, sets, sizes and advance.
#include <algorithm>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "videotex/cell_rendering.h"
#include "videotex/g2_composition.h"
#include "videotex/put_in_place.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace videotex {

namespace {

bool Monochrome(const Terminal& t) {
  return t.state.ColourScreen == 'N';
}

// A serial attribute (background, masking) takes effect at the next delimiter, as on the
// Minitel; the background of the delimiter then spreads over the text that follows it on the
// row, up to the next delimiter or mosaic.
void PropagateBackground(Terminal& t, uint8_t ch, CursorPosition at) {
  VideotexScreen& s = t.screen;
  const uint8_t under = uint8_t(ReadCell(t, at.column, at.row) & 0xFF);
  if (IsNormalCell(under)) return;
  if (ch != kDelimiter && at.column > 1) {
    const uint8_t left = Monochrome(t) ? t.settings.monoBackground
                                       : uint8_t((ReadCell(t, at.column - 1, at.row) >> 12) & 7);
    s.background = left;
    s.mosaicBackground = left;
  }
  if (s.masked) return;
  const int right = std::min<int>(s.lastColumn, ScreenWidth(t));
  int column = at.column;
  if (column < 40) ++column;
  while (column <= right && !s.inverse) {
    const uint16_t cell = ReadCell(t, column, at.row);
    const uint8_t c = uint8_t(cell & 0xFF);
    if (!IsNormalCell(c) || c == kBlankCell) break;
    const uint8_t attribute = uint8_t(cell >> 8);
    WriteAttributeAt(t, column, at.row, uint8_t((attribute & 0x8F) | (s.background << 4)));
    ++column;
  }
}

// After the character: the other cells of a double-size character get same-coloured fillers,
// and the cursor moves past it.
void Advance(Terminal& t, uint8_t code) {
  VideotexScreen& s = t.screen;
  const uint8_t filler = code == kFullBlock ? kFullBlock : (IsNormalCell(code) ? kBlankCell : 0);
  const int startRow = GetCursor(t).row;
  // The upper half goes on the row above; on page row 1 there is none inside the page, and
  // going up from there would wrap to the last row or scroll the page, so it is left out.
  if (s.doubleHeight && startRow > kFirstPageRow) {
    CursorUp(t, GetCursor(t).column);
    WriteCell(t, filler);
    if (s.doubleWidth) {
      CursorRight(t);
      WriteCell(t, filler);
      CursorLeft(t);
    }
    CursorDown(t, GetCursor(t).column);
  }
  CursorRight(t);
  if (s.doubleWidth) {
    WriteCell(t, filler);
    CursorRight(t);
  }
  if (s.doubleHeight && GetCursor(t).row != startRow) CursorDown(t, GetCursor(t).column);
}

}  // namespace

void WriteCell(Terminal& t, uint8_t ch) {
  const VideotexScreen& s = t.screen;
  const TerminalState& st = t.state;
  const CursorPosition at = GetCursor(t);
  const int right = std::min<int>(s.lastColumn, ScreenWidth(t));
  if (st.insertMode) {
    for (int column = right; column > at.column; --column) {
      const uint16_t cell = ReadCell(t, column - 1, at.row);
      WriteCellAt(t, column, at.row, uint8_t(cell & 0xFF), uint8_t(cell >> 8));
    }
  }
  if (s.masked && (st.mode == state::kVideoTex || (st.mode == state::kTeleInfo40 && at.row == 1))) {
    ch = kBlankCell;
  }
  uint8_t attribute = s.attribute;
  if (at.row == kStatusRow) {
    if (s.charSet == kG1 || ch == '_') {
      ch = kBlankCell;
      attribute = kPlainAttribute;
    }
    if (st.mode == state::kMixte || st.mode == state::kTeleInfo80) attribute = kPlainAttribute;
  }
  if (Monochrome(t)) attribute = kPlainAttribute;
  WriteCellAt(t, at.column, at.row, ch, attribute);
}

void PutCharacter(Terminal& t, uint8_t ch) {
  if (!PutCharacterInPlace(t, ch)) PutCharacterFully(t, ch);
}

void PutCharacterFully(Terminal& t, uint8_t ch) {
  VideotexScreen& s = t.screen;
  const TerminalState& st = t.state;
  const CursorPosition at = GetCursor(t);
  const bool statusRow = at.row == kStatusRow;

  if (s.charSet == kG1 || (ch == ' ' && s.serialPending)) {
    if (ch == ' ' && s.serialPending) ch = kDelimiter;
    s.masked = s.pendingMask;
    s.background = s.pendingBackground;
    s.mosaicBackground = s.pendingBackground;
    s.serialPending = 0;
  }

  const bool videotexRow =
      st.mode == state::kVideoTex || (st.mode == state::kTeleInfo40 && statusRow);
  if (videotexRow && s.charSet == kG0 && (ch == kDelimiter || (ch >= 33 && ch <= 154))) {
    PropagateBackground(t, ch, at);
  }

  uint8_t code;
  if (ch == kFullBlock) {
    code = kFullBlock;
    s.attribute = FullBlockAttribute(s, statusRow);
  } else if (s.charSet == kG1) {
    const MosaicCell cell = MosaicCellFor(s, ch);
    code = cell.glyph;
    s.attribute = cell.attribute;
  } else if (s.charSet == kSs2) {
    const G2Result g2 = ComposeG2(ch, s.pendingAccent, t.settings.extraG2Symbols);
    s.pendingAccent = g2.accent;
    if (g2.accentStored) return;
    if (g2.clearsSize) {
      s.doubleWidth = 0;
      s.doubleHeight = 0;
    }
    s.charSet = kG0;
    s.lastChar = g2.code;
    s.lastCharSet = kG0;
    code = g2.code;
    s.attribute = TextAttribute(s, statusRow);
  } else {
    code = SubstituteG0(ch);
    s.attribute = TextAttribute(s, statusRow);
  }
  if (code != kFullBlock) s.attribute = SeparateEqualColours(code, s.attribute);

  // The common case, a character of normal size written in place on a page row with the cursor
  // staying on it: the cell and the cursor are written at once. Everything else (insertion,
  // masking, the status row, sizes, the end of a row) takes the full path.
  if (!st.insertMode && !s.masked && !statusRow && !s.doubleWidth && !s.doubleHeight &&
      at.column < s.lastColumn && !Monochrome(t)) {
    if (uint8_t* cell = CellPointer(t, at.column, at.row)) {
      cell[0] = code;
      cell[1] = s.attribute;
      SetCursor(t, at.column + 1, at.row);
      return;
    }
  }
  WriteCell(t, code);
  Advance(t, code);
}

}  // namespace videotex
