#include "ui/screen.h"

#include <gtest/gtest.h>

#include "platform/devices/console.h"
#include "ui/frame.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using testing::AttrAt;
using testing::FillScreen;
using testing::RowText;
using testing::ScreenCells;

class ScreenTest : public testing::ToolkitTest {};

TEST_F(ScreenTest, SavedAreasComeBackAsTheyWere) {
  FillScreen(tk);
  flags.ColumnOffset = 40;
  const std::vector<uint16_t> before = ScreenCells(tk);
  const std::vector<uint16_t> saved = SaveArea(tk, 10, 5, 20, 8, false);
  ASSERT_EQ(saved.size(), 11u * 4);
  // Shifted: the first saved cell is screen column 51 (1-based) of row 6.
  EXPECT_EQ(saved[0], CellAt(tk, 51, 6));
  for (int row = 1; row <= 25; ++row) PutText(tk, 1, row, std::string(80, '#'));
  RestoreArea(tk, saved, 10, 5, 20, 8, false);
  EXPECT_EQ(CellAt(tk, 51, 6), before[5 * 80 + 50]);
  for (int row = 6; row <= 9; ++row) {
    for (int column = 51; column <= 61; ++column) {
      EXPECT_EQ(CellAt(tk, column, row), before[(row - 1) * 80 + column - 1]);
    }
  }
  EXPECT_EQ(RowText(tk, 6, 50, 50), "#");  // outside the rectangle nothing came back
}

TEST_F(ScreenTest, AreasAreClampedToTheScreen) {
  EXPECT_EQ(SaveArea(tk, 70, 23, 100, 30, true).size(), 10u * 2);
  Use40Columns();
  EXPECT_EQ(SaveArea(tk, 30, 0, 60, 0, true).size(), 10u);
  EXPECT_TRUE(SaveArea(tk, 5, 0, 4, 0, true).empty());
  // A buffer shorter than the rectangle restores only what it holds.
  FillScreen(tk);
  const uint16_t untouched = CellAt(tk, 3, 1);
  RestoreArea(tk, {0x0741, 0x0742}, 0, 0, 9, 0, true);
  EXPECT_EQ(RowText(tk, 1, 1, 2), "AB");
  EXPECT_EQ(CellAt(tk, 3, 1), untouched);
}

TEST_F(ScreenTest, TextOnTheLastCellDoesNotScroll) {
  FillScreen(tk);
  const std::string firstRow = RowText(tk, 1);
  machine.console().textAttr = 0x1F;
  PutText(tk, 75, 25, "ABCDEFGH");  // cut at the screen edge
  EXPECT_EQ(RowText(tk, 25, 75, 80), "ABCDEF");
  EXPECT_EQ(AttrAt(tk, 80, 25), 0x1F);
  EXPECT_EQ(RowText(tk, 1), firstRow);
  // Control bytes are glyphs, not cursor moves.
  PutText(tk, 1, 10, "A\rB\nC");
  EXPECT_EQ(RowText(tk, 10, 1, 5), "A♪B◙C");
}

TEST_F(ScreenTest, DoubleFrameIn40Columns) {
  Use40Columns();
  machine.console().textAttr = 0x1E;
  DrawFrame(tk, 2, 2, 8, 4, kDoubleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 2, 1, 9), " ╔═════╗ ");
  EXPECT_EQ(RowText(tk, 3, 1, 9), " ║     ║ ");
  EXPECT_EQ(RowText(tk, 4, 1, 9), " ╚═════╝ ");
  for (int column = 2; column <= 8; ++column) EXPECT_EQ(AttrAt(tk, column, 3), 0x1E);
}

TEST_F(ScreenTest, AFrameEndingOnTheLastCellDoesNotScroll) {
  for (int width : {80, 40}) {
    SCOPED_TRACE(width);
    if (width == 40) Use40Columns();
    FillScreen(tk);
    const std::string firstRow = RowText(tk, 1);
    DrawFrame(tk, 1, 23, width, 25, kSingleFrame, Placement::kAbsolute);
    EXPECT_EQ(RowText(tk, 1), firstRow);
    EXPECT_EQ(RowText(tk, 25, width - 1, width), "─┘");
    EXPECT_EQ(RowText(tk, 23, 1, 2), "┌─");
  }
}

TEST_F(ScreenTest, ShiftedFramesMoveOnlyOn80Columns) {
  flags.ColumnOffset = 20;
  DrawFrame(tk, 1, 1, 10, 3, kSingleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 1, 21, 30), "┌────────┐");
  DrawFrame(tk, 1, 5, 10, 7, kSingleFrame, Placement::kAbsolute);
  EXPECT_EQ(RowText(tk, 5, 1, 10), "┌────────┐");
  // A shifted frame past the right edge is cut there, never written beyond the screen.
  DrawFrame(tk, 50, 10, 80, 12, kSingleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 10, 70, 70), "┌");
  EXPECT_EQ(RowText(tk, 12, 80, 80), "┘");
  EXPECT_EQ(RowText(tk, 13, 1, 1), " ");
}

TEST_F(ScreenTest, ClearFramesDecidesWhetherTheInsideIsCleared) {
  Use40Columns();
  FillScreen(tk);
  flags.ClearFrames = false;
  const std::string inside = RowText(tk, 6, 3, 7);
  DrawFrame(tk, 2, 5, 8, 7, kSingleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 6, 3, 7), inside);
  flags.ClearFrames = true;
  DrawFrame(tk, 2, 5, 8, 7, kSingleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 6, 2, 8), "│     │");
}

TEST_F(ScreenTest, ExplodingFramesGrowFromTheCentreWithARisingClick) {
  Use40Columns();
  flags.ExplodingFrames = true;
  flags.ClearFrames = false;
  OpenFrame(tk, 5, 5, 15, 9, kDoubleFrame, Placement::kShifted);
  EXPECT_EQ(RowText(tk, 5, 5, 15), "╔═════════╗");
  EXPECT_EQ(RowText(tk, 7, 5, 15), "║         ║");
  EXPECT_EQ(RowText(tk, 9, 5, 15), "╚═════════╝");
  const auto& tones = machine.speaker().tones();
  ASSERT_EQ(tones.size(), 5u);  // the columns need five steps from the centre
  for (size_t k = 0; k < tones.size(); ++k) EXPECT_NEAR(tones[k].hertz, 710 + 10 * k, 2);
  EXPECT_FALSE(flags.ClearFrames);  // the setting comes back
}

TEST_F(ScreenTest, CursorShapeAndSize) {
  SetCursorSize(tk, 7);
  CursorShape s = GetCursorShape(tk);
  EXPECT_GT(s.start, s.end);  // hidden
  SetCursorSize(tk, 3);
  s = GetCursorShape(tk);
  EXPECT_EQ(s.start, 3);
  EXPECT_EQ(s.end, 7);
  SetCursorShape(tk, 0x36, 0x17);
  s = GetCursorShape(tk);
  EXPECT_EQ(s.start, 6);
  EXPECT_EQ(s.end, 7);
}

TEST_F(ScreenTest, ClearTerminalScreenBlanksTheTerminalColumnsOnly) {
  FillScreen(tk);
  flags.ModePanelShown = true;
  const uint16_t panel = CellAt(tk, 41, 3);
  ClearTerminalScreen(tk, 40, false);
  EXPECT_TRUE(flags.ModePanelShown);  // not while another program has the screen
  ClearTerminalScreen(tk, 40);
  EXPECT_EQ(CellAt(tk, 1, 1), 0x07FF);
  EXPECT_EQ(CellAt(tk, 40, 25), 0x07FF);
  EXPECT_EQ(CellAt(tk, 41, 3), panel);
  EXPECT_FALSE(flags.ModePanelShown);
}

TEST_F(ScreenTest, ClearFieldAndGotoShifted) {
  flags.ColumnOffset = 40;
  FillScreen(tk);
  machine.console().textAttr = 0x70;
  ClearField(tk, 5, 3, 4);
  EXPECT_EQ(RowText(tk, 3, 45, 49), "     ");
  EXPECT_EQ(AttrAt(tk, 49, 3), 0x70);
  const pc::bios::CursorInfo c = pc::bios::GetCursor(machine);
  EXPECT_EQ(c.column, 44);
  EXPECT_EQ(c.row, 2);
}

}  // namespace
}  // namespace ui
