// The in-place writing of TeleInfo characters held to the full path: from several screens and
// cursor places, every byte it takes must leave exactly the cells, cursor and state the full path
// leaves, and every byte it refuses must find everything unchanged.
#include "videotex/teleinfo_in_place.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "videotex/teleinfo_decoder.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::TestTerminal;

struct StartState {
  const char* what;
  uint8_t mode;
  std::string stream;
  bool monochrome;
  bool takes;  // whether the in-place path writes the characters
};

const StartState kSetups[] = {
    {"TeleInfo80", state::kTeleInfo80, "", false, true},
    {"TeleInfo80 in inverse and bold", state::kTeleInfo80, "\x1b[7;1m", false, true},
    {"the national set", state::kTeleInfo80, "\x0e", false, true},
    {"Mixte blinking", state::kMixte, "\x1b[5m", false, true},
    {"TeleInfo40 after an inverse attribute", state::kTeleInfo40, "", false, true},
    {"next to the last column", state::kTeleInfo80, "\x1b[5;79H", false, true},
    {"last column", state::kTeleInfo80, "\x1b[5;80H", false, false},
    {"last column of TeleInfo40", state::kTeleInfo40, "\x1b[5;40H", false, false},
    {"insert mode", state::kTeleInfo80, "abc\r\x1b[4h", false, false},
    {"monochrome screen", state::kTeleInfo80, "\x1b[7m", true, false},
    {"status row", state::kTeleInfo80, "\x1f\x40\x45", false, false},
};

void ExpectSameScreens(TestTerminal& a, TestTerminal& b, const std::string& what) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(a.At(column, row), b.At(column, row)) << what << " at " << column << "," << row;
    }
  }
  EXPECT_EQ(a.Cursor().column, b.Cursor().column) << what;
  EXPECT_EQ(a.Cursor().row, b.Cursor().row) << what;
  const VideotexAttributes& x = a.screen();
  const VideotexAttributes& y = b.screen();
  EXPECT_EQ(std::memcmp(&x, &y, sizeof(VideotexAttributes)), 0) << what;
  EXPECT_EQ(a.screen().attribute, b.screen().attribute) << what;
}

TEST(PutTeleInfoCharInPlace, GivesWhatTheFullPathGives) {
  for (const StartState& setup : kSetups) {
    int taken = 0;
    for (int c = 0; c <= 0xFF; ++c) {
      const std::string what = std::string(setup.what) + ", byte " + std::to_string(c);
      TestTerminal inPlace(setup.mode, 80), full(setup.mode, 80);
      for (TestTerminal* tt : {&inPlace, &full}) {
        tt->state.ColourScreen = setup.monochrome ? 'N' : 'O';
        tt->Feed(setup.stream);
        // An attribute left over from another mode: TeleInfo40 must not show it.
        if (setup.mode == state::kTeleInfo40) tt->screen().attribute = 0x70;
      }
      if (PutTeleInfoCharInPlace(inPlace.terminal, uint8_t(c))) {
        ++taken;
        PutTeleInfoCharFully(full.terminal, uint8_t(c));
      }
      ExpectSameScreens(inPlace, full, what);
    }
    // Every byte is a character here: the path takes all of them or none.
    EXPECT_EQ(taken, setup.takes ? 256 : 0) << setup.what;
  }
}

}  // namespace
}  // namespace videotex
