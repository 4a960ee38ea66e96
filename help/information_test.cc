// The information screen: its fields as the rules write them, and the screen's live cells during
// and after a connection on the virtual clock, with the locks, closing on Esc or a click.
#include "help/information.h"

#include <gtest/gtest.h>

#include "help/help_test_support.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/key_script.h"
#include "platform/scheduler.h"
#include "platform/settings.h"
#include "ui/mouse.h"
#include "ui/services.h"

namespace help {
namespace {

TEST(InformationRules, DirectoriesFitTheFrame) {
  const std::string fifty = "C:\\REPERTOIRE\\TRES\\LONG\\POUR\\ESSAYER\\LA\\REGLE\\XYZ\\";
  ASSERT_EQ(fifty.size(), 50u);
  struct Case {
    std::string directory, shown;
    int column;
  };
  // A length of 3 starts at (36 - 3) / 2 + 3 = 19, and exactly 36 characters stay whole from
  // column 3. The 50-character path is cut to 34, which starts at 4. In the last case the final 34
  // characters are 33 B's and the closing "\", so the first "\" found is that one and only "..\"
  // remains.
  const Case cases[] = {
      {"C:\\", "C:\\", 19},
      {"C:\\QUILMAR\\", "C:\\QUILMAR\\", 15},
      {std::string("C:\\") + std::string(32, 'A') + "\\",
       std::string("C:\\") + std::string(32, 'A') + "\\", 3},
      {fifty, "..\\LONG\\POUR\\ESSAYER\\LA\\REGLE\\XYZ\\", 4},
      {"C:\\" + std::string(40, 'B') + "\\", "..\\", 19},
  };
  for (const Case& c : cases) {
    const std::string shown = ShownDirectory(c.directory);
    EXPECT_EQ(shown, c.shown) << c.directory;
    EXPECT_LE(shown.size(), 36u);
    EXPECT_EQ(DirectoryColumn(int(shown.size())), c.column) << c.directory;
  }
}

TEST(InformationRules, ConnectionStates) {
  // When disconnected the service index has no effect, as the 4 in the first case shows. When
  // connected, indexes 2..6 name the 36 number one higher, so 4 is the 36-15, and 0 falls through
  // to the unknown service.
  const std::tuple<bool, uint16_t, std::string> cases[] = {
      {false, 4,
       "actuellement d\x82"
       "connect\x82.  "},
      {true, 1, "connect\x82 au 36-11.        "},
      {true, 2, "connect\x82 au 36-13.        "},
      {true, 4, "connect\x82 au 36-15.        "},
      {true, 6, "connect\x82 au 36-17.        "},
      {true, 7, "connect\x82 \x85 un particulier."},
      {true, 0, "connect\x82 (service inconnu)"},
  };
  for (const auto& [connected, service, text] : cases) {
    EXPECT_EQ(ConnectionText(connected, service), text) << service;
    // The equal width lets one state overwrite another on row 19 with no leftover characters.
    EXPECT_EQ(ConnectionText(connected, service).size(), 26u);
  }
}

TEST(InformationRules, MonthsAndFigures) {
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(MonthName(month).size(), 9u) << month;
  EXPECT_EQ(MonthName(2), " F\x82vrier ");
  EXPECT_EQ(MonthName(12),
            "D\x82"
            "cembre ");
  // Two decimals are rounded, so 3.916 becomes 3.92 with a blank in front. The width of 5 is a
  // minimum: 123.4 takes six characters.
  EXPECT_EQ(Francs(3.916), " 3.92");
  EXPECT_EQ(Francs(0), " 0.00");
  EXPECT_EQ(Francs(123.4), "123.40");
}

// A connection's figures that the test sets as it goes.
struct Figures : HelpPeers {
  double running = 0, total = 0;
  ui::ClockTime totalTime{}, connection{};
  double RunningCost() override { return running; }
  double TotalCost() override { return total; }
  ui::ClockTime TotalTime() override { return totalTime; }
  // The screen uses only the time of the pair, so the second value is left at 0.
  ui::BilledTime ConnectionTime() override { return {connection, 0}; }
};

class InformationTest : public testing::HelpModuleTest {
 protected:
  InformationTest() : InformationTest([](pc::Settings&) {}) {}
  // Takes the change to the settings as a parameter, so that a derived fixture can describe
  // another machine while the default constructor changes nothing.
  explicit InformationTest(const std::function<void(pc::Settings&)>& adjust)
      : HelpModuleTest(adjust) {
    Screen(state::kVideoTex, 40);
    // The screen asks the figures again on every pass, so a test can change them in a timed action
    // and see the new values in a later snapshot.
    help.SetPeers(figures);
  }
  void At(uint32_t ms, std::function<void()> action) {
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs, std::move(action));
  }
  void Key(uint32_t ms, const std::string& name) {
    std::vector<pc::host::KeyEvent> strokes;
    ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes));
    // The strokes are captured by value, because the local vector is gone by the time the action
    // runs.
    At(ms, [this, strokes] {
      for (const auto& e : strokes) machine.keyboard().HostKey(e);
    });
  }
  // Rows 19..23 from column 2 as they stand at `ms`.
  void Snap(uint32_t ms) {
    // Whole rows 4..24 are kept, which is why Row takes row r from index r - 4. Reading them in a
    // timed action catches the screen while ShowInformation is still in its loop.
    At(ms, [this] {
      std::vector<std::string> rows;
      for (int row = 4; row <= 24; ++row) rows.push_back(Text(row, 1, 40));
      snaps.push_back(rows);
    });
  }
  std::string Row(size_t snap, int row) { return snaps.at(snap).at(size_t(row - 4)); }

  Figures figures;
  std::vector<std::vector<std::string>> snaps;
};

TEST_F(InformationTest, LiveFieldsDuringAndAfterAConnection) {
  figures.total = 1.05;
  figures.totalTime = {0, 5, 10};
  Snap(100);
  // During the connection the screen adds the running figures to the totals: 0:05:10 and 0:03:12
  // make 0:08:22, and 1.05 and 3.92 make 4.97.
  At(200, [this] {
    state.connected = true;
    state.serviceIndex = 4;
    figures.connection = {0, 3, 12};
    figures.running = 3.92;
  });
  Snap(400);
  // At the end the totals take in the connection and the running cost drops to 0, so the total
  // lines read the same as before. The connection time still holds 0:03:12, but it is no longer
  // added once `connected` is false.
  At(500, [this] {
    state.connected = false;
    figures.total = 4.97;
    figures.totalTime = {0, 8, 22};
    figures.running = 0;
  });
  Snap(700);
  Key(800, "Esc");
  // Taken before the screen opens, to compare with the cells after it closes.
  const std::vector<uint16_t> before = ui::testing::ScreenCells(toolkit);
  help.ShowInformation();
  EXPECT_EQ(ui::testing::ScreenCells(toolkit), before) << "the screen comes back";
  ASSERT_EQ(snaps.size(), 3u);

  EXPECT_EQ(Row(0, 4), "║        QUILMAR   Version 2.32        ║");
  EXPECT_EQ(Row(0, 6), "║--------------------------------------║");
  EXPECT_EQ(Row(0, 16), "║  ■ EMULATION des Minitels \"1B\" et \"2\"║");
  EXPECT_EQ(Row(0, 17), "║        VideoTex sur 40 colonnes      ║");
  EXPECT_EQ(Row(0, 24), "╚═══════════Esc pour quitter═══════════╝");
  const std::string disconnected[] = {
      "║  ■ Système actuellement déconnecté.  ║", "║    Temps TOTAL en ligne=   0: 5:10   ║",
      "║                                      ║", "║  ■ Coût en cours...:  0.00     FF    ║",
      "║    Coût au total...:  1.05     FF    ║"};
  const std::string connected[] = {
      "║  ■ Système connecté au 36-15.        ║", "║    Temps TOTAL en ligne=   0: 8:22   ║",
      "║                                      ║", "║  ■ Coût en cours...:  3.92     FF    ║",
      "║    Coût au total...:  4.97     FF    ║"};
  const std::string after[] = {
      "║  ■ Système actuellement déconnecté.  ║", "║    Temps TOTAL en ligne=   0: 8:22   ║",
      "║                                      ║", "║  ■ Coût en cours...:  0.00     FF    ║",
      "║    Coût au total...:  4.97     FF    ║"};
  // Entry i of each list is row 19 + i. Row 21 is among them as the blank line between time and
  // costs.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(0, 19 + i), disconnected[i]);
    EXPECT_EQ(Row(1, 19 + i), connected[i]);
    EXPECT_EQ(Row(2, 19 + i), after[i]);
  }
}

TEST_F(InformationTest, TheLocksByName) {
  Snap(100);
  // Swaps the two locks set below before the screen opens, so the first snapshot shows SCROLLLOCK
  // in capitals and the second CAPSLOCK. NumLock stays off throughout.
  At(200, [this] {
    ui::SetCapsLock(toolkit, true);
    ui::SetScrollLock(toolkit, false);
  });
  Snap(400);
  Key(500, "Esc");
  ui::SetCapsLock(toolkit, false);
  ui::SetScrollLock(toolkit, true);
  uint8_t capsAttr = 0;
  // Read between the snapshot at 400 and the Esc at 500. The local may be captured by reference,
  // as ShowInformation returns only after that Esc.
  At(450, [this, &capsAttr] { capsAttr = Attr(6, 14); });
  help.ShowInformation();
  EXPECT_EQ(Row(0, 14), "║  ■ CapsLock   NumLock   SCROLLLOCK   ║");
  EXPECT_NE(Row(1, 14).find("CAPSLOCK   NumLock   ScrollLock"), std::string::npos) << Row(1, 14);
  // The low four bits are the text colour: a lock that is on is written in the notice background's
  // colour.
  EXPECT_EQ(capsAttr & 0x0F, toolkit.palette.noticeBackground);
}

TEST_F(InformationTest, AClickClosesAndNothingOpensWhileTheLineHasPriority) {
  ASSERT_TRUE(ui::MouseInit(toolkit));
  state.MousePresent = true;
  // Counted from 0, cell (12, 23) is column 13, row 24, the first letter of "Esc". The button goes
  // down at 300 ms and up at 450.
  At(300, [this] { machine.mouse().HostMouse(pc::host::MouseEvent{12, 23, 1}); });
  At(450, [this] { machine.mouse().HostMouse(pc::host::MouseEvent{12, 23, 0}); });
  const int64_t start = machine.Now();
  help.ShowInformation();
  // No key is queued, so the click is what ends the loop, well within two seconds of the virtual
  // clock.
  EXPECT_LT(machine.Now() - start, int64_t(2) * pc::kNsPerSecond) << "closed by the click";

  // With the priority set and a byte waiting on the line, both screens are expected to return at
  // once and leave the cells as they were.
  state.MinitelPriority = true;
  toolkit.options.serialByteWaiting = [] { return true; };
  const std::vector<uint16_t> before = ui::testing::ScreenCells(toolkit);
  // Queued so that a screen which did open would be closed again instead of waiting for ever.
  Key(100, "Esc");
  help.ShowInformation();
  int page = 1;
  help.ShowHelp("QUILMAR.HLP", &page);
  EXPECT_EQ(ui::testing::ScreenCells(toolkit), before);
}

// The screen saver's black screen is left alone: the figures wait for it to be lifted.
TEST_F(InformationTest, NothingIsRedrawnWhileTheScreenIsBlanked) {
  // The blanking and the new values come in one action, so no pass can draw the values before the
  // screen is blanked.
  At(200, [this] {
    terminal.screen.blanked = true;
    state.connected = true;
    state.serviceIndex = 4;
    figures.running = 3.92;
  });
  // Still blanked at 600 ms, so rows 19 and 22 keep what was drawn before 200. After the lifting
  // at 700 the next pass writes the new values, which the snapshot at 1000 reads.
  Snap(600);
  At(700, [this] { terminal.screen.blanked = false; });
  Snap(1000);
  Key(1100, "Esc");
  help.ShowInformation();
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(Row(0, 19), "║  ■ Système actuellement déconnecté.  ║") << "blanked";
  EXPECT_EQ(Row(0, 22), "║  ■ Coût en cours...:  0.00     FF    ║");
  EXPECT_EQ(Row(1, 19), "║  ■ Système connecté au 36-15.        ║") << "lifted";
  EXPECT_EQ(Row(1, 22), "║  ■ Coût en cours...:  3.92     FF    ║");
}

TEST_F(InformationTest, TheMemoryLeftAfterTheProgram) {
  // 640 KB less DOS, the environment and the program's 160 KB: the free block's 29934
  // paragraphs.
  Key(300, "Esc");
  Snap(200);
  help.ShowInformation();
  // 29934 paragraphs of 16 bytes are 478944 bytes, about 467.7 KB, shown as 468.
  EXPECT_EQ(Row(0, 7), "║  ■ Mémoire vive dispo.: 468 Ko.      ║");
}

// The screen on a smaller machine with a known free space, opened two seconds before the new year.
class InformationAtMidnightTest : public InformationTest {
 protected:
  InformationAtMidnightTest()
      : InformationTest([](pc::Settings& settings) {
          pc::ParseClockStart("2026-12-31T23:59:58", &settings.clockStart);
          settings.machine.memoryKb = 512;
          // Index 2 is the entry of the current drive, whose 3 MB row 11 shows as 3072 Ko.
          settings.driveFreeBytes[2] = 3ull << 20;
        }) {}
};

TEST_F(InformationAtMidnightTest, TheDateTurnsWhileShownAndTheFiguresAreTheMachines) {
  // Midnight falls two seconds after the clock starts, so the first two snapshots show the old
  // year and the last two the new one.
  Snap(500);
  Snap(1500);
  Snap(2500);
  Snap(4000);
  Key(4200, "Esc");
  help.ShowInformation();
  ASSERT_EQ(snaps.size(), 4u);
  EXPECT_EQ(Row(0, 5), "║      31  Décembre   2026             ║");
  EXPECT_EQ(Row(1, 5), "║      31  Décembre   2026             ║");
  // The day keeps its width of 2 and the month its 9, so "31  Décembre" is fully covered by the
  // shorter " 1   Janvier".
  EXPECT_EQ(Row(2, 5), "║       1   Janvier   2027             ║") << "redrawn past midnight";
  EXPECT_EQ(Row(3, 5), Row(2, 5));

  // 512 KB: 21742 paragraphs left after the program; the drive's 3 MB.
  EXPECT_EQ(Row(0, 7), "║  ■ Mémoire vive dispo.: 340 Ko.      ║");
  EXPECT_EQ(Row(0, 11), "║  ■ Répertoire actif: (   3072 Ko.)   ║");
}

}  // namespace
}  // namespace help
