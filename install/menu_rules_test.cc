/*
 * Checks the menu's movement rules against a table of keys and the width of its lines against the
 * frame.
 */
#include "install/menu_rules.h"

#include <gtest/gtest.h>

#include "ui/keys.h"

namespace install {
namespace {

TEST(MenuRules, MovesSkipSeparatorsAndWrap) {
  struct Case {
    int from;
    uint8_t key;
    int to;
  };
  // The first row covers the wrap at both ends, the second the separators 5 and 7 crossed in both
  // directions, the last the keys that must give 0.
  const Case cases[] = {
      {1, ui::kKeyUp, 8},    {1, ui::kKeyLeft, 8}, {8, ui::kKeyDown, 1}, {8, ui::kKeyRight, 1},
      {4, ui::kKeyDown, 6},  {6, ui::kKeyUp, 4},   {6, ui::kKeyDown, 8}, {8, ui::kKeyUp, 6},
      {3, ui::kKeyHome, 1},  {3, ui::kKeyPgUp, 1}, {2, ui::kKeyEnd, 8},  {2, ui::kKeyPgDn, 8},
      {2, ui::kKeyEnter, 0}, {2, 'A', 0},          {2, ui::kKeyF1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveSelection(c.from, c.key), c.to) << c.from << " key " << int(c.key);
  }
}

TEST(MenuRules, ItemsFillTheFrame) {
  // Every line spans the 36 cells between the frame's sides.
  for (std::string_view text : kMenuTexts) EXPECT_EQ(text.size(), 36u) << text;
  // Item 6 has two texts; equal widths let either one cover the other completely.
  EXPECT_EQ(kEmulatorItemHighlighted.size(), 36u);
}

}  // namespace
}  // namespace install
