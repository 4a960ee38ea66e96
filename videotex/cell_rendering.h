// How Minitel attributes become PC cells: pure decisions on the attribute state, so that the
// screen model only writes what these return.
#pragma once

#include <cstdint>

#include "videotex/videotex_screen.h"

namespace videotex {

// The inverse adjustment shared by the text and mosaic rules.
constexpr uint8_t VisibleBackground(const VideotexAttributes& a, uint8_t background) {
  if (a.inverse && background == a.foreground) return background != 0 ? 0 : 7;
  return background;
}

// The PC attribute of a G0 (or SS2) character. Inverse video exchanges the colours; when both are
// equal the background is forced apart (0, or 7 when it was 0) so the character stays visible.
// High intensity renders underlining. Inverse is not shown on the status row.
constexpr uint8_t TextAttribute(const VideotexAttributes& a, bool statusRow) {
  const uint8_t bg = VisibleBackground(a, a.background);
  const uint8_t fg = a.foreground;
  uint8_t attribute;
  if (!a.inverse || statusRow) {
    attribute = uint8_t(bg * 16 + fg);
    if (a.underline && fg != 0) attribute |= 0x08;
  } else {
    attribute = uint8_t(fg * 16 + bg);
    if (a.underline && bg != 0) attribute |= 0x08;
  }
  return uint8_t((attribute & 0x7F) | a.blink);
}

// The full block drawn for SUB: the G0 rule with the background in effect, never blinking.
constexpr uint8_t FullBlockAttribute(const VideotexAttributes& a, bool statusRow) {
  return uint8_t(TextAttribute(a, statusRow) & 0x7F);
}

struct MosaicCell {
  uint8_t glyph;
  uint8_t attribute;
};
// The glyph and attribute of the G1 character c (mosaics never blink).
constexpr MosaicCell MosaicCellFor(const VideotexAttributes& a, uint8_t c) {
  const uint8_t bg = VisibleBackground(a, a.mosaicBackground);
  const uint8_t fg = a.foreground;
  const bool bottomRightDark = c < 64;
  const MosaicGlyph& entry = kMosaicGlyphs[bottomRightDark ? (c & 31) : (~c & 31)];
  const uint8_t glyph = a.underline ? kDisjointMosaic : entry.glyph;
  const bool exchanged = bottomRightDark != (entry.inverted == 0);
  const uint8_t attribute = exchanged ? uint8_t(fg * 16 + bg) : uint8_t(bg * 16 + fg);
  return {glyph, uint8_t(attribute & 0x7F)};
}

// The display substitutions of G0: the Minitel's own glyphs of these codes that CP437 places
// elsewhere; DEL is shown blank.
constexpr uint8_t SubstituteG0(uint8_t ch) {
  switch (ch) {
    case '^':
      return 24;
    case '_':
      return 220;
    case '`':
      return 196;
    case '{':
      return 221;
    case '|':
      return 179;
    case '}':
      return 222;
    case '~':
      return 223;
    case 127:
      return 32;
    default:
      return ch;
  }
}

// A shaded or ruled glyph whose colours are equal would vanish into its cell: its foreground is
// cleared instead (the intensity bit stays).
constexpr uint8_t SeparateEqualColours(uint8_t code, uint8_t attribute) {
  if ((code == 177 || code == 196) && (attribute & 0x07) == ((attribute >> 4) & 0x07)) {
    return uint8_t(attribute & ~0x07);
  }
  return attribute;
}

}  // namespace videotex
