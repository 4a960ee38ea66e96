// The Minitel's status reports (SEP), the protocol sequences, the cursor-position reply, and
// what bytes fed again from the page-replay buffer may and may not do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

// These tests feed byte streams to a TestTerminal and then read three things: the decoder's state,
// the screen cells, and the hooks, which record what reaches beyond the screen, such as replies to
// the line, error messages and ended connections. Order within a stream matters, because one
// sequence can arm what the next one does: SEP Y announces a change of the connection and SEP S
// carries it out. Clearing captureFeed makes the same bytes count as a replay. Page text starts on
// row 2, below the status row, and a cleared cell reads as code 255 with attribute 7.
const std::string kSep = "\x13";

TEST(Signals, AnnouncedConnectionStartsAndEnds) {
  TestTerminal tt;
  tt.Feed(
      "\x0c"
      "old page");
  tt.Feed(kSep + "Y");
  EXPECT_TRUE(tt.state.connectionPending);
  EXPECT_FALSE(tt.state.connected);
  tt.Feed(kSep + "S");
  EXPECT_TRUE(tt.state.connected);
  EXPECT_FALSE(tt.state.connectionPending);
  EXPECT_FALSE(tt.state.localEcho);
  EXPECT_EQ(tt.hooks.chronometerZeroed, 1);
  EXPECT_EQ(tt.At(1, 2), (Cell{255, 7})) << "the screen is cleared";
  EXPECT_EQ(tt.hooks.endConnections, 0);

  // With a connection up the same pair works the other way: SEP Y arms the change and SEP S ends
  // the connection, which gives local echo back and counts as one end.
  tt.Feed(kSep + "Y" + kSep + "S");
  EXPECT_FALSE(tt.state.connected);
  EXPECT_TRUE(tt.state.localEcho);
  EXPECT_EQ(tt.hooks.endConnections, 1);
}

TEST(Signals, SecondAnnouncementIsARefusal) {
  TestTerminal tt;
  tt.Feed(kSep + "Y" + kSep + "Y");
  EXPECT_FALSE(tt.state.connected);
  EXPECT_FALSE(tt.state.connectionPending);
  ASSERT_EQ(tt.hooks.errors.size(), 1u);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x82e" would
  // be read as one escape, not as the accented letter and a plain e.
  EXPECT_EQ(tt.hooks.errors[0],
            "Mise en CONNEXION refus\x82"
            "e");
  EXPECT_EQ(tt.hooks.endConnections, 0) << "nothing was up, nothing is billed";
}

TEST(Signals, StatusWithoutAnnouncementNeverBillsNorRestartsTheChronometer) {
  TestTerminal tt;
  tt.Feed(kSep + "S");
  EXPECT_FALSE(tt.state.connected);
  EXPECT_EQ(tt.hooks.endConnections, 0) << "no connection was up";
  EXPECT_TRUE(tt.state.localEcho);

  tt.Feed(kSep + "Y" + kSep + "S");
  ASSERT_TRUE(tt.state.connected);
  tt.Feed(
      "\x0c"
      "page");
  // This SEP S has no announcement before it and finds a connection up. It must not toggle the
  // connection as an announced one would, yet it still clears the screen.
  tt.Feed(kSep + "S");
  EXPECT_TRUE(tt.state.connected);
  EXPECT_EQ(tt.hooks.chronometerZeroed, 1) << "the running connection keeps its time";
  EXPECT_EQ(tt.At(1, 2), (Cell{255, 7})) << "the screen clear stays";
  EXPECT_FALSE(tt.state.localEcho);
}

TEST(Signals, EveryEndOfAConnectionIsBilled) {
  // SEP C and SEP T (the Minitel's own disconnections) and a refused second announcement.
  const std::vector<std::string> endings = {kSep + "C", kSep + "T", kSep + "Y" + kSep + "Y"};
  for (const std::string& ending : endings) {
    TestTerminal tt;
    tt.Feed(kSep + "Y" + kSep + "S");
    ASSERT_TRUE(tt.state.connected);
    tt.Feed(ending);
    EXPECT_FALSE(tt.state.connected) << ending;
    EXPECT_TRUE(tt.state.localEcho) << ending;
    EXPECT_EQ(tt.hooks.endConnections, 1) << ending;
    // A further SEP C finds nothing to end, so the count must stay at 1.
    tt.Feed(kSep + "C");
    EXPECT_EQ(tt.hooks.endConnections, 1) << "already down: " << ending;
  }
}

TEST(Signals, CursorPositionReply) {
  TestTerminal tt;
  // The cursor is placed with US 0x45 0x47, and the reply to ESC a must repeat just these three
  // bytes: the position goes out in the form in which US takes it.
  tt.Feed("\x0c\x1f\x45\x47\x1b\x61");
  EXPECT_EQ(tt.hooks.sent, (std::vector<uint8_t>{0x1F, 0x45, 0x47}));

  TestTerminal mixte(state::kMixte);
  // The cursor goes to the status row because only there do Mixte bytes go straight to the
  // Videotex decoder; the request is thus refused for the mode and not for lack of a decoder.
  SetCursor(mixte.terminal, 3, 1);
  mixte.Feed("\x1b\x61");
  EXPECT_TRUE(mixte.hooks.sent.empty()) << "VideoTex only";
}

TEST(Replay, FedAgainBytesChangeTheScreenOnly) {
  TestTerminal tt;
  tt.terminal.captureFeed = false;
  // The stream holds one of each outside effect (a reply request, a connection, a bell) and ends
  // with a letter, which shows that the bytes were still decoded.
  tt.Feed("\x0c\x1b\x61" + kSep + "Y" + kSep + "S" + "\x07" + "A");
  tt.terminal.captureFeed = true;
  EXPECT_TRUE(tt.hooks.sent.empty()) << "no reply to the line";
  EXPECT_FALSE(tt.state.connected);
  EXPECT_FALSE(tt.state.connectionPending);
  EXPECT_EQ(tt.hooks.chronometerZeroed, 0);
  EXPECT_FALSE(tt.machine.speaker().Sounding());
  EXPECT_EQ(tt.At(1, 2).ch, 'A') << "the screen still changes";
  EXPECT_EQ(tt.terminal.replay.count, 0) << "nor is anything recorded again";
}

TEST(Replay, PaletteRedrawsThePageInItsNewColours) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1b"
      "A"
      "red\x1b"
      "D"
      "blue");
  EXPECT_EQ(tt.At(1, 2).attr, 0x04);
  EXPECT_EQ(tt.At(4, 2).attr, 0x01);
  tt.Feed("\x1b\x61");  // a reply request on the page must not be answered again by the redraw
  // Emptied so that an entry found after the palette change can only come from the redraw.
  tt.hooks.sent.clear();
  // The redraw feeds the recorded page through the decoder again; if it were recorded while doing
  // so, the count would grow with each palette change.
  const uint16_t recorded = tt.terminal.replay.count;

  SetPalette(tt.terminal, 1);  // games 1: red shows green, blue shows cyan
  EXPECT_EQ(tt.At(1, 2).attr, 0x02);
  EXPECT_EQ(tt.At(4, 2).attr, 0x03);
  EXPECT_EQ(tt.Row(2).substr(0, 8), "redblue ");
  EXPECT_TRUE(tt.hooks.sent.empty());
  EXPECT_EQ(tt.terminal.replay.count, recorded);
  EXPECT_TRUE(tt.terminal.captureFeed);

  SetPalette(tt.terminal, 0);
  EXPECT_EQ(tt.At(1, 2).attr, 0x04);
  // Palette 0 was selected just before, so an index outside the table must leave its colours in
  // force.
  SetPalette(tt.terminal, 7);  // no such palette
  EXPECT_EQ(tt.screen().colourTable, kPalettes[0].colours);
}

TEST(Protocol, ResetsAndModes) {
  TestTerminal tt;
  tt.Feed("\x1b:2}");
  EXPECT_EQ(tt.state.mode, state::kMixte);
  EXPECT_EQ(tt.screen().lastColumn, 80);
  EXPECT_EQ(tt.state.ColumnOffset, 20);
  EXPECT_TRUE(tt.state.scrollMode);
  SetCursor(tt.terminal, 1, 1);  // the Videotex decoder serves the status row in Mixte
  // ESC 9 DEL is the PRO1 reset. It has to undo everything the switch to Mixte set up: the 80
  // columns, the scrolling and any masking of the page.
  tt.Feed("\x1b\x39\x7f");
  EXPECT_EQ(tt.state.mode, state::kVideoTex);
  EXPECT_EQ(tt.state.ScreenColumns, 40);
  EXPECT_EQ(tt.screen().masked, 0);
  EXPECT_FALSE(tt.state.scrollMode);
  EXPECT_EQ(tt.hooks.scrollLock, 1);

  tt.Feed(kSep + "p");
  EXPECT_EQ(tt.state.mode, state::kMixte);
  SetCursor(tt.terminal, 1, 1);
  tt.Feed(kSep + "q");
  EXPECT_EQ(tt.state.mode, state::kVideoTex);
  EXPECT_EQ(tt.screen().masked, 0) << "a reset from the stream never leaves the page masked";
  tt.Feed("A");
  EXPECT_EQ(tt.At(1, 2).ch, 'A');

  tt.Feed("\x1b:2~");  // already in VideoTex: a full reset of the screen
  EXPECT_EQ(tt.state.mode, state::kVideoTex);
  EXPECT_EQ(tt.At(1, 2), (Cell{255, 7}));
  EXPECT_EQ(tt.screen().masked, 0);
}

TEST(Protocol, KeyboardScrollingAndCase) {
  TestTerminal tt;
  // In these sequences i switches a function on and j switches it off; the last letter picks the
  // function.
  tt.Feed("\x1b;iYA\x1b;iYC");
  EXPECT_TRUE(tt.state.keyboardExtended);
  EXPECT_TRUE(tt.state.keyboardC0);
  tt.Feed("\x1b;jYA\x1b;jYC");
  EXPECT_FALSE(tt.state.keyboardExtended);
  EXPECT_FALSE(tt.state.keyboardC0);
  tt.Feed("\x1b:iC");
  EXPECT_TRUE(tt.state.scrollMode);
  EXPECT_EQ(tt.hooks.scrollLock, 0);
  tt.Feed("\x1b:iE");
  EXPECT_EQ(tt.hooks.capsLock, 0);
  tt.Feed("\x1b:jE\x1b:jC");
  EXPECT_EQ(tt.hooks.capsLock, 1);
  EXPECT_FALSE(tt.state.scrollMode);
  tt.Feed("\x1b:|x");
  EXPECT_TRUE(tt.state.autoPrint);
}

TEST(Protocol, StreamPrintsTheScreen) {
  struct Case {
    const char* what;
    uint8_t mode;
    std::string stream;
    bool replay;
    int prints;
  };
  // With automatic printing on, each form feed prints once, so the first case gives 2 although the
  // page is still empty at its first form feed. In the third, ESC : DEL x prints once and ends
  // automatic printing, so the form feed after it adds nothing.
  const Case cases[] = {
      {"form feed with automatic printing", state::kVideoTex,
       "\x1b:|x\x0c"
       "a\x0c",
       false, 2},
      {"form feed without it", state::kVideoTex,
       "\x0c"
       "a\x0c",
       false, 0},
      {"ESC : DEL prints now and stops", state::kVideoTex, "\x1b:|x\x1b:\x7fx\x0c", false, 1},
      {"nothing is printed again by a replay", state::kVideoTex, "\x1b:|x\x0c\x1b:\x7fx", true, 0},
      {"ESC [ i in TeleInfo", state::kTeleInfo40, "\x1b[i", false, 1},
      {"ESC [ i in VideoTex does nothing", state::kVideoTex, "\x1b[i", false, 0},
  };
  for (const Case& k : cases) {
    TestTerminal tt(k.mode);
    int prints = 0;
    // Interrupt 5 is the PC's print-screen service, so counting its calls counts the printed
    // screens without a printer.
    tt.machine.SetVector(0x05, tt.machine.InstallRoutine([&prints](pc::Regs&) { ++prints; }));
    tt.terminal.captureFeed = !k.replay;
    // In TeleInfo the page's bytes reach the Videotex decoder through the TeleInfo decoder.
    for (char c : k.stream) DecodeVideotex(tt.terminal, uint8_t(c));
    EXPECT_EQ(prints, k.prints) << k.what;
  }
}

TEST(Protocol, ScrollingPageScrollsAtTheBottom) {
  TestTerminal tt;
  // ESC : i C turns scrolling on. US 0x41 0x41 is row 2, column 1, and US 0x58 0x41 is row 25, so
  // the final LF comes on the last row and has to move the page up by one.
  tt.Feed(
      "\x0c\x1b:iC\x1f\x41\x41"
      "top\x1f\x58\x41"
      "bottom\x0a");
  EXPECT_EQ(tt.Cursor().row, 25);
  EXPECT_EQ(tt.Row(24).substr(0, 6), "bottom");
  EXPECT_EQ(tt.Row(2).substr(0, 3), "   ") << "the top row scrolled away";
  for (int column = 1; column <= 40; ++column) {
    EXPECT_EQ(tt.At(column, 25).ch, 255) << column;
  }
}

TEST(Protocol, StreamBlanksAndRestoresTheScreen) {
  TestTerminal tt;
  tt.Feed(
      "\x0c"
      "hello\x1b#"
      " X");
  EXPECT_TRUE(tt.screen().blanked);
  EXPECT_EQ(tt.Shown(1, 2), (Cell{' ', 7}));
  // If this second blanking saved the screen again, the blanks would replace "hello" and the
  // restore below would bring back an empty page.
  tt.Feed("\x1b# X");  // already blanked: the saved screen stays as it was
  tt.Feed("\x1b# _");
  EXPECT_FALSE(tt.screen().blanked);
  EXPECT_EQ(tt.Row(2).substr(0, 5), "hello");
  EXPECT_EQ(tt.Cursor().column, 6);
  EXPECT_EQ(tt.Cursor().row, 2);
}

TEST(Protocol, TeleInfoActsOnTheResetAlone) {
  TestTerminal tt(state::kTeleInfo40);
  // The bytes go straight to DecodeVideotex, since DecodeTeleInfo would close the sequence at the
  // colon and show the rest as text.
  auto decode = [&](const std::string& bytes) {
    for (char c : bytes) DecodeVideotex(tt.terminal, uint8_t(c));
  };
  decode("\x1b:2}");
  EXPECT_EQ(tt.state.mode, state::kTeleInfo40);
  EXPECT_FALSE(tt.screen().pendingSequence.empty()) << "held until a control byte";
  // The CR drops the held sequence first; without it the reset would be taken as more bytes of
  // that sequence.
  decode("\x0d\x1b\x39\x7f");
  EXPECT_EQ(tt.state.mode, state::kVideoTex);
}

TEST(Service, IdentifiedFromThePage) {
  // The digit at column 38 of row 5 is looked up, not used as the index: '5' gives 4, the entry
  // named 3615. An unknown character gives 1, the same as '1'.
  const std::pair<char, uint16_t> cases[] = {{'5', 4}, {'3', 2}, {'7', 6}, {'1', 1}, {'x', 1}};
  for (auto [ch, index] : cases) {
    TestTerminal tt;
    WriteCellAt(tt.terminal, 38, 5, uint8_t(ch), 7);
    IdentifyService(tt.terminal);
    EXPECT_EQ(tt.state.serviceIndex, index) << ch;
    EXPECT_EQ(tt.hooks.services, (std::vector<uint16_t>{index}));
  }
  EXPECT_STREQ(ServiceName(1), "3611");
  EXPECT_STREQ(ServiceName(4), "3615");
  EXPECT_STREQ(ServiceName(6), "3617");
}

}  // namespace
}  // namespace videotex
