// The labelled input box on the screen: drawing, typing, cancelling and mouse endings.
#include <gtest/gtest.h>

#include "ui/line_editor.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using testing::AttrAt;
using testing::FillScreen;
using testing::RowText;
using testing::ScreenCells;

class AskTextTest : public testing::ToolkitTest {
 protected:
  void SnapshotAt(uint32_t afterMs, int row, int firstColumn, int lastColumn) {
    At(afterMs, [=, this] { shot_.push_back(RowText(tk, row, firstColumn, lastColumn)); });
  }
  std::vector<std::string> shot_;
};

TEST_F(AskTextTest, TheBoxShowsLabelFieldAndKeysAndComesOffAgain) {
  Use40Columns();
  FillScreen(tk);
  const std::vector<uint16_t> before = ScreenCells(tk);
  std::string text = "INIT.CNF";
  SnapshotAt(50, 4, 3, 37);
  SnapshotAt(50, 5, 3, 37);
  SnapshotAt(50, 6, 3, 37);
  At(50, [this] {
    // Label in the Menus colours, field (after the label and a free cell) in white on the
    // Menus text colour, cyan.
    EXPECT_EQ(AttrAt(tk, 4, 5), 0x13);
    EXPECT_EQ(AttrAt(tk, 13, 5), 0x3F);
  });
  Keys({"Enter"}, 200);
  EXPECT_TRUE(AskText(tk, "Config: ", 3, 4, 1, false, 80, text));
  EXPECT_EQ(text, "INIT.CNF");
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[0], "┌─────────────────────────────────┐");
  EXPECT_EQ(shot_[1], "│Config:  INIT.CNF                │");
  EXPECT_EQ(shot_[2], "└───Esc=abandonner|RC=confirmer───┘");
  EXPECT_EQ(ScreenCells(tk), before);
}

TEST_F(AskTextTest, TypingReplacesAndSpacesAreDropped) {
  Use40Columns();
  std::string text = "ANCIEN";
  Type("a b", 100);
  Keys({"Enter"}, 500);
  EXPECT_TRUE(AskText(tk, "Nom: ", 3, 10, 1, false, 80, text));
  EXPECT_EQ(text, "AB");
}

TEST_F(AskTextTest, EscLeavesTheTextAlone) {
  Use40Columns();
  std::string text = "ANCIEN";
  Type("xyz", 100);
  Keys({"Esc"}, 500);
  EXPECT_FALSE(AskText(tk, "Nom: ", 3, 10, 1, false, 80, text));
  EXPECT_EQ(text, "ANCIEN");
  EXPECT_TRUE(flags.EscapePressed);
}

TEST_F(AskTextTest, ALongTextScrollsWithItsMarks) {
  Use40Columns();
  std::string text(40, 'A');
  text += "Z";
  // Field of 29 - 6 = 23 cells at column 3 + 6 + 2 = 11, so the marks are at 9 (over the
  // label's last character) and 34.
  SnapshotAt(50, 11, 9, 34);
  Keys({"End"}, 100);
  SnapshotAt(300, 11, 9, 34);
  Keys({"Home"}, 400);
  SnapshotAt(500, 11, 9, 34);
  Keys({"Esc"}, 600);
  AskText(tk, "Label:", 3, 10, 1, false, 80, text);
  ASSERT_EQ(shot_.size(), 3u);
  EXPECT_EQ(shot_[0], ": " + std::string(23, 'A') + "►");
  EXPECT_EQ(shot_[1], "◄ " + std::string(21, 'A') + "Z  ");
  // Scrolled back, the label has its last character again.
  EXPECT_EQ(shot_[2], ": " + std::string(23, 'A') + "►");
}

TEST_F(AskTextTest, ClicksOnTheFieldTheConfirmationOrElsewhere) {
  ASSERT_TRUE(MouseInit(tk));  // 80 columns, offset 40
  struct Case {
    int column, row;  // 40-column coordinates of the click
    int clickMode;
    bool confirmed;
    const char* result;
  };
  const Case kCases[] = {
      {15, 11, 0, true, "*"},        // the field row: choose from a list
      {25, 12, 0, true, "NOUVEAU"},  // "RC=confirmer"
      {10, 12, 0, false, "ANCIEN"},  // "Esc=abandonner"
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.column);
    std::string text = "ANCIEN";
    Type("nouveau", 100);
    ClickAt(1500, 40 + c.column, c.row);
    EXPECT_EQ(AskText(tk, "Nom: ", 3, 10, c.clickMode, false, 80, text), c.confirmed);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(flags.EscapePressed, !c.confirmed);
    machine.Delay(500);
  }
}

TEST_F(AskTextTest, ReadNumberEditsFourDigits) {
  Use40Columns();
  pc::bios::SetCursorPosition(machine, 9, 19);
  Type("12a3", 100);
  Keys({"Enter"}, 600);
  const std::optional<double> n = ReadNumber(tk, 4);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, 123);
  Keys({"Enter"}, 100);
  EXPECT_FALSE(ReadNumber(tk, 4).has_value());
  EXPECT_TRUE(flags.EscapePressed);  // nothing typed is no number
}

TEST_F(AskTextTest, AnInterruptionEndsTheEditorWithoutChange) {
  Use40Columns();
  std::string text = "ANCIEN";
  bool byteWaiting = false;
  tk.options.serialByteWaiting = [&] { return byteWaiting; };
  flags.MinitelPriority = true;
  Type("xy", 100);
  At(1000, [&] { byteWaiting = true; });
  EXPECT_FALSE(AskText(tk, "Nom: ", 3, 10, 1, false, 80, text));
  EXPECT_EQ(text, "ANCIEN");
  EXPECT_TRUE(flags.Interrupted);
}

}  // namespace
}  // namespace ui
