// The code page 437 table against the glyphs of the IBM PC character ROM at known code points:
// box drawing, the accented letters of French, the blocks and shades the mosaics are drawn with,
// and the two codes the screen dumps show as blanks.
#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

struct Glyph {
  uint8_t code;
  char32_t unicode;
  const char* utf8;
};

constexpr Glyph kKnown[] = {
    // Single and double box drawing.
    {0xB3, 0x2502, "│"},
    {0xB4, 0x2524, "┤"},
    {0xBA, 0x2551, "║"},
    {0xBB, 0x2557, "╗"},
    {0xBC, 0x255D, "╝"},
    {0xBF, 0x2510, "┐"},
    {0xC0, 0x2514, "└"},
    {0xC4, 0x2500, "─"},
    {0xC5, 0x253C, "┼"},
    {0xC8, 0x255A, "╚"},
    {0xC9, 0x2554, "╔"},
    {0xCD, 0x2550, "═"},
    {0xCE, 0x256C, "╬"},
    {0xD9, 0x2518, "┘"},
    {0xDA, 0x250C, "┌"},
    // The accented letters of French texts.
    {0x80, 0x00C7, "Ç"},
    {0x81, 0x00FC, "ü"},
    {0x82, 0x00E9, "é"},
    {0x83, 0x00E2, "â"},
    {0x85, 0x00E0, "à"},
    {0x87, 0x00E7, "ç"},
    {0x88, 0x00EA, "ê"},
    {0x89, 0x00EB, "ë"},
    {0x8A, 0x00E8, "è"},
    {0x8B, 0x00EF, "ï"},
    {0x8C, 0x00EE, "î"},
    {0x90, 0x00C9, "É"},
    {0x93, 0x00F4, "ô"},
    {0x96, 0x00FB, "û"},
    {0x97, 0x00F9, "ù"},
    // Blocks and shades.
    {0xB0, 0x2591, "░"},
    {0xB1, 0x2592, "▒"},
    {0xB2, 0x2593, "▓"},
    {0xDB, 0x2588, "█"},
    {0xDC, 0x2584, "▄"},
    {0xDD, 0x258C, "▌"},
    {0xDE, 0x2590, "▐"},
    {0xDF, 0x2580, "▀"},
    {0xFE, 0x25A0, "■"},
    // Symbols of the Minitel's second set as CP437 shows them.
    {0x9C, 0x00A3, "£"},
    {0xAB, 0x00BD, "½"},
    {0xAC, 0x00BC, "¼"},
    {0xE1, 0x00DF, "ß"},
    {0xF1, 0x00B1, "±"},
    {0xF6, 0x00F7, "÷"},
    {0xF8, 0x00B0, "°"},
    // The screen's glyphs of control codes, and ASCII.
    {0x01, 0x263A, "☺"},
    {0x18, 0x2191, "↑"},
    {0x1B, 0x2190, "←"},
    {0x7F, 0x2302, "⌂"},
    {0x41, 0x0041, "A"},
    {0x7E, 0x007E, "~"},
};

TEST(Cp437, KnownCodePoints) {
  for (const Glyph& g : kKnown) {
    EXPECT_EQ(uint32_t(Cp437ToUnicode(g.code)), uint32_t(g.unicode)) << int(g.code);
    EXPECT_EQ(std::string(Cp437ToUtf8(g.code)), g.utf8) << int(g.code);
    EXPECT_EQ(UnicodeToCp437(g.unicode), int(g.code)) << int(g.code);
    EXPECT_EQ(Utf8ToCp437(g.utf8), std::string(1, char(g.code))) << int(g.code);
  }
}

TEST(Cp437, BlankCodesShowAsSpaces) {
  // 00h and FFh hold nothing a reader should see: both are shown as a blank.
  EXPECT_EQ(uint32_t(Cp437ToUnicode(0x00)), 0x20u);
  EXPECT_EQ(uint32_t(Cp437ToUnicode(0xFF)), 0x20u);
  EXPECT_EQ(std::string(Cp437ToUtf8(0x00)), " ");
  EXPECT_EQ(std::string(Cp437ToUtf8(0xFF)), " ");
  // A space in text stays the space, never one of the blank codes.
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
}

TEST(Cp437, EveryOtherCodeHasAGlyphOfItsOwn) {
  // Apart from the two blanks and the space itself, no two codes share a glyph, so a screen
  // dump can be read back code for code.
  for (int a = 1; a < 0xFF; ++a) {
    if (a == 0x20) continue;
    EXPECT_NE(uint32_t(Cp437ToUnicode(uint8_t(a))), 0x20u) << a;
    for (int b = a + 1; b < 0xFF; ++b) {
      EXPECT_NE(uint32_t(Cp437ToUnicode(uint8_t(a))), uint32_t(Cp437ToUnicode(uint8_t(b))))
          << a << " and " << b;
    }
  }
}

TEST(Cp437, StringsConvertBothWays) {
  const std::string cp437 =
      "Mise en CONNEXION refus\x82"
      "e \xC9\xCD\xBB \xDB\xDC\xDF";
  const std::string utf8 = Cp437StringToUtf8(cp437);
  EXPECT_EQ(utf8, "Mise en CONNEXION refusée ╔═╗ █▄▀");
  EXPECT_EQ(Utf8ToCp437(utf8), cp437);
  EXPECT_EQ(Utf8ToCp437("\xC3"), "?") << "a lead byte cut short";
  EXPECT_EQ(Utf8ToCp437("€"), "?") << "a character CP437 lacks";
}

}  // namespace
}  // namespace pc
