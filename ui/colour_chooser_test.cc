#include "ui/colour_chooser.h"

#include <gtest/gtest.h>

#include "ui/ui_test_support.h"

namespace ui {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::ScreenCells;

TEST(ColourGrid, CellsAndColours) {
  struct Case {
    uint8_t text, background;
    GridCell cell;
    uint8_t backText, backBackground;  // what the cell gives back
  };
  const Case kCases[] = {
      {3, 1, {10, 7}, 3, 1},    {15, 8, {34, 21}, 15, 8},
      {14, 0, {32, 21}, 14, 8},  // black background is the last row
      {0, 3, {10, 11}, 0, 3},    // black text is the row's diagonal cell
      {2, 2, {8, 9}, 0, 2},      // the diagonal means black text
      {8, 8, {20, 21}, 8, 8},    // except on the black row
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(int{c.text} * 100 + c.background);
    EXPECT_EQ(CellOfColours(c.text, c.background), c.cell);
    uint8_t t = 99, b = 99;
    ColoursOfCell(c.cell, &t, &b);
    EXPECT_EQ(t, c.backText);
    EXPECT_EQ(b, c.backBackground);
  }
}

class ColourChooserTest : public testing::ToolkitTest {
 protected:
  ColourChooserTest() { Use40Columns(); }
};

TEST_F(ColourChooserTest, ArrowsMoveAndEnterConfirms) {
  const std::vector<uint16_t> before = ScreenCells(tk);
  std::string top, help, gridRow;
  uint8_t titleAttr = 0, diagonalAttr = 0;
  At(200, [&] {
    top = RowText(tk, 5, 4, 36);
    help = RowText(tk, 23, 4, 36);
    gridRow = RowText(tk, 7, 5, 35);
    titleAttr = AttrAt(tk, 11, 5);
    diagonalAttr = AttrAt(tk, 6, 7);
  });
  Keys({"Right", "Down", "Enter"}, 400);
  uint8_t text = 3, background = 1;
  ASSERT_TRUE(ChooseColours(tk, "Menus", text, background));
  EXPECT_EQ(text, 4);
  EXPECT_EQ(background, 2);
  EXPECT_EQ(top, "╔═══╡         Menus         ╞═══╗");
  EXPECT_EQ(help, "╚═\"RC\" si OK/\"Esc\" pour arrêter═╝");
  EXPECT_EQ(gridRow, " X X│X│X X X X X X X X X X X X ");  // the box around the start cell
  EXPECT_EQ(titleAttr, 0x13);                             // the title previews cyan on blue
  EXPECT_EQ(diagonalAttr, 0x10);                          // column 1 on row 1: black text on blue
  EXPECT_EQ(ScreenCells(tk), before);
}

TEST_F(ColourChooserTest, TheDiagonalCellGivesBlackText) {
  Keys({"Left", "Left", "Enter"}, 400);  // from cyan (3) to blue (1) on blue
  uint8_t text = 3, background = 1;
  ASSERT_TRUE(ChooseColours(tk, "Menus", text, background));
  EXPECT_EQ(text, 0);
  EXPECT_EQ(background, 1);
}

TEST_F(ColourChooserTest, EscLeavesTheColoursAndMonochromeDoesNotAsk) {
  Keys({"PgDn", "Esc"}, 400);
  uint8_t text = 3, background = 1;
  EXPECT_FALSE(ChooseColours(tk, "Menus", text, background));
  EXPECT_EQ(text, 3);
  EXPECT_EQ(background, 1);
  flags.ColourScreen = 'N';
  const pc::Nanos start = machine.Now();
  EXPECT_FALSE(ChooseColours(tk, "Menus", text, background));
  EXPECT_EQ(machine.Now(), start);
}

TEST_F(ColourChooserTest, CornerKeys) {
  Keys({"PgDn", "Enter"}, 400);
  uint8_t text = 3, background = 1;
  ASSERT_TRUE(ChooseColours(tk, "Menus", text, background));
  EXPECT_EQ(text, 15);
  EXPECT_EQ(background, 8);
}

}  // namespace
}  // namespace ui
