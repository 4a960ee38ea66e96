#include "videotex/cell_rendering.h"

#include <gtest/gtest.h>

namespace videotex {
namespace {

VideotexAttributes Attributes(uint8_t fg, uint8_t bg, uint8_t inverse = 0, uint8_t underline = 0,
                              uint8_t blink = 0) {
  VideotexAttributes a;
  a.foreground = fg;
  a.background = bg;
  a.mosaicBackground = bg;
  a.inverse = inverse;
  a.underline = underline;
  a.blink = blink;
  return a;
}

struct TextCase {
  const char* what;
  VideotexAttributes a;
  bool statusRow;
  uint8_t attribute;
};

TEST(CellRendering, TextAttributes) {
  const TextCase cases[] = {
      {"plain", Attributes(7, 0), false, 0x07},
      {"colours", Attributes(2, 4), false, 0x42},
      {"underline brightens", Attributes(2, 4, 0, 8), false, 0x4A},
      {"underline of black stays dark", Attributes(0, 4, 0, 8), false, 0x40},
      {"blink", Attributes(7, 1, 0, 0, 0x80), false, 0x97},
      {"inverse", Attributes(6, 1, 1), false, 0x61},
      {"inverse white on white", Attributes(7, 7, 1), false, 0x70},
      {"inverse black on black", Attributes(0, 0, 1), false, 0x07},
      {"inverse underline uses the new foreground", Attributes(6, 0, 1, 8), false, 0x60},
      {"no inverse on the status row", Attributes(6, 1, 1), true, 0x16},
  };
  for (const TextCase& k : cases) {
    EXPECT_EQ(TextAttribute(k.a, k.statusRow), k.attribute) << k.what;
  }
  EXPECT_EQ(FullBlockAttribute(Attributes(3, 1, 0, 0, 0x80), false), 0x13) << "never blinks";
}

struct MosaicCase {
  uint8_t c;
  uint8_t glyph;
  uint8_t attribute;  // foreground 2 on background 5
};

TEST(CellRendering, MosaicGlyphsAndColourExchange) {
  const MosaicCase cases[] = {
      {0x20, 255, 0x52},  // empty: background
      {0x7F, 255, 0x25},  // all six cells: entry 0 exchanged, a cell of the foreground colour
      {0x21, 217, 0x52},  // entry 1
      {0x5E, 217, 0x25},  // 0x40..0x5F take the complementary entries, exchanged
      {0x31, 185, 0x25},  // an inverted entry exchanges by itself
      {0x6E, 185, 0x52},  // ... and is exchanged back when the bottom-right cell is lit
      {0x3F, 201, 0x25}, {0x60, 201, 0x52},
  };
  const VideotexAttributes a = Attributes(2, 5);
  for (const MosaicCase& k : cases) {
    const MosaicCell cell = MosaicCellFor(a, k.c);
    EXPECT_EQ(cell.glyph, k.glyph) << std::hex << int(k.c);
    EXPECT_EQ(cell.attribute, k.attribute) << std::hex << int(k.c);
  }
  // Disjoint mosaics show the disjoint glyph; mosaics never blink.
  const MosaicCell disjoint = MosaicCellFor(Attributes(2, 5, 0, 8, 0x80), 0x21);
  EXPECT_EQ(disjoint.glyph, 254);
  EXPECT_EQ(disjoint.attribute, 0x52);
}

TEST(CellRendering, G0SubstitutionsAndEqualColours) {
  const std::pair<uint8_t, uint8_t> substitutions[] = {
      {'^', 24},  {'_', 220}, {'`', 196}, {'{', 221}, {'|', 179},
      {'}', 222}, {'~', 223}, {127, 32},  {'A', 'A'}, {0x80, 0x80}};
  for (auto [in, out] : substitutions) EXPECT_EQ(SubstituteG0(in), out) << int(in);
  EXPECT_EQ(SeparateEqualColours(196, 0x4C), 0x48) << "intensity kept";
  EXPECT_EQ(SeparateEqualColours(177, 0x33), 0x30);
  EXPECT_EQ(SeparateEqualColours(177, 0x34), 0x34);
  EXPECT_EQ(SeparateEqualColours('A', 0x33), 0x33);
}

}  // namespace
}  // namespace videotex
