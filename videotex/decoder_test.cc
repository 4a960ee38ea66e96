// Byte streams in, cells out: the main paths of the Videotex decoder's tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

// Feeds byte streams to a terminal and compares the cells, cursor and attributes that come out.
// Cases that need one stream and a look at the screen are rows of a table run by a single
// parameterised test; the tests after it feed in several steps or inspect the sequence buffer, the
// replay buffer, the hooks or the speaker. Rows are screen rows: 1 is the status row, 2 to 25 the
// page, so US row byte 0x45 means row 6. In an attribute the low digit is the foreground, the high
// digit the background, and 0x80 is blink.
struct CellExpectation {
  int column, row;
  uint8_t ch;
  // It is an int because all values of a uint8_t are possible attributes, which leaves none to
  // mean "not checked".
  int attr = -1;  // -1: not checked
};

struct StreamCase {
  const char* what;
  // A std::string rather than a C string, so that a stream can hold a NUL byte, as one case does.
  std::string stream;
  // May be empty when a case is about the cursor alone.
  std::vector<CellExpectation> cells;
  // Left out, the cursor is not checked.
  std::optional<std::pair<int, int>> cursor;  // column, row
};

class DecoderStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DecoderStreams, Render) {
  const StreamCase& k = GetParam();
  // A new terminal for each case keeps attributes, open sequences and the replay of one stream
  // from reaching the next.
  TestTerminal tt;
  tt.Feed(k.stream);
  for (const CellExpectation& e : k.cells) {
    const Cell cell = tt.At(e.column, e.row);
    // The casts make a failure print numbers; as uint8_t the values would be printed as
    // characters, unreadable for codes such as 0 or 255.
    EXPECT_EQ(int(cell.ch), int(e.ch)) << k.what << " at " << e.column << "," << e.row;
    if (e.attr >= 0) {
      EXPECT_EQ(int(cell.attr), e.attr) << k.what << " at " << e.column << "," << e.row;
    }
  }
  if (k.cursor) {
    EXPECT_EQ(tt.Cursor().column, k.cursor->first) << k.what;
    EXPECT_EQ(tt.Cursor().row, k.cursor->second) << k.what;
  }
  // Checked even where the cells are right, since a write beyond the screen would not show in
  // them.
  EXPECT_EQ(tt.terminal.outsideAccesses, 0u) << k.what;
}

// Control bytes are strings of their own because a hex escape takes in the hex digits that follow:
// "\x19Be" in one literal would be read as a single escape, not as SS2, 'B', 'e'. As std::string
// they also join with +.
const std::string kFf = "\x0c";
const std::string kEsc = "\x1b";
const std::string kRep = "\x12";
const std::string kSs2 = "\x19";
const std::string kUs = "\x1f";

// REP counts match the low six bits of the byte: 0x43 gives 3, 0x23 gives 35, and 0x7F gives 63,
// so one 'x' becomes 64, filling row 2 and 24 columns of row 3. A background colour waits for a
// space, the delimiter, which is stored as character 0: ESC B, ESC T and a space give 0x12,
// foreground 2 on background 1. A delimiter written in front of existing text recolours that text
// up to the next delimiter or mosaic. Character 255 marks a blank cell in these expectations.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderStreams,
    ::testing::Values(
        StreamCase{"plain text", kFf + "AB", {{1, 2, 'A', 0x07}, {2, 2, 'B', 0x07}}, {{3, 2}}},
        StreamCase{"REP 0x43 repeats three times",
                   kFf + "A" + kRep + "C",
                   {{1, 2, 'A'}, {4, 2, 'A'}, {5, 2, 255}},
                   {{5, 2}}},
        StreamCase{"REP 0x23 repeats 35 times", kFf + "x" + kRep + "#", {{36, 2, 'x'}}, {{37, 2}}},
        StreamCase{"REP 0x40 repeats nothing", kFf + "x" + kRep + "@", {{2, 2, 255}}, {{2, 2}}},
        StreamCase{"REP wraps onto the next row",
                   kFf + "x" + kRep + "\x7f",
                   {{40, 2, 'x'}, {1, 3, 'x'}, {24, 3, 'x'}, {25, 3, 255}},
                   {{25, 3}}},
        StreamCase{"SS2 acute e", kFf + kSs2 + "Be", {{1, 2, 130}}, {{2, 2}}},
        StreamCase{"REP after SS2 repeats the composed letter",
                   kFf + kSs2 + "Be" + kRep + "B",
                   {{1, 2, 130}, {3, 2, 130}, {4, 2, 255}},
                   {{4, 2}}},
        StreamCase{"SS2 acute x is unknown", kFf + kSs2 + "Bx", {{1, 2, '_'}}, {{2, 2}}},
        StreamCase{"SS2 cedilla x stays x", kFf + kSs2 + "Kx", {{1, 2, 'x'}}, {{2, 2}}},
        StreamCase{"SS2 '<' is one quarter and '=' one half",
                   kFf + kSs2 + "<" + kSs2 + "=",
                   {{1, 2, 172}, {2, 2, 171}},
                   {{3, 2}}},
        StreamCase{"the byte after an accent is its letter, never a second accent",
                   kFf + kSs2 + "AAxyz",
                   {{1, 2, '_'}, {2, 2, 'x'}, {3, 2, 'y'}, {4, 2, 'z'}, {5, 2, 255}},
                   {{5, 2}}},
        StreamCase{"SS2 then G0 again", kFf + kSs2 + "#A", {{1, 2, 156}, {2, 2, 'A'}}, {{3, 2}}},
        StreamCase{"G0 substitutions",
                   kFf + "^_`{|}~\x7f",
                   {{1, 2, 24},
                    {2, 2, 220},
                    {3, 2, 196},
                    {4, 2, 221},
                    {5, 2, 179},
                    {6, 2, 222},
                    {7, 2, 223},
                    {8, 2, ' '}}},
        StreamCase{"US digits go to a page row at column 1", kFf + kUs + "05", {}, {{1, 6}}},
        StreamCase{
            "US row and column bytes", kFf + kUs + "\x45\x47" + "Z", {{7, 6, 'Z'}}, {{8, 6}}},
        StreamCase{"US outside the page is dropped",
                   kFf + "A" + kUs + "\x45\x69" + "B",
                   {{1, 2, 'A'}, {2, 2, 'B'}},
                   {{3, 2}}},
        StreamCase{"US to the status row and LF back",
                   kFf + kUs + "\x43\x45" + kEsc + "A" + kUs + "\x40\x41" + "S\x0a" + "P",
                   {{1, 1, 'S', 0x07}, {5, 4, 'P', 0x04}},
                   {{6, 4}}},
        StreamCase{"colour and background by delimiter",
                   kFf + kEsc + "B" + kEsc + "T" + " X",
                   {{1, 2, 0, 0x12}, {2, 2, 'X', 0x12}}},
        StreamCase{"a new delimiter spreads its background over the text behind it",
                   kFf + kEsc + "Q" + " bc\x0d" + kEsc + "R" + " ",
                   {{1, 2, 0, 0x27}, {2, 2, 'b', 0x27}, {3, 2, 'c', 0x27}, {4, 2, 255, 0x07}}},
        StreamCase{"a letter over a delimiter continues the zone on its left",
                   kFf + kEsc + "Q" + " bc" + kEsc + "R" + " de\x08\x08\x08" + "X",
                   {{3, 2, 'c', 0x47}, {4, 2, 'X', 0x47}, {5, 2, 'd', 0x47}, {6, 2, 'e', 0x47}}},
        StreamCase{"propagation stops at a mosaic",
                   kFf + kEsc + "Q" + " a\x0e" + "!\x0f" + "b\x0d" + kEsc + "R ",
                   {{1, 2, 0, 0x27}, {2, 2, 'a', 0x27}, {3, 2, 217, 0x47}, {4, 2, 'b', 0x47}}},
        StreamCase{"propagation is held by masking",
                   kFf + kEsc + "Q" + " bc\x0d" + kEsc + "X" + kEsc + "R ",
                   {{1, 2, 255, 0x27}, {2, 2, 'b', 0x47}}},
        StreamCase{"propagation is held by inverse",
                   kFf + kEsc + "Q" + " bc\x0d" + kEsc + "]" + kEsc + "R ",
                   {{2, 2, 'b', 0x47}}},
        StreamCase{"masked text is blank until unmasked",
                   kFf + kEsc + "X" + " ab" + kEsc + "_" + " cd",
                   {{2, 2, 255}, {3, 2, 255}, {5, 2, 'c'}, {6, 2, 'd'}}},
        StreamCase{"text after a mosaic takes the mosaic's background",
                   kFf + "\x0e" + kEsc + "T" + "\x7f\x0f" + "A",
                   {{1, 2, 255, 0x71}, {2, 2, 'A', 0x17}}},
        StreamCase{"mosaic 0x7F is a cell of the foreground colour",
                   kFf + "\x0e" + kEsc + "A" + "\x7f",
                   {{1, 2, 255, 0x40}}},
        StreamCase{"disjoint mosaics", kFf + "\x0e" + kEsc + "Z" + "\x21", {{1, 2, 254}}},
        StreamCase{"inverse white on white",
                   kFf + kEsc + "W" + " " + kEsc + "]" + "A",
                   {{2, 2, 'A', 0x70}}},
        StreamCase{
            "inverse black on black", kFf + kEsc + "@" + kEsc + "]" + "A", {{1, 2, 'A', 0x07}}},
        StreamCase{
            "inverse is refused in G1", kFf + "\x0e" + kEsc + "]" + "\x21", {{1, 2, 217, 0x07}}},
        StreamCase{"blink",
                   kFf + kEsc + "H" + "A" + kEsc + "I" + "B",
                   {{1, 2, 'A', 0x87}, {2, 2, 'B', 0x07}}},
        StreamCase{"double width fills the right cell",
                   kFf + kEsc + "N" + "AB",
                   {{1, 2, 'A'}, {2, 2, 255}, {3, 2, 'B'}},
                   {{5, 2}}},
        StreamCase{"double height on PC row 3 fills row 2",
                   kFf + "\x0a" + kEsc + "M" + "A",
                   {{1, 3, 'A'}, {1, 2, 255}},
                   {{2, 3}}},
        StreamCase{"double size fills three cells",
                   kFf + "\x0a\x0a" + kEsc + "C" + kEsc + "O" + "A",
                   {{1, 4, 'A', 0x06}, {2, 4, 255, 0x06}, {1, 3, 255, 0x06}, {2, 3, 255, 0x06}},
                   {{3, 4}}},
        StreamCase{"double height is refused on page row 1",
                   kFf + kEsc + "M" + "A",
                   {{1, 2, 'A'}, {1, 25, 255}},
                   {{2, 2}}},
        StreamCase{"SI ends double size and inverse as SO does",
                   kFf + "\x0a\x0a" + kEsc + "O" + kEsc + "]" + "A\x0f" + "B",
                   {{1, 4, 'A', 0x70}, {3, 4, 'B', 0x07}, {4, 4, 255}, {3, 3, 255}},
                   {{4, 4}}},
        StreamCase{"SUB draws a full block",
                   kFf + kEsc + "H" + kEsc + "B" + "\x1a",
                   {{1, 2, 219, 0x02}},
                   {{2, 2}}},
        StreamCase{"CAN clears to the end of the row and keeps the cursor",
                   kFf + "abcdef\x08\x08\x08\x18",
                   {{3, 2, 'c'}, {4, 2, 0}, {40, 2, 0}},
                   {{4, 2}}},
        StreamCase{"NUL does not break a sequence",
                   kFf + kEsc + std::string(1, '\0') + "A" + "x",
                   {{1, 2, 'x', 0x04}}},
        StreamCase{
            "a control byte aborts a sequence", kFf + kEsc + "\x0d" + "A", {{1, 2, 'A', 0x07}}},
        StreamCase{
            "BS at column 1 of row 2 goes to the end of row 25", kFf + "\x08", {}, {{40, 25}}},
        StreamCase{"LF on row 25 wraps to row 2", kFf + kUs + "\x58\x45" + "\x0a", {}, {{5, 2}}},
        StreamCase{"VT on row 2 wraps to row 25", kFf + "\x0b", {}, {{1, 25}}},
        StreamCase{"RS homes the cursor", kFf + kUs + "\x4a\x4a" + "\x1e", {}, {{1, 2}}},
        StreamCase{"ESC [ after text", kFf + "AB" + kEsc + "[2D" + "x", {{1, 2, 'x'}}, {{2, 2}}}));

// Both the page and the status row are dirtied, and colours changed, before the form feed, so a
// blank screen can't come from cells that were never written.
TEST(Decoder, FormFeedBlanksEveryCell) {
  TestTerminal tt;
  tt.Feed(
      "garbage on the page\x1b"
      "A\x1b"
      "T more");
  tt.Feed(std::string(1, '\x1f') + "\x40\x41" + "status");
  // The LF leaves the status row for the page before the form feed arrives.
  tt.Feed("\x0a\x0c");
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      // ASSERT rather than EXPECT stops at the first wrong cell; a broken form feed would
      // otherwise report up to 1000 failures.
      ASSERT_EQ(tt.At(column, row), (Cell{255, 7})) << column << "," << row;
    }
  }
  EXPECT_EQ(tt.Cursor().column, 1);
  EXPECT_EQ(tt.Cursor().row, 2);
}

TEST(Decoder, StatusRowKeepsThePageCursorAndAttributes) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1f\x48\x4a\x1b"
      "B\x1b"
      "N");
  // A copy, taken while foreground 2 and double width are in effect, to compare with what LF
  // brings back from the status row.
  const VideotexAttributes before = tt.screen();
  tt.Feed(
      "\x1f\x40\x41"
      "St\x1b"
      "A");
  EXPECT_EQ(tt.screen().foreground, 4) << "attributes reset on the status row, then changed";
  EXPECT_EQ(tt.At(1, 1).ch, 'S');
  // The 'S' is white on black although ESC B was in effect on the page: going to the status row
  // resets the attributes, and ESC A comes only after the text.
  EXPECT_EQ(tt.At(1, 1).attr, 0x07);
  tt.Feed("\x0a");
  // Back at the place set by US 0x48 0x4A: column 10 of page row 8, screen row 9.
  EXPECT_EQ(tt.Cursor().column, 10);
  EXPECT_EQ(tt.Cursor().row, 9);
  EXPECT_EQ(tt.screen().foreground, before.foreground);
  EXPECT_EQ(tt.screen().doubleWidth, 1);
}

TEST(Decoder, StatusRowRefusesMosaicsAndUnderscore) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1f\x40\x41"
      "a_");
  EXPECT_EQ(tt.At(1, 1), (Cell{'a', 7}));
  // '_' becomes the low block by the G0 substitution, a glyph the status row keeps.
  EXPECT_EQ(tt.At(2, 1).ch, 220);
  // On the page, SO and '!' would draw mosaic 217; here the cell keeps its blank.
  tt.Feed("\x0e!");
  EXPECT_EQ(tt.At(3, 1), (Cell{255, 7}));
}

// A double-height character also fills the cell above it. On row 2 that would be the status row,
// or row 25 if the row number wrapped, so both are checked cell by cell. X leaves the cursor at
// column 2, and nine rows up from row 6 is clamped to row 2, which puts Y at column 2 of row 2.
TEST(Decoder, DoubleHeightOnPageRowOneStaysInThePage) {
  // The attribute is set lower down, then the cursor is moved up to page row 1.
  for (bool scroll : {false, true}) {
    TestTerminal tt;
    tt.Feed("\x0c");
    if (scroll) tt.Feed("\x1b:iC");
    tt.Feed(
        "\x1f\x45\x41"
        "\x1b"
        "MX\x1b"
        "[9A"
        "Y");
    // The rest proves nothing unless double height is still in effect after the move, so the test
    // stops here if it is not.
    ASSERT_EQ(tt.screen().doubleHeight, 1);
    EXPECT_EQ(tt.At(2, 2).ch, 'Y') << scroll;
    for (int column = 1; column <= 40; ++column) {
      EXPECT_EQ(tt.At(column, 1), (Cell{255, 7})) << "status row untouched, scroll " << scroll;
      EXPECT_EQ(tt.At(column, 25), (Cell{255, 7})) << "no wrap to row 25, scroll " << scroll;
    }
    EXPECT_EQ(tt.At(1, 6).ch, 'X') << "the page did not scroll";
    EXPECT_EQ(tt.Cursor().row, 2);
  }
}

// 'A' is written in column 40 of row 6, so the cursor wraps. On row 7 the next character's upper
// half would cover row 6; on row 8 it covers row 7 and leaves the 'A' whole.
TEST(Decoder, DoubleHeightWrapSkipsTheUpperHalfRow) {
  TestTerminal tt;
  tt.Feed(
      "\x0c\x1f\x45\x68"
      "\x1b"
      "MA");
  EXPECT_EQ(tt.At(40, 6).ch, 'A');
  EXPECT_EQ(tt.Cursor().column, 1);
  EXPECT_EQ(tt.Cursor().row, 8) << "the next double-height row starts two rows down";
}

TEST(Decoder, CanClearsItsOwnRowWhateverTheSize) {
  // Rows 5, 6 and 7 hold text; CAN from column 5 of row 6 with each size attribute in effect.
  for (const char* size : {"L", "N", "M", "O"}) {
    TestTerminal tt;
    // The stream ends in an open ESC, which the size letter at the start of the next Feed
    // completes. This works because an unfinished sequence is kept between calls.
    tt.Feed(
        "\x0c\x1f\x44\x41"
        "abcdefghij\x1f\x45\x41"
        "klmnopqrst\x1f\x46\x41"
        "uvwxyz\x1f\x45\x45\x1b");
    tt.Feed(std::string(size) + "\x18");
    EXPECT_EQ(tt.Row(5).substr(0, 10), "abcdefghij") << "row above kept, size " << size;
    // Row returns the cleared cells as spaces, though they hold 0, as the check of column 40
    // shows.
    EXPECT_EQ(tt.Row(6).substr(0, 10), "klmn      ") << "size " << size;
    EXPECT_EQ(tt.At(40, 6).ch, 0) << "cleared to the last column, size " << size;
    EXPECT_EQ(tt.Row(7).substr(0, 6), "uvwxyz") << "row below kept, size " << size;
    EXPECT_EQ(tt.Cursor().column, 5) << size;
    EXPECT_EQ(tt.Cursor().row, 6) << size;
    EXPECT_EQ(tt.screen().doubleWidth, size[0] == 'N' || size[0] == 'O') << "size kept " << size;
    EXPECT_EQ(tt.screen().doubleHeight, size[0] == 'M' || size[0] == 'O') << "size kept " << size;
  }
}

// The stream has far more digits than fit, and the buffer stays at 8 bytes. A final byte must
// still be recognised when the buffer is full, or the sequence would never close and would swallow
// the text after it.
TEST(Decoder, SequenceBufferHoldsEightBytesAndDropsTheRest) {
  TestTerminal tt;
  tt.Feed("\x0c\x1b[1234567890123456789");
  EXPECT_EQ(tt.screen().pendingSequence.length, 8);
  tt.Feed("H");  // an overlong row number saturates and lands on the last row
  EXPECT_TRUE(tt.screen().pendingSequence.empty());
  EXPECT_EQ(tt.Cursor().row, 25);
  // Only the row was given, so the column defaults to 1.
  EXPECT_EQ(tt.Cursor().column, 1);
}

// The form feed starts the recording afresh with itself as the first byte. Once the buffer is
// full, each further byte replaces the last slot, so the start of the page is kept and the final
// 'z' is found at kCapacity - 1. The 5000 has to stay above kCapacity for this to be tested.
TEST(Decoder, PageReplayBufferStopsAtItsCapacity) {
  TestTerminal tt;
  tt.Feed("\x0c");
  EXPECT_EQ(tt.terminal.replay.count, 1);
  tt.Feed(std::string(5000, 'a'));
  tt.Feed("z");
  EXPECT_EQ(tt.terminal.replay.count, PageReplayBuffer::kCapacity);
  EXPECT_EQ(tt.terminal.replay.bytes[PageReplayBuffer::kCapacity - 1], 'z');
  EXPECT_EQ(tt.terminal.replay.bytes[0], 0x0c);
}

// Page bytes of the other modes belong to the TeleInfo decoder: the Videotex decoder neither
// draws them nor keeps them for the replay or the page capture; the status row stays its own.
TEST(Decoder, OtherModesKeepThePageFromTheVideotexDecoder) {
  for (const uint8_t mode : {state::kMixte, state::kTeleInfo40, state::kTeleInfo80}) {
    TestTerminal tt(mode);
    // Taken after construction, so that the test does not depend on what the terminal may have
    // recorded while being set up.
    const uint16_t replayed = tt.terminal.replay.count;
    tt.Feed("a{\x0c");
    // The Videotex decoder would show '{' as its own glyph and do nothing of the form feed.
    EXPECT_EQ(tt.At(1, 2), (Cell{'a', 7})) << int(mode);
    EXPECT_EQ(tt.At(2, 2), (Cell{'{', 7})) << int(mode);
    EXPECT_EQ(tt.Cursor().column, 3) << int(mode);
    // Here the form feed only moves the cursor down a row, from row 2 to row 3, and keeps column
    // 3.
    EXPECT_EQ(tt.Cursor().row, 3) << int(mode);
    EXPECT_EQ(tt.terminal.replay.count, replayed) << int(mode);
    EXPECT_EQ(tt.hooks.pageBytes, 0) << int(mode);
    EXPECT_EQ(tt.hooks.pageChanges, 0) << int(mode);
    // SetCursor reaches the status row without feeding any bytes, so the single '{' accounts for
    // the whole page byte count below.
    SetCursor(tt.terminal, 1, 1);
    tt.Feed("{");
    // 221 is the Videotex G0 substitute for '{', which shows that this decoder took the byte
    // although the mode is another one.
    EXPECT_EQ(tt.At(1, 1).ch, 221) << int(mode);
    EXPECT_EQ(tt.hooks.pageBytes, 1) << int(mode);
  }
}

// Time here is the machine's own clock, not the host's, so the limits don't depend on how fast the
// test runs. Fifty bells must not be queued one after another either: after a single Delay(800)
// the speaker is silent.
TEST(Decoder, BellSoundsWithoutHoldingTheCaller) {
  TestTerminal tt;
  const pc::Nanos before = tt.machine.Now();
  tt.Feed(std::string(50, '\x07'));
  EXPECT_LT(tt.machine.Now() - before, pc::kNsPerMs) << "fifty bells decode at once";
  EXPECT_TRUE(tt.machine.speaker().Sounding());
  tt.machine.Delay(800);
  EXPECT_FALSE(tt.machine.speaker().Sounding());
  // Calling back() on an empty vector is undefined, so the test has to stop here if no tone was
  // recorded.
  ASSERT_FALSE(tt.machine.speaker().tones().empty());
  EXPECT_NEAR(double(tt.machine.speaker().tones().back().hertz), 2000.0, 2.0);

  // A second terminal with its own machine, so that tones from the first part can't affect the
  // check.
  TestTerminal quiet;
  quiet.state.SoundEnabled = false;
  quiet.Feed("\x07");
  EXPECT_FALSE(quiet.machine.speaker().Sounding());
}

}  // namespace
}  // namespace videotex
