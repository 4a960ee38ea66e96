// The CSI sequences: cursor moves, erasing, rows and characters, and their bounds.
#include <gtest/gtest.h>

#include <string>

#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

// Feeds CSI sequences to a terminal and compares the resulting cursor, cells and decoder state
// with what is expected. Screen rows count from 1: row 1 is the status row and rows 2 to 25 are
// the page, so a row number in the stream comes out one higher here. Cursor moves run from a
// table, while the erase, insert and delete tests share a fixture that fills the screen first, so
// that a cell cleared by mistake shows. The last tests cover the status row, where other bytes end
// a sequence, and the mode switches.
struct MoveCase {
  const char* stream;  // after a form feed and US to (10, 10)
  int column, row;
};

// Moves are clamped, not wrapped: columns to 1..40, rows to 2..25. A missing count moves one step,
// an explicit 0 none. For H a missing or zero number counts as 1, so 5;7H lands on column 7 of
// screen row 6 and ;12H on column 12 of row 2.
TEST(Csi, CursorMovesStayInThePage) {
  const MoveCase cases[] = {
      {"\x1b[5A", 10, 5},   {"\x1b[A", 10, 9},          {"\x1b[99A", 10, 2},
      {"\x1b[3B", 10, 13},  {"\x1b[99B", 10, 25},       {"\x1b[4C", 14, 10},
      {"\x1b[99C", 40, 10}, {"\x1b[4D", 6, 10},         {"\x1b[99D", 1, 10},
      {"\x1b[1;1H", 1, 2},  {"\x1b[H", 1, 2},           {"\x1b[5;7H", 7, 6},
      {"\x1b[0;0H", 1, 2},  {"\x1b[24;40H", 40, 25},    {"\x1b[99;99H", 40, 25},
      {"\x1b[;12H", 12, 2}, {"\x1b[123456789A", 10, 2}, {"\x1b[0A", 10, 10},
  };
  for (const MoveCase& k : cases) {
    TestTerminal tt;
    // 0x49 - 0x40 is page row 9, thus screen row 10; 0x4A - 0x40 is column 10.
    tt.Feed(std::string("\x0c\x1f\x49\x4a") + k.stream);
    // The + 1 skips the ESC, so the failure message starts at the '['.
    EXPECT_EQ(tt.Cursor().column, k.column) << k.stream + 1;
    EXPECT_EQ(tt.Cursor().row, k.row) << k.stream + 1;
    EXPECT_TRUE(tt.screen().pendingSequence.empty()) << k.stream + 1;
  }
}

TEST(Csi, CursorMovesTakeTheBackgroundUnderTheCursor) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1b"
      "T abc\x1b[2D");
  EXPECT_EQ(tt.screen().background, 1);
  // H returns to the cell where the delimiter space was written with background 1, yet at column 1
  // the background in effect becomes 0.
  tt.Feed("\x1b[H");
  EXPECT_EQ(tt.screen().background, 0);
}

class CsiErase : public ::testing::Test {
 protected:
  // Every cell holds 'x' on 0x1E; the cursor is at column 5 of row 6.
  void SetUp() override {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 40; ++column) WriteCellAt(tt.terminal, column, row, 'x', 0x1E);
    }
    SetCursor(tt.terminal, 5, 6);
  }
  // Erasing leaves 255 with attribute 7. Inserting and deleting leave a space instead, so those
  // tests compare with Cell{' ', 7} and cannot use Blank.
  bool Blank(int column, int row) { return tt.At(column, row) == Cell{255, 7}; }
  TestTerminal tt;
};

TEST_F(CsiErase, ToTheEndOfThePage) {
  tt.Feed("\x1b[J");
  EXPECT_FALSE(Blank(4, 6));
  EXPECT_TRUE(Blank(5, 6));
  EXPECT_TRUE(Blank(40, 25));
  EXPECT_FALSE(Blank(40, 5));
  EXPECT_EQ(tt.Cursor().column, 5);
  EXPECT_EQ(tt.screen().attribute, 7);
}

// The erased part includes the cursor's own cell, as it does for the plain J.
TEST_F(CsiErase, FromThePageStart) {
  tt.Feed("\x1b[1J");
  EXPECT_TRUE(Blank(1, 2));
  EXPECT_TRUE(Blank(5, 6));
  EXPECT_FALSE(Blank(6, 6));
  EXPECT_EQ(tt.At(1, 1).ch, 'x') << "the status row is not part of the page";
}

// Unlike 1J, 2J also blanks the status row.
TEST_F(CsiErase, WholeScreenKeepsTheCursor) {
  tt.Feed("\x1b[2J");
  EXPECT_TRUE(Blank(1, 1));
  EXPECT_TRUE(Blank(40, 25));
  EXPECT_EQ(tt.Cursor().column, 5);
  EXPECT_EQ(tt.Cursor().row, 6);
}

TEST_F(CsiErase, RowParts) {
  tt.Feed("\x1b[K");
  EXPECT_FALSE(Blank(4, 6));
  EXPECT_TRUE(Blank(5, 6));
  EXPECT_TRUE(Blank(40, 6));
  EXPECT_FALSE(Blank(1, 7));
  tt.Feed("\x1b[1K");
  EXPECT_TRUE(Blank(1, 6));
  // Row 6 is already blank from end to end after K and 1K, so 2K needs a row that is still filled.
  SetCursor(tt.terminal, 5, 8);
  tt.Feed("\x1b[2K");
  EXPECT_TRUE(Blank(1, 8));
  EXPECT_TRUE(Blank(40, 8));
  EXPECT_FALSE(Blank(1, 9));
}

// Two rows inserted at row 6 push 'A' down to row 8 and the old rows 24 and 25, with the 'Z', off
// the page. Deleting two then brings 'A' back to row 6.
TEST_F(CsiErase, InsertAndDeleteRows) {
  WriteCellAt(tt.terminal, 1, 6, 'A', 0x1E);
  WriteCellAt(tt.terminal, 1, 25, 'Z', 0x1E);
  tt.Feed("\x1b[2L");
  EXPECT_EQ(tt.At(1, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(1, 7), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(1, 8).ch, 'A');
  EXPECT_EQ(tt.At(1, 25).ch, 'x') << "the bottom rows are lost";
  EXPECT_EQ(tt.At(1, 5).ch, 'x');
  EXPECT_EQ(tt.Cursor().column, 1);
  tt.Feed("\x1b[2M");
  EXPECT_EQ(tt.At(1, 6).ch, 'A');
  EXPECT_EQ(tt.At(1, 25), (Cell{' ', 7}));
  tt.Feed("\x1b[99M");  // more rows than there are below: they all go, nothing else moves
  EXPECT_EQ(tt.At(1, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(1, 25), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(1, 5).ch, 'x');
  EXPECT_EQ(tt.At(1, 1).ch, 'x');
}

TEST_F(CsiErase, InsertAndDeleteCharacters) {
  WriteCellAt(tt.terminal, 5, 6, 'A', 0x1E);
  WriteCellAt(tt.terminal, 6, 6, 'B', 0x1E);
  WriteCellAt(tt.terminal, 40, 6, 'Z', 0x1E);
  // Columns 5 and 6 go, so 'Z' moves from 40 to 38; the three cells inserted next would put it at
  // 41, past the row's end.
  tt.Feed("\x1b[2P");
  EXPECT_EQ(tt.At(5, 6).ch, 'x');
  EXPECT_EQ(tt.At(38, 6).ch, 'Z');
  EXPECT_EQ(tt.At(39, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(40, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(1, 7).ch, 'x') << "the next row does not move";
  tt.Feed("\x1b[3@");
  EXPECT_EQ(tt.At(5, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(7, 6), (Cell{' ', 7}));
  EXPECT_EQ(tt.At(8, 6).ch, 'x');
  EXPECT_EQ(tt.At(40, 6).ch, 'x') << "the row's last cells fell off";
  EXPECT_FALSE(tt.state.insertMode);
  EXPECT_EQ(tt.screen().attribute, 7);
  SetCursor(tt.terminal, 39, 9);
  tt.Feed("\x1b[99@\x1b[99P");  // bounded by the room left on the row
  EXPECT_EQ(tt.At(1, 10).ch, 'x');
  EXPECT_EQ(tt.At(38, 9).ch, 'x');
  EXPECT_EQ(tt.terminal.outsideAccesses, 0u);
}

TEST(Csi, InsertModeShiftsTheRow) {
  TestTerminal tt;
  tt.Feed(
      "\x0c"
      "abcd\x0d\x1b[4hX");
  EXPECT_EQ(tt.Row(2).substr(0, 6), "Xabcd ");
  // With insert mode off again, Y overwrites the 'a' at column 2 instead of pushing it right.
  tt.Feed("\x1b[4lY");
  EXPECT_EQ(tt.Row(2).substr(0, 6), "XYbcd ");
}

TEST(Csi, OnTheStatusRowTheFinalsEndWithoutEffect) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1f\x40\x45"
      "\x1b[5B"
      "q");
  EXPECT_EQ(tt.Cursor().row, 1);
  EXPECT_EQ(tt.At(5, 1).ch, 'q') << "5 was held, B ended the sequence";
  tt.Feed("\x1b[2J");  // ends at '2': the J is shown
  EXPECT_EQ(tt.At(6, 1).ch, 'J');
}

TEST(Csi, OnTheStatusRowOnlyTheListedBytesEndTheSequence) {
  // Some bytes end it there that are no final elsewhere ('2', 'I', 'j', 'k'), and 'P', a final
  // elsewhere, is held there like any parameter byte.
  const struct {
    char byte;
    bool ends;
  } cases[] = {{'2', true},  {'@', true},  {'D', true},  {'I', true},  {'M', true},
               {'j', true},  {'k', true},  {'m', true},  {'z', true},  {'{', true},
               {'P', false}, {'E', false}, {'G', false}, {'N', false}, {'n', false},
               {'1', false}, {';', false}, {'?', false}, {'g', false}, {'|', false}};
  for (const auto& k : cases) {
    TestTerminal tt;
    tt.Feed(std::string("\x0c\x1f\x40\x41\x1b[") + k.byte + "q");
    // When the byte is held, the 'q' after it is swallowed too, so the cell stays blank and the
    // sequence stays open.
    EXPECT_EQ(tt.At(1, 1).ch, k.ends ? 'q' : 255) << k.byte;
    EXPECT_EQ(tt.screen().pendingSequence.empty(), k.ends) << k.byte;
  }
}

TEST(Csi, ModeSequences) {
  TestTerminal tt;
  tt.Feed("\x1b[?z");
  EXPECT_EQ(tt.state.mode, state::kTeleInfo80);
  EXPECT_EQ(tt.screen().lastColumn, 80);
  // In TeleInfo the page's sequences reach HandleCsi through the TeleInfo decoder.
  for (char c : std::string("\x1b[?{")) DecodeVideotex(tt.terminal, uint8_t(c));
  EXPECT_EQ(tt.state.mode, state::kVideoTex);
  tt.Feed("A");
  EXPECT_EQ(tt.At(1, 2).ch, 'A') << "back in VideoTex unmasked, before any form feed";
  tt.Feed("\x1b[z");
  EXPECT_EQ(tt.state.mode, state::kVideoTex) << "z without ? does nothing";
}

}  // namespace
}  // namespace videotex
