// How a replay ends: a connection established while the instructions wait, while a page waits
// for its key, or while a page is drawn ends it there, the screen and the page buffer cleared for
// what the line will send, and nothing reported; a key while a page is drawn holds it, Esc then
// interrupting; otherwise the file is shown to its end.
#include <string>
#include <vector>

#include "capture/capture_test_rig.h"
#include "platform/bios/bios.h"

namespace capture {
namespace {

class ReplayTest : public testing::CaptureRig {
 protected:
  ReplayTest() {
    module.settings.names = {"C:\\SCREEN.ASC",  "C:\\SCREEN.VTX",  "C:\\ADRESS.ADR",
                             "C:\\CONTINU.ASC", "C:\\CONTINU.VTX", "C:\\CONTINU.ADR"};
    module.replayFileName = "P.VTX";
    toolkit.flags.MessageDelay = 1;
  }
  // Notes every 50 ms of machine time whether a text is on the screen, until the next watch.
  void WatchFor(const std::string& text) {
    seen = false;
    Watch(text, ++watch_);
  }
  void Watch(const std::string& text, int watch) {
    At(50, [this, text, watch] {
      if (watch != watch_) return;
      for (const std::string& row : Rows(1, 25)) {
        if (row.find(text) != std::string::npos) seen = true;
      }
      Watch(text, watch);
    });
  }
  bool seen = false;
  int watch_ = 0;
  std::string ScreenText() {
    std::string all;
    for (const std::string& row : Rows(1, 25)) all += row + "\n";
    return all;
  }
};

TEST_F(ReplayTest, AConnectionEndsTheReplayWhereverItIs) {
  // The first page is long enough (1 ms a byte) to be still drawing at 1 s.
  const std::string longPage = std::string(3000, 'x') + "FIN";
  struct Case {
    const char* where;
    std::string file;
    int connectAtMs;  // 0: no connection
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      // Enter takes the proposed file at 100 ms; Space leaves the instructions at 300 ms.
      {"at the instructions", "\x0CPAGE UN\x0CPAGE DEUX\x1A", 200, {"Enter", "Space", "Space"}},
      {"at the page's end", "\x0CPAGE UN\x0CPAGE DEUX\x1A", 1000, {"Enter", "Space"}},
      {"while drawing", "\x0C" + longPage + "\x0CPAGE DEUX\x1A", 1000, {"Enter", "Space"}},
      {"nowhere", "\x0CPAGE UN\x0CPAGE DEUX\x1A", 0, {"Enter", "Space"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    state.connected = false;
    Screen(40);
    PutHostFile("P.VTX", c.file);
    Keys(c.keys);
    // The key that leaves a waiting page, once the connection came or the page was seen.
    Keys({"Space"}, 1500);
    if (c.connectAtMs) At(c.connectAtMs, [this] { state.connected = true; });
    WatchFor("Affichage");
    module.ReplayVtx();
    const std::string screen = ScreenText();
    const std::string page(module.PageBytes().begin(), module.PageBytes().end());
    EXPECT_FALSE(state.MinitelPriority) << "restored";
    if (c.connectAtMs == 0) {
      EXPECT_TRUE(seen) << "Affichage termin\x82...";
      EXPECT_NE(screen.find("PAGE DEUX"), std::string::npos) << screen;
      EXPECT_EQ(page, "\x0CPAGE DEUX") << "the page went through the page capture";
      continue;
    }
    EXPECT_TRUE(state.connected) << "the replay leaves the connection as it is";
    EXPECT_FALSE(seen) << "a replay the line ended reports nothing";
    EXPECT_EQ(screen.find("PAGE"), std::string::npos) << "cleared for the line\n" << screen;
    EXPECT_EQ(screen.find("FIN"), std::string::npos) << "the drawing stopped\n" << screen;
    EXPECT_EQ(screen.find("Toute clef"), std::string::npos) << screen;
    EXPECT_EQ(page, "\x0C") << "the page buffer holds the clearing form feed alone";
    // Let the keys left over come, and take them, before the next case.
    bool idle = false;
    At(3000, [&] { idle = true; });
    while (!idle) machine.Idle();
    while (pc::bios::KeyAvailable(machine)) pc::bios::ReadKey(machine);
  }
}

// A key while a page is drawn holds the drawing until the next key: Esc then ends the replay as
// interrupted, any other goes on to the end of the file.
TEST_F(ReplayTest, AKeyWhileAPageIsDrawnPausesIt) {
  const std::string file = "\x0C" + std::string(3000, 'x') + "FIN\x1A";
  struct Case {
    const char* then;
    const char* notice;
    bool drawnToTheEnd;
  };
  const Case cases[] = {{"Space", "Affichage termin", true},
                        {"Esc", "Affichage interrompu", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then);
    Screen(40);
    PutHostFile("P.VTX", file);
    Keys({"Enter", "Space"});
    Keys({"a"}, 1000);
    Keys({c.then}, 3000);
    size_t at1500 = 0, at2500 = 0;
    At(1500, [&] { at1500 = module.PageBytes().size(); });
    At(2500, [&] { at2500 = module.PageBytes().size(); });
    WatchFor(c.notice);
    module.ReplayVtx();
    EXPECT_GT(at1500, 500u);
    EXPECT_EQ(at2500, at1500) << "held";
    EXPECT_TRUE(seen) << c.notice;
    EXPECT_EQ(ScreenText().find("FIN") != std::string::npos, c.drawnToTheEnd) << ScreenText();
    EXPECT_EQ(module.PageBytes().size(), c.drawnToTheEnd ? file.size() - 1 : at1500);
  }
}

// Of two form feeds in a row only the second is a page's start: one key turns the page. The
// file's first form feed only clears the screen, with no wait before the first page.
TEST_F(ReplayTest, TwoFormFeedsInARowAreOnePageEnd) {
  PutHostFile("P.VTX", "\x0CPAGE UN\x0C\x0CPAGE DEUX\x1A");
  Keys({"Enter", "Space"});
  Keys({"Space"}, 1000);
  std::string first;
  At(800, [&] { first = ScreenText(); });
  WatchFor("Affichage termin");
  module.ReplayVtx();
  EXPECT_NE(first.find("PAGE UN"), std::string::npos) << first;
  EXPECT_TRUE(seen) << "the second page came after one key, and the file ended";
  EXPECT_NE(ScreenText().find("PAGE DEUX"), std::string::npos) << ScreenText();
  EXPECT_EQ(ScreenText().find("PAGE UN"), std::string::npos) << ScreenText();
}

}  // namespace
}  // namespace capture
