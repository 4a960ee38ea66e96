// The mode switch, the cursor primitives at the page's edges, cell writing rules and blanking.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

// One switch by SetMode and the geometry it must leave. screenColumns is the width asked for,
// which VideoTex and TeleInfo40 follow, while Mixte and TeleInfo80 force 80 columns.
struct ModeCase {
  uint8_t mode;
  uint8_t screenColumns;
  uint8_t biosMode;
  uint8_t lastColumn;
  // 0 when a 40-column page fills the screen, 40 when it shares an 80-column one, and 20 in the
  // 80-column modes.
  uint16_t columnOffset;
  bool scrollMode;
  uint8_t masked;
  // Attribute in the high byte, character in the low one: 0x7046 is 'F' on attribute 0x70.
  uint16_t statusIdle;
};

TEST(ScreenModel, ModeSwitchGeometry) {
  const ModeCase cases[] = {
      {state::kVideoTex, 40, 1, 40, 0, false, 1, 0x7046},
      {state::kVideoTex, 80, 3, 40, 40, false, 1, 0x7046},
      {state::kMixte, 40, 3, 80, 20, true, 0, 0x0746},
      {state::kTeleInfo40, 40, 1, 40, 0, true, 0, 0x7046},
      {state::kTeleInfo40, 80, 3, 40, 40, true, 0, 0x7046},
      {state::kTeleInfo80, 40, 3, 80, 20, true, 0, 0x0746},
  };
  for (const ModeCase& k : cases) {
    TestTerminal tt(state::kVideoTex, k.screenColumns);
    // Set before the switch, since SetMode derives localEcho from the connection at that moment.
    tt.state.connected = true;
    SetMode(tt.terminal, k.mode);
    EXPECT_EQ(pc::bios::GetVideoMode(tt.machine), k.biosMode) << int(k.mode);
    EXPECT_EQ(tt.screen().lastColumn, k.lastColumn) << int(k.mode);
    EXPECT_EQ(tt.state.ColumnOffset, k.columnOffset) << int(k.mode);
    EXPECT_EQ(tt.state.scrollMode, k.scrollMode) << int(k.mode);
    EXPECT_EQ(tt.screen().masked, k.masked) << int(k.mode);
    EXPECT_EQ(tt.screen().statusIdle, k.statusIdle) << int(k.mode);
    EXPECT_FALSE(tt.state.localEcho) << "follows the connection";
    EXPECT_EQ(tt.Cursor().column, 1);
    EXPECT_EQ(tt.Cursor().row, 2);
    const bool videotex = k.mode == state::kVideoTex;
    EXPECT_EQ(tt.hooks.scrollLock, int(videotex)) << int(k.mode);
    EXPECT_EQ(tt.hooks.capsLock, int(videotex)) << int(k.mode);
    EXPECT_EQ(tt.state.keyboardExtended, !videotex) << int(k.mode);
  }
  TestTerminal tt;
  // SetMode returns on its range check before it touches the screen or the hooks.
  SetMode(tt.terminal, 5);
  EXPECT_EQ(tt.state.mode, state::kVideoTex) << "values outside 1..4 are ignored";
}

TEST(ScreenModel, MonochromeAdapterStaysInMode7) {
  pc::Settings settings = pc::Settings::ForTest();
  // The adapter has to be chosen before the machine is made. Equipment bits 4-5 then read 11, and
  // SwitchTextMode takes mode 7 whatever width is asked for; that mode is 80 columns wide, hence
  // the offset of 40 below.
  settings.machine.adapter = pc::Adapter::kMda;
  pc::Machine machine(settings);
  state::TerminalState state;
  testing::RecordingHooks hooks;
  Terminal t(machine, state, hooks.All());
  InitScreenModel(t);
  SetMode(t, state::kVideoTex);
  EXPECT_EQ(pc::bios::GetVideoMode(machine), 7);
  EXPECT_EQ(state.ColumnOffset, 40);
  PutCharacter(t, 'A');
  EXPECT_EQ(ReadCell(t, 1, 2) & 0xFF, 255) << "masked until the mode panel clears it";
}

TEST(ScreenModel, EdgesOfThePage) {
  for (uint8_t columns : {40, 80}) {
    TestTerminal tt(state::kVideoTex, columns);
    // From column 1 of row 2, CursorLeft goes through CursorUp to the page's last column and,
    // without scroll mode, wraps to row 25; CursorRight undoes both steps. On the 80-column screen
    // the edge is still column 40, because lastColumn decides it and not the screen width.
    CursorLeft(tt.terminal);
    EXPECT_EQ(tt.Cursor().column, 40) << int(columns);
    EXPECT_EQ(tt.Cursor().row, 25) << int(columns);
    CursorRight(tt.terminal);
    EXPECT_EQ(tt.Cursor().column, 1);
    EXPECT_EQ(tt.Cursor().row, 2);
  }
  TestTerminal tt;
  SetCursor(tt.terminal, 40, 1);
  // At column 40 this passes on to CursorDown, which returns at once on the status row.
  CursorRight(tt.terminal);
  CursorDown(tt.terminal, 5);
  CursorUp(tt.terminal, 5);
  EXPECT_EQ(tt.Cursor().column, 40) << "nothing moves the cursor off the status row";
  EXPECT_EQ(tt.Cursor().row, 1);
}

TEST(ScreenModel, ScrollingPrimitivesBlankTheRowsTheyBringIn) {
  TestTerminal tt;
  WriteCellAt(tt.terminal, 3, 2, 'a', 0x1E);
  WriteCellAt(tt.terminal, 3, 25, 'z', 0x1E);
  WriteCellAt(tt.terminal, 3, 1, 's', 0x1E);
  ScrollPageDown(tt.terminal);
  EXPECT_EQ(tt.At(3, 3).ch, 'a');
  EXPECT_EQ(tt.At(3, 2), (Cell{255, 7}));
  EXPECT_EQ(tt.At(3, 1).ch, 's') << "the status row never scrolls";
  // Rows 4 to 25 move to rows 2 to 23. Row 23 is blank because the scroll down had already pushed
  // the 'z' of row 25 off the page.
  ScrollPageUp(tt.terminal, 2);
  EXPECT_EQ(tt.At(3, 23).ch, 255);
  EXPECT_EQ(tt.At(3, 24), (Cell{255, 7}));
  EXPECT_EQ(tt.At(3, 25), (Cell{255, 7}));
  // Cut to the 24 rows of the page. Unclipped, the blank fill would start at row -174 and show up
  // in outsideAccesses.
  ScrollPageUp(tt.terminal, 200);
  EXPECT_EQ(tt.At(3, 1).ch, 's');
  EXPECT_EQ(tt.terminal.outsideAccesses, 0u);
}

// On an 80-column screen in a 40-column mode the side panel lives right of the page: scrolling
// moves the page's cells, characters and attributes, and never the panel's.
TEST(ScreenModel, ScrollingMovesThePageAndLeavesThePanel) {
  for (const uint8_t mode : {state::kVideoTex, state::kTeleInfo40}) {
    TestTerminal tt(mode, 80);
    ASSERT_EQ(ScreenWidth(tt.terminal), 80);
    for (int row = 1; row <= kRows; ++row) {
      // Character and attribute both encode the row, so a cell found later tells which row it came
      // from and whether its two bytes moved together.
      WriteCellAt(tt.terminal, 40, row, uint8_t('A' + row), uint8_t(row));
      WriteCellAt(tt.terminal, 41, row, uint8_t('a' + row), 0x5F);
    }
    ScrollPageUp(tt.terminal, 3);
    // Scrolling up by 3 brings row 5 to row 2 and row 25 to row 22, leaving 23 to 25 blank. The
    // scroll down by one then puts the old row 5 on row 3 and a blank row on 24.
    EXPECT_EQ(tt.At(40, 2), (Cell{'A' + 5, 5})) << int(mode);
    EXPECT_EQ(tt.At(40, 22), (Cell{'A' + 25, 25})) << int(mode);
    EXPECT_EQ(tt.At(40, 23), (Cell{255, 7})) << int(mode);
    ScrollPageDown(tt.terminal);
    EXPECT_EQ(tt.At(40, 2), (Cell{255, 7})) << int(mode);
    EXPECT_EQ(tt.At(40, 3), (Cell{'A' + 5, 5})) << int(mode);
    EXPECT_EQ(tt.At(40, 24), (Cell{255, 7})) << int(mode);
    for (int row = 1; row <= kRows; ++row) {
      EXPECT_EQ(tt.At(41, row), (Cell{uint8_t('a' + row), 0x5F}))
          << "panel row " << row << ", " << int(mode);
    }
    EXPECT_EQ(tt.At(40, 1), (Cell{'A' + 1, 1})) << "the status row stays, " << int(mode);
  }
}

TEST(ScreenModel, WriteCellRules) {
  TestTerminal tt;
  tt.screen().attribute = 0x1E;
  SetCursor(tt.terminal, 2, 5);
  tt.screen().masked = 1;
  WriteCell(tt.terminal, 'a');
  EXPECT_EQ(tt.At(2, 5), (Cell{255, 0x1E})) << "masked";
  // Masking is lifted first, so that the blank expected next can come only from the rule for '_'
  // on the status row.
  tt.screen().masked = 0;
  SetCursor(tt.terminal, 2, 1);
  WriteCell(tt.terminal, '_');
  EXPECT_EQ(tt.At(2, 1), (Cell{255, 7})) << "'_' is not shown on the status row";

  TestTerminal mono;
  mono.state.ColourScreen = 'N';
  mono.screen().attribute = 0x1E;
  WriteCell(mono.terminal, 'a');
  EXPECT_EQ(mono.At(1, 2), (Cell{'a', 7}));

  TestTerminal mixte(state::kMixte);
  mixte.screen().attribute = 0x1E;
  // Column 80 can be reached because Mixte has 80 columns; SetCursor would clip it to 40 on a
  // narrower screen.
  SetCursor(mixte.terminal, 80, 1);
  WriteCell(mixte.terminal, 'a');
  EXPECT_EQ(mixte.At(80, 1), (Cell{'a', 7})) << "plain status row in the 80-column modes";
}

TEST(ScreenModel, TakeBackgroundReadsTheCellUnderTheCursor) {
  TestTerminal tt;
  WriteCellAt(tt.terminal, 5, 4, 'x', 0x52);
  SetCursor(tt.terminal, 5, 4);
  TakeBackground(tt.terminal);
  // The background is bits 4 to 6 of the attribute: 0x52 gives 5. The same attribute in column 1
  // must give 0, as TakeBackground does not read the cell there.
  EXPECT_EQ(tt.screen().background, 5);
  EXPECT_EQ(tt.screen().mosaicBackground, 5);
  WriteCellAt(tt.terminal, 1, 4, 'x', 0x52);
  SetCursor(tt.terminal, 1, 4);
  TakeBackground(tt.terminal);
  EXPECT_EQ(tt.screen().background, 0) << "column 1 starts black";
}

TEST(ScreenModel, BlankingRoundTrip) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1b"
      "Bhello");
  // The console attribute and the cursor shape get recognisable values, since BlankScreen
  // overwrites both with its own and only the save can bring these back.
  tt.machine.console().textAttr = 0x1F;
  pc::bios::SetCursorShape(tt.machine, 5, 7);
  BlankScreen(tt.terminal);
  EXPECT_TRUE(tt.screen().blanked);
  for (int column = 1; column <= 40; ++column) EXPECT_EQ(tt.Shown(column, 2), (Cell{' ', 7}));
  EXPECT_EQ(tt.ShownCursor().column, 1);
  EXPECT_EQ(tt.ShownCursor().row, 1);
  EXPECT_EQ(tt.machine.console().textAttr, 0);
  UnblankScreen(tt.terminal);
  EXPECT_FALSE(tt.screen().blanked);
  EXPECT_EQ(tt.At(1, 2), (Cell{'h', 0x02}));
  // The cell after the five letters still holds the blank of the form feed, 255 on 7, and not the
  // space shown while blanked.
  EXPECT_EQ(tt.At(6, 2), (Cell{255, 7}));
  EXPECT_EQ(tt.Cursor().column, 6);
  EXPECT_EQ(tt.machine.console().textAttr, 0x1F);
  const pc::bios::CursorInfo shape = pc::bios::GetCursor(tt.machine);
  EXPECT_EQ(shape.start, 5);
  EXPECT_EQ(shape.end, 7);
}

// What is decoded while the screen is blanked is drawn unseen: the screen stays blank, with its
// cursor in the corner, and once given back it shows the page as the bytes left it.
struct BlankedDrawingCase {
  const char* name;
  // Whether a line feed on row 25 scrolls the page or wraps to row 2.
  bool scrollMode;
  int startRow;           // where the cursor stands when the screen blanks
  const char* before;     // decoded before blanking
  const char* meanwhile;  // decoded while blanked
  int row;                // a row of the page afterwards
  const char* rowText;    // its first characters
  int otherRow;           // another row, and what it holds
  const char* otherText;
  CursorPosition cursor;  // where the page left the cursor
};

TEST(ScreenModel, WhatIsDrawnWhileBlankedShowsOnceGivenBack) {
  // In the last case 1F 42 41 leads to row 3, not 2: position bytes count from the status row,
  // 0x40, which is row 1 here. Deleting that line moves "next" up from row 4.
  const BlankedDrawingCase cases[] = {
      {"text goes on", false, 2, "hello", " world", 2, "hello world", 3, "   ", {12, 2}},
      {"a new page", false, 2, "old page", "\x0cnew", 2, "new     ", 3, "   ", {4, 2}},
      {"a scroll at the bottom", true, 25, "last", "\r\nnext", 24, "last", 25, "next", {5, 25}},
      {"a line deleted",
       false,
       3,
       "gone\r\nnext\x1f\x42\x41",
       "\x1b[M",
       3,
       "next",
       4,
       "    ",
       {1, 3}},
  };
  for (const BlankedDrawingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestTerminal tt;
    tt.state.scrollMode = c.scrollMode;
    SetCursor(tt.terminal, 1, c.startRow);
    tt.Feed(c.before);
    SetCursorSize(tt.terminal, 5);
    BlankScreen(tt.terminal);
    tt.Feed(c.meanwhile);
    SetCursorSize(tt.terminal, 2);
    const int width = tt.machine.ScreenColumns();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= width; ++column) {
        ASSERT_EQ(tt.Shown(column, row), (Cell{' ', 7})) << column << "," << row;
      }
    }
    EXPECT_EQ(tt.ShownCursor().column, 1);
    EXPECT_EQ(tt.ShownCursor().row, 1);
    EXPECT_EQ(pc::bios::GetCursor(tt.machine).start, 0) << "the cursor shape waits too";

    UnblankScreen(tt.terminal);
    // Only the start of the row is compared, as long as the expected text, so the case need not
    // spell out the rest.
    EXPECT_EQ(tt.Row(c.row, width).substr(0, strlen(c.rowText)), c.rowText);
    EXPECT_EQ(tt.Row(c.otherRow, width).substr(0, strlen(c.otherText)), c.otherText);
    EXPECT_EQ(tt.Shown(1, c.row), tt.At(1, c.row)) << "the page is on the screen itself";
    EXPECT_EQ(tt.ShownCursor().column, c.cursor.column);
    EXPECT_EQ(tt.ShownCursor().row, c.cursor.row);
    EXPECT_EQ(pc::bios::GetCursor(tt.machine).start, 2);
  }
}

// A mode switch while blanked makes a new page behind the blank screen.
TEST(ScreenModel, ModeSwitchKeepsTheScreenBlanked) {
  TestTerminal tt;
  tt.Feed("hello");
  BlankScreen(tt.terminal);
  // SetMode unblanks first and blanks again at its end, so the save is taken anew from the
  // 80-column page. A save kept across the switch would hold the old mode and width.
  SetMode(tt.terminal, state::kMixte);
  EXPECT_TRUE(tt.screen().blanked);
  EXPECT_EQ(tt.machine.ScreenColumns(), 80);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(tt.Shown(column, 2), (Cell{' ', 7}));
  // Lands in the save, through screenMemory, so the machine's screen must stay blank until
  // UnblankScreen copies the page back.
  WriteCellAt(tt.terminal, 3, 2, 'm', 0x07);
  EXPECT_EQ(tt.Shown(3, 2), (Cell{' ', 7}));
  UnblankScreen(tt.terminal);
  EXPECT_EQ(tt.Shown(3, 2), (Cell{'m', 7}));
  EXPECT_NE(tt.Shown(1, 2).ch, 'h') << "the page of the new mode, not the old one";
}

}  // namespace
}  // namespace videotex
