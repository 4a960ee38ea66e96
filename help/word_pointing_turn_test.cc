// Word pointing as the main loop's mouse step runs it: a right click on the page shows the word
// under the pointer on the status row, a left click sends it, on each screen width. On an
// 80-column screen beside the side panel the mouse counts columns from the page's offset, which
// pointing sets aside meanwhile: the pointer must stay on the cell the user clicked.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "help/help_test_support.h"
#include "help/word_pointing.h"
#include "platform/devices/mouse.h"
#include "platform/scheduler.h"
#include "ui/mouse.h"

namespace help {
namespace {

// The keys a pointed word sends.
struct SentKeys : HelpPeers {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  void EncodeKey(uint8_t ch, uint8_t ext, bool) override { keys.emplace_back(ch, ext); }
};

class WordPointingTurnTest : public testing::HelpModuleTest {
 protected:
  WordPointingTurnTest() {
    help.SetPeers(sent);
    state.connected = true;  // through the Minitel: pointing lasts while the line is up
  }
  // `ms` from now.
  void At(uint32_t ms, std::function<void()> action) {
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs, std::move(action));
  }
  // The buttons held on a screen cell (1-based) from `ms` on.
  void Press(uint32_t ms, int column, int row, uint8_t buttons) {
    At(ms, [this, column, row, buttons] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, buttons});
    });
  }

  SentKeys sent;
};

TEST_F(WordPointingTurnTest, TheWordUnderTheClickOnEachWidth) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint8_t columns;
    int wordColumn;  // where "SOMM" starts on the screen
  };
  const Case cases[] = {
      {"VideoTex on 40 columns", state::kVideoTex, 40, 8},
      {"VideoTex beside the side panel", state::kVideoTex, 80, 8},
      {"TeleInfo40 beside the side panel", state::kTeleInfo40, 80, 30},
      {"Mixte", state::kMixte, 80, 30},
  };
  const auto sommaire = FunctionKeyFor("SOMM");
  ASSERT_TRUE(sommaire);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.keys.clear();
    Screen(c.mode, c.columns);
    ASSERT_TRUE(ui::MouseInit(toolkit));
    state.MousePresent = true;
    Screen(c.mode, c.columns);  // the mode's own column offset over the driver's
    const int lastColumn = terminal.screen.lastColumn;
    // "3615" at the row's start: the word a pointer sent to column 1 would find.
    ui::PutText(toolkit, 1, 3, "3615");
    ui::PutText(toolkit, c.wordColumn, 3, "SOMM Retour");
    const uint16_t offset = toolkit.flags.ColumnOffset;

    const int pointed = c.wordColumn + 1;
    // The right button stays down while pointing: no report from the mouse moves the pointer
    // back where the hand left it, so the word shown is under the pointer pointing placed.
    Press(10, pointed, 3, 2);
    std::string line;
    At(1500, [&] { line = Text(1, 1, lastColumn); });
    Press(2000, pointed, 3, 1);
    Press(2150, pointed, 3, 0);
    machine.Delay(80);  // the main loop's turn comes while the button is down
    ASSERT_TRUE(help.ServeMouse());

    char place[32];
    std::snprintf(place, sizeof place, "MOT EN %2d, 3: ", pointed);
    EXPECT_EQ(line, place + std::string(size_t(lastColumn - 14 - 8), ' ') + "SOMMAIRE");
    EXPECT_EQ(sent.keys, (std::vector<std::pair<uint8_t, uint8_t>>{{sommaire->ch, sommaire->ext}}));
    EXPECT_EQ(toolkit.flags.ColumnOffset, offset) << "the page's offset comes back";
    EXPECT_EQ(ui::MouseColumn(toolkit) + offset, pointed) << "the pointer where it was";
    EXPECT_NE(Text(1, 1, 7), "MOT EN ") << "the status row given back";
    machine.Delay(300);  // the left button's release
  }
}

}  // namespace
}  // namespace help

namespace help {
namespace {

// With a Hayes modem, pointing waits for the line: a right click before it does nothing (the
// mouse's row range that pointing would reset is left as it was); once connected it points.
TEST_F(WordPointingTurnTest, AHayesModemPointsOnlyOnceConnected) {
  Screen(state::kVideoTex, 40);
  ASSERT_TRUE(ui::MouseInit(toolkit));
  state.MousePresent = true;
  Screen(state::kVideoTex, 40);
  ui::PutText(toolkit, 1, 3, "SOMM");
  state.modemControl = state::kHayesControl;
  state.connected = false;
  ui::SetRowLimits(toolkit, 3, 10);
  Press(10, 2, 3, 2);
  Press(300, 2, 3, 0);
  machine.Delay(80);
  ASSERT_TRUE(help.ServeMouse());
  ui::SetMousePosition(toolkit, 2, 1);
  EXPECT_EQ(ui::MouseRow(toolkit), 3) << "no pointing: the range is untouched";
  EXPECT_TRUE(sent.keys.empty());
  EXPECT_NE(Text(1, 1, 7), "MOT EN ");
  machine.Delay(500);
  EXPECT_FALSE(help.ServeMouse()) << "the release is no click";

  state.connected = true;
  Press(10, 2, 3, 2);
  Press(500, 2, 3, 1);
  Press(650, 2, 3, 0);
  machine.Delay(80);
  ASSERT_TRUE(help.ServeMouse());
  ASSERT_EQ(sent.keys.size(), 1u) << "connected, the word is sent";
  const auto sommaire = FunctionKeyFor("SOMM");
  ASSERT_TRUE(sommaire);
  EXPECT_EQ(sent.keys[0], std::make_pair(sommaire->ch, sommaire->ext));
  machine.Delay(300);
}

}  // namespace
}  // namespace help
