// The in-place writing of common characters and of their repetitions held to the full rendering:
// from many attribute states and cursor places, every byte it takes must leave exactly the cells,
// cursor and state the full path leaves, and every byte it refuses must find everything unchanged.
#include "videotex/put_in_place.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::TestTerminal;

// One state from which every tested byte starts. The tests feed it to fresh terminals for each
// byte, so none sees what another left behind.
struct StartState {
  const char* what;
  std::string stream;  // after a form feed
  bool takesLetters;   // whether 'a' (a letter, or a mosaic in G1) is written in place
};

// Some literals are split because a hex escape takes in every hex digit after it: \x1b directly
// followed by B would read as one number, not as ESC and a letter. In the 1F sequences the two
// bytes give row and column counted from 0x40, so 0x68 is column 40 and 0x67 column 39, while row
// 0x40 is the status row.
const StartState kSetups[] = {
    {"plain text", "", true},
    {"colours and a background waiting for its delimiter",
     "\x1b"
     "B\x1b"
     "T",
     true},
    {"inverse, underline and blinking", "\x1b]\x1bZ\x1bH", true},
    {"equal colours in inverse", "\x1bG\x1bW \x1b]", true},
    {"equal colours for the ruled glyphs",
     "\x1b"
     "D\x1bT ",
     true},
    {"text after a delimiter", "\x1bQ ab", true},
    {"over a mosaic cell", "\x0e!\x0f\x08", false},
    {"over a delimiter", "\x1bQ \x08", false},
    {"mosaics", "\x0e", true},
    {"mosaics with a background waiting",
     "\x0e\x1bT\x1b"
     "A",
     true},
    {"mosaics with masking waiting", "\x0e\x1bX", false},
    {"disjoint mosaics in inverse colours", "\x0e\x1bZ\x1bV", true},
    {"masked page", "\x1bX ", false},
    {"double width", "\x1bN", false},
    {"double height", "\x0a\x0a\x1bM", false},
    {"last column", "\x1f\x45\x68", false},
    {"next to last column", "\x1f\x45\x67", true},
    {"status row", "\x1f\x40\x41", false},
    {"SS2 pending", "\x19", false},
    {"insert mode", "\x1b[4h", false},
};

// ASSERT_EQ ends only this helper, at the first differing cell, so one wrong screen does not print
// up to a thousand failures. Callers have to test HasFatalFailure themselves to stop.
void ExpectSameScreens(TestTerminal& a, TestTerminal& b, const std::string& what) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= 40; ++column) {
      ASSERT_EQ(a.At(column, row), b.At(column, row)) << what << " at " << column << "," << row;
    }
  }
  EXPECT_EQ(a.Cursor().column, b.Cursor().column) << what;
  EXPECT_EQ(a.Cursor().row, b.Cursor().row) << what;
  const VideotexAttributes& x = a.screen();
  const VideotexAttributes& y = b.screen();
  // Compares the attribute part byte by byte through its base class, so a field added there is
  // covered without a change here. Padding bytes would count too.
  EXPECT_EQ(std::memcmp(&x, &y, sizeof(VideotexAttributes)), 0) << what;
  EXPECT_EQ(a.screen().attribute, b.screen().attribute) << what;
}

TEST(PutCharacterInPlace, GivesWhatTheFullRenderingGives) {
  for (const StartState& setup : kSetups) {
    int taken = 0;
    for (int ch = 0; ch <= 0xFF; ++ch) {
      if (ch > 0 && ch < 0x20) continue;
      const std::string what = std::string(setup.what) + ", byte " + std::to_string(ch);
      TestTerminal inPlace, full;
      inPlace.Feed("\x0c" + setup.stream);
      full.Feed("\x0c" + setup.stream);
      // The reference terminal gets the byte only when it was taken. After a refusal it still
      // holds the start state, and the same comparison shows that nothing moved.
      if (PutCharacterInPlace(inPlace.terminal, uint8_t(ch))) {
        ++taken;
        PutCharacterFully(full.terminal, uint8_t(ch));
      }
      ExpectSameScreens(inPlace, full, what);
      if (::testing::Test::HasFatalFailure()) return;
      // Positions outside the screen are dropped and counted, which equal screens alone would not
      // reveal.
      EXPECT_EQ(inPlace.terminal.outsideAccesses, 0u) << what;
    }
    const bool letter = [&] {
      TestTerminal tt;
      tt.Feed("\x0c" + setup.stream);
      return PutCharacterInPlace(tt.terminal, 'a');
    }();
    EXPECT_EQ(letter, setup.takesLetters) << setup.what;
    if (setup.takesLetters) {
      EXPECT_GT(taken, 0) << setup.what;
    }
  }
}

TEST(RepeatInPlace, CopiesAsTheFullRenderingWould) {
  const uint8_t bytes[] = {'a', '!', ' ', '_', 0x7F, 0x23, 0xB1, 0};
  for (const StartState& setup : kSetups) {
    for (const uint8_t ch : bytes) {
      for (const int n : {1, 5, 60}) {
        const std::string what =
            std::string(setup.what) + ", byte " + std::to_string(ch) + " n " + std::to_string(n);
        TestTerminal inPlace, full;
        inPlace.Feed("\x0c" + setup.stream);
        full.Feed("\x0c" + setup.stream);
        if (!PutCharacterInPlace(inPlace.terminal, ch)) continue;
        const int copies = RepeatInPlace(inPlace.terminal, ch, n);
        EXPECT_LE(copies, n) << what;
        // One pass more than copies, for the character written before the run: 4 copies need 5
        // full renderings. The run may stop short of n, so n cannot be the bound.
        for (int i = 0; i <= copies; ++i) PutCharacterFully(full.terminal, ch);
        ExpectSameScreens(inPlace, full, what);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(RepeatInPlace, RunsToTheLastColumnButOne) {
  TestTerminal tt;
  tt.Feed("\x0c");
  ASSERT_TRUE(PutCharacterInPlace(tt.terminal, 'x'));
  EXPECT_EQ(RepeatInPlace(tt.terminal, 'x', 60), 38) << "columns 2 to 39; the last wraps";
  // 38 copies take the cursor from column 2 to column 40, where the "last column" state above
  // expects letters to be refused.
  EXPECT_EQ(tt.Cursor().column, 40);
  // A run of letters stops at a delimiter, where the background propagation takes over.
  tt.Feed("\x0c\x1f\x42\x45\x1bQ \x0d");
  // The stream went to column 5, wrote a delimiter there and came back to column 1 with CR, so 'y'
  // fills column 1 and three copies reach the delimiter.
  ASSERT_TRUE(PutCharacterInPlace(tt.terminal, 'y'));
  EXPECT_EQ(RepeatInPlace(tt.terminal, 'y', 10), 3) << "columns 2 to 4, the delimiter at 5";
}

TEST(PutCharacterInPlace, MosaicsAreTakenWhenNothingIsMasked) {
  TestTerminal tt;
  tt.Feed("\x0c\x0e");
  EXPECT_TRUE(PutCharacterInPlace(tt.terminal, 0x21));
  tt.Feed("\x1bX");
  EXPECT_FALSE(PutCharacterInPlace(tt.terminal, 0x21)) << "masking waits for this cell";
}

}  // namespace
}  // namespace videotex
