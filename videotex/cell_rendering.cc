#include "videotex/cell_rendering.h"

namespace videotex {

namespace {

// The inverse adjustment shared by the text and mosaic rules.
uint8_t VisibleBackground(const VideotexAttributes& a, uint8_t background) {
  if (a.inverse && background == a.foreground) return background != 0 ? 0 : 7;
  return background;
}

}  // namespace

uint8_t TextAttribute(const VideotexAttributes& a, bool statusRow) {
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

uint8_t FullBlockAttribute(const VideotexAttributes& a, bool statusRow) {
  return uint8_t(TextAttribute(a, statusRow) & 0x7F);
}

MosaicCell MosaicCellFor(const VideotexAttributes& a, uint8_t c) {
  const uint8_t bg = VisibleBackground(a, a.mosaicBackground);
  const uint8_t fg = a.foreground;
  const bool bottomRightDark = c < 64;
  const MosaicGlyph& entry = kMosaicGlyphs[bottomRightDark ? (c & 31) : (~c & 31)];
  const uint8_t glyph = a.underline ? kDisjointMosaic : entry.glyph;
  const bool exchanged = bottomRightDark != (entry.inverted == 0);
  const uint8_t attribute = exchanged ? uint8_t(fg * 16 + bg) : uint8_t(bg * 16 + fg);
  return {glyph, uint8_t(attribute & 0x7F)};
}

}  // namespace videotex
