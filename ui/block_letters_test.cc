#include "ui/block_letters.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(BlockLetters, ThreeRowsThreeCellsALetterOneBlankBetween) {
  const std::array<std::string, 3> rows = BlockLetters("FI");
  EXPECT_EQ(rows[0], "\xDB\xDB\xDB \xDB\xDB\xDB");
  EXPECT_EQ(rows[1], "\xDB\xDB  \x20\xDB ");
  EXPECT_EQ(rows[2], "\xDB   \xDB\xDB\xDB");
  // Characters without a glyph are blanks of the same width.
  EXPECT_EQ(BlockLetters("F?")[0], "\xDB\xDB\xDB    ");
  EXPECT_EQ(BlockLetters("")[1], "");
  // Every banner word fits the box's 38 cells.
  for (std::string_view word : {"FICHIER", "ABSENT", "TROP GROS", "VIDE"}) {
    EXPECT_LE(BlockLetters(word)[0].size(), 38u) << word;
  }
}

}  // namespace
}  // namespace ui
