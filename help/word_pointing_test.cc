// Word pointing's rules: the word under a cell of a row and the function keys words name.
#include "help/word_pointing.h"

#include <gtest/gtest.h>

#include "ui/keys.h"

namespace help {
namespace {

// Checks both ends of words, the separators between them, and columns outside the row.
TEST(WordPointing, TheWordThroughACell) {
  // Columns:        1234567890123456789012345678901234567890
  std::string row = "Tapez 3615 puis SOMM, \x82t\x82 /x    fin";
  row.resize(40, ' ');
  struct Case {
    int column;
    std::string word;
  };
  // Column 6 is a blank and 21 the comma, so both give an empty word. Column 0 is clamped to 1 and
  // finds "Tapez"; 99 is clamped to 40, a blank.
  const Case cases[] = {
      {1, "Tapez"}, {5, "Tapez"}, {6, ""},  {7, "3615"},       {10, "3615"},
      {17, "SOMM"}, {20, "SOMM"}, {21, ""}, {23, "\x82t\x82"}, {28, "/x"},
      {34, "fin"},  {36, ""},     {40, ""}, {0, "Tapez"},      {99, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WordAt(row, c.column, 40), c.word) << c.column;
  EXPECT_EQ(WordAt(std::string(30, 'A') + " ", 3, 40), std::string(25, 'A')) << "25 at most";
  // Limiting the row to 4 columns cuts the word although the string goes on.
  EXPECT_EQ(WordAt("abcdef", 2, 4), "abcd") << "within the last column";
  // The literal is split after \xFF because "c" and "d" are hex digits. The scan starts on "c" at
  // column 4, steps back to the 255 and forward again, then stops at \x7F.
  EXPECT_EQ(WordAt(std::string("ab\xFF"
                               "cd\x7F",
                               6),
                   4, 40),
            "cd")
      << "255 and mosaics end words";
}

TEST(WordPointing, FunctionKeyWordsAndAbbreviations) {
  struct Case {
    std::string word;
    std::string_view name;
    uint8_t ch, ext;
    int command;
  };
  // Mixed case, accents and abbreviations must all lead to the full name. The extended codes are
  // consecutive from F1: 159 for GUIDE, 160 for SOMMAIRE, 161 for REPETITION.
  const Case cases[] = {
      {"Retour", "RETOUR", ui::kKeyEsc, 0, 0},
      {"RTOUR", "RETOUR", ui::kKeyEsc, 0, 0},
      {"SOMM", "SOMMAIRE", 0, 160, 0},
      {"sommr", "SOMMAIRE", 0, 160, 0},
      {"R\x82p\x82tition", "REPETITION", 0, 161, 0},
      {"R\x88PET", "REPETITION", 0, 161, 0},
      {"Suite", "SUITE", ui::kKeyTab, 0, 0},
      {"envoi", "ENVOI", ui::kKeyEnter, 0, 0},
      {"Guide", "GUIDE", 0, 159, 0},
      {"Correc", "CORRECTION", ui::kKeyBackspace, 0, 0},
      {"Annul", "ANNULATION", 0, 183, 0},
      {"Cx/Fin", "CX/FIN", 0, 0, 15},
  };
  for (const Case& c : cases) {
    const auto key = FunctionKeyFor(c.word);
    ASSERT_TRUE(key.has_value()) << c.word;
    EXPECT_EQ(key->name, c.name) << c.word;
    EXPECT_EQ(key->ch, c.ch) << c.word;
    EXPECT_EQ(key->ext, c.ext) << c.word;
    EXPECT_EQ(key->modemCommand, c.command) << c.word;
  }
  // A shortened, lengthened or empty word is no key, because only whole spellings count.
  for (const char* word : {"3615", "SOM", "SUITES", "", "RETOURS", "ENVOYER"}) {
    EXPECT_FALSE(FunctionKeyFor(word).has_value()) << word;
  }
}

}  // namespace
}  // namespace help
