#include "videotex/g2_composition.h"

#include <gtest/gtest.h>

namespace videotex {
namespace {

struct G2Case {
  uint8_t accent;
  uint8_t c;
  uint8_t code;
  uint8_t accentAfter;
  bool clearsSize;
};

class G2CompositionTest : public ::testing::TestWithParam<G2Case> {};

TEST_P(G2CompositionTest, ComposesAsTheMinitelDoes) {
  const G2Case& k = GetParam();
  const G2Result r = ComposeG2(k.c, k.accent);
  EXPECT_FALSE(r.accentStored);
  EXPECT_EQ(r.code, k.code);
  EXPECT_EQ(r.accent, k.accentAfter);
  EXPECT_EQ(r.clearsSize, k.clearsSize);
}

INSTANTIATE_TEST_SUITE_P(
    Table, G2CompositionTest,
    ::testing::Values(
        // Symbols, which leave a waiting accent alone and are always of normal size.
        G2Case{' ', '#', 156, ' ', true}, G2Case{' ', ',', 27, ' ', true},
        G2Case{' ', '-', 24, ' ', true}, G2Case{' ', '.', 26, ' ', true},
        G2Case{' ', '/', 25, ' ', true}, G2Case{' ', '0', 248, ' ', true},
        G2Case{' ', '1', 241, ' ', true}, G2Case{' ', '8', 246, ' ', true},
        G2Case{' ', '<', 172, ' ', true}, G2Case{' ', '=', 171, ' ', true},
        G2Case{' ', 'j', 236, ' ', true}, G2Case{' ', 'z', 236, ' ', true},
        G2Case{' ', '{', 225, ' ', true}, G2Case{'B', '#', 156, 'B', true},
        // Listed as normal-size symbols but without a glyph of their own: the unknown mark.
        G2Case{' ', '$', '_', ' ', true}, G2Case{' ', '>', '_', ' ', true},
        // Each accent on its letters.
        G2Case{'A', 'a', 133, ' ', false}, G2Case{'A', 'u', 151, ' ', false},
        G2Case{'B', 'E', 144, ' ', false}, G2Case{'B', 'e', 130, ' ', false},
        G2Case{'B', 'u', 163, ' ', false}, G2Case{'C', 'o', 147, ' ', false},
        G2Case{'H', 'O', 153, ' ', false}, G2Case{'H', 'y', 152, ' ', false},
        G2Case{'H', 'u', 129, ' ', false}, G2Case{'K', 'c', 135, ' ', false},
        // A letter the accent does not go on, and a letter with no accent.
        G2Case{'B', 'x', '_', ' ', false}, G2Case{'A', 'E', '_', ' ', false},
        G2Case{' ', 'e', '_', ' ', false},
        // An accent letter after an accent is that accent's letter, not a second accent.
        G2Case{'A', 'A', '_', ' ', false}, G2Case{'B', 'C', '_', ' ', false},
        G2Case{'K', 'H', 'H', ' ', false},
        // After a cedilla any other letter stands as itself.
        G2Case{'K', 'x', 'x', ' ', false}, G2Case{'K', 'e', 'e', ' ', false}));

TEST(G2Composition, AccentsWaitForTheirLetter) {
  for (uint8_t accent : {'A', 'B', 'C', 'H', 'K'}) {
    const G2Result r = ComposeG2(accent, ' ');
    EXPECT_TRUE(r.accentStored) << accent;
    EXPECT_EQ(r.accent, accent);
  }
}

}  // namespace
}  // namespace videotex
