// The costs module on a machine of its own: connections billed and logged in VEVODEZA.INF, the
// MOUCHARD and PRXPATH lines, price files loaded and saved.
#include "costs/costs_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "costs/connection_charge.h"
#include "costs/costs_test_support.h"
#include "formats/log/log_line.h"
#include "formats/prx/price_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/message_box.h"

namespace costs {
namespace {

using testing::CostsTest;

// Three lines of 77 characters and an empty one, each closed by CR LF: 3 x 79 + 2 = 239 bytes, the
// size the first test checks. The accented letters are CP437 codes.
const std::string kHeader =
    "*****************************************************************************\r\n"
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *\r\n"
    "*                        Q U I L M A R VERSION 2.32                         *\r\n"
    "\r\n";
// 3 min 12 s bills 4 minutes, at 98 centimes 3.92 francs. The space after \x85 ends the escape,
// which would otherwise take in a following digit.
const std::string kFirstLine =
    "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs.\r\n";
// 5 min 10 s bills 6 minutes, of which 3 are free: 3 x 35 centimes make 1.05 francs.
const std::string kSecondLine =
    "Le  5/ 3/2001 \x85 10: 0: 0 sur le 3611  -->   0h, 5m,10s SOIT   1.05 francs.\r\n";

// Starts with the log switched on, so that a test need only end a connection and choose when its
// record is written.
class ConnectionLog : public CostsTest {
 protected:
  ConnectionLog() { costs.InitConnectionLog(false); }
  // Machine time runs from 9:00:00; the records are written at the given minute and second.
  void WriteAt(int hour, int minute, int second) {
    // 9:05:07 is 307 seconds after the start. The loop idles again should IdleUntil come back
    // early, and does nothing if the target has already been reached.
    const int64_t target = int64_t((hour - 9) * 3600 + minute * 60 + second) * pc::kNsPerSecond;
    while (machine.Now() < target) machine.IdleUntil(target);
    costs.WriteLogRecord();
  }
};

TEST_F(ConnectionLog, TheFirstRecordCreatesTheLogAndTheNextAppends) {
  EXPECT_EQ(kHeader.size(), 239u);
  Connection(4, 0, 3, 12);
  EXPECT_TRUE(state.logPending);
  EXPECT_EQ(state.serviceIndex, 0) << "the service is forgotten, its name kept for the record";
  EXPECT_EQ(costs.CurrentRate(), 0);
  WriteAt(9, 5, 7);
  EXPECT_FALSE(state.logPending);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"), kHeader + kFirstLine + "\x1A");

  Connection(1, 0, 5, 10);
  WriteAt(10, 0, 0);
  // The closing 1Ah moves: the second record takes its place and a new one follows, so the log
  // holds a single marker, at its end.
  EXPECT_EQ(HostBytes("VEVODEZA.INF"), kHeader + kFirstLine + kSecondLine + "\x1A");
  // The totals run over both calls: 3.92 + 1.05 francs, and 3:12 + 5:10 = 8:22.
  EXPECT_NEAR(costs.TotalCost(), 4.97, 1e-9);
  EXPECT_EQ(costs.TotalTime(), (ui::ClockTime{0, 8, 22}));
}

TEST_F(ConnectionLog, AfterARecordTheServiceIsUnknownAgain) {
  Connection(4, 0, 3, 12);
  WriteAt(9, 5, 7);
  Connection(0, 0, 1, 0);  // no page identified this time
  WriteAt(10, 0, 0);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"),
            kHeader + kFirstLine +
                "Le  5/ 3/2001 \x85 10: 0: 0 sur le ????  -->   0h, 1m, 0s SOIT ???.?? francs.\r\n"
                "\x1A");
}

TEST_F(ConnectionLog, ALogOfItsOwnKeepsItsTextAndGetsNoHeader) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // The header depends on whether the file exists, not on its size: even an empty log gets only
  // the record. An existing final 1Ah is replaced, and a missing one is added.
  const Case cases[] = {
      {"ending in its marker", "old\r\n\x1A", "old\r\n" + kFirstLine + "\x1A"},
      {"without a final marker", "old\r\n", "old\r\n" + kFirstLine + "\x1A"},
      {"empty", "", kFirstLine + "\x1A"},
  };
  for (const Case& c : cases) {
    PutHostFile("VEVODEZA.INF", c.before);
    Connection(4, 0, 3, 12);
    // From the second case on the clock already stands at the target, so the record is written at
    // once with the same time, and kFirstLine serves every case.
    WriteAt(9, 5, 7);
    EXPECT_EQ(HostBytes("VEVODEZA.INF"), c.after) << c.what;
  }
}

TEST_F(ConnectionLog, LoggingOffDropsTheRecord) {
  state.logEnabled = false;
  Connection(4, 0, 3, 12);
  // EndConnection marks a record pending whether or not logging is on; this call clears the mark
  // and returns before it touches a file.
  costs.WriteLogRecord();
  EXPECT_FALSE(state.logPending);
  EXPECT_FALSE(HostExists("VEVODEZA.INF"));
  EXPECT_NEAR(costs.TotalCost(), 3.92, 1e-9) << "the run's total still counts it";
}

// A log that cannot be written shows its error, stays pending, and is tried again only once the
// retry period has passed: in between the turns of the main loop run free.
TEST_F(CostsTest, ALogThatCannotBeWrittenIsRetriedNowAndThen) {
  // The directory does not exist yet, so the write fails with DOS error 3, path not found, whose
  // text is looked for on the screen below.
  machine.dos().SetEnv("MOUCHARD", "C:\\ABSENT\\");
  costs.InitConnectionLog(false);
  Connection(4, 0, 3, 12);
  std::string shown;
  // Queued before the call because WriteLogRecord does not return until the error box is done; the
  // screen has to be read while the box is up.
  At(300, [&] { shown = ScreenText(); });
  const pc::Nanos before = machine.Now();
  costs.WriteLogRecord();
  EXPECT_TRUE(state.logPending);
  EXPECT_GT(machine.Now() - before, 1000 * pc::kNsPerMs) << "the error box was shown";
  EXPECT_NE(shown.find(std::string(pc::Cp437StringToUtf8(ui::FileErrorText(3)))), std::string::npos)
      << shown;

  // With the directory in place a second attempt would succeed, so the missing file below proves
  // that none was made, and the unmoved clock that no box was shown.
  std::filesystem::create_directory(HostPath("ABSENT"));
  const pc::Nanos again = machine.Now();
  costs.WriteLogRecord();
  EXPECT_EQ(machine.Now(), again) << "no second attempt, no second box, within the period";
  EXPECT_TRUE(state.logPending);
  EXPECT_FALSE(HostExists("ABSENT/VEVODEZA.INF"));

  // The period was counted from before the error box, so a full period from here is sure to be
  // past it.
  WaitMs(kLogRetryMs);
  costs.WriteLogRecord();
  EXPECT_FALSE(state.logPending);
  EXPECT_EQ(HostBytes("ABSENT/VEVODEZA.INF").substr(0, kHeader.size()), kHeader);
}

// A disk too full for the record: the toolkit gives the log back as it was (its size, its final
// 1Ah) and the error shows; once space is freed the retry appends the one whole line.
TEST(CostsOnAFullDisk, ARecordCutShortLeavesTheLogAsItWas) {
  struct Case {
    const char* what;
    std::string before;  // empty: no log yet
    unsigned long long freeBytes;
  };
  // The line takes 76 bytes with its CR LF, more than the 40 free. In the second case 200 bytes do
  // not even hold the 239 of the header.
  const Case cases[] = {
      {"appended", "old\r\n\x1A", 40},
      {"created with its header", "", 200},
  };
  for (const Case& c : cases) {
    suite_test::TempDir drive("costs");
    // Ballast to be deleted later: its 400 bytes make room for the 315 of header and line
    // together.
    std::ofstream(drive / "BIG.DAT", std::ios::binary) << std::string(400, 'x');
    if (!c.before.empty()) std::ofstream(drive / "VEVODEZA.INF", std::ios::binary) << c.before;
    pc::Settings settings = testing::WithDrive(drive.path());
    // Index 2 is drive C:, counting from A: as 0. The free space goes into the settings the
    // machine is built from, so each case builds its own machine.
    settings.driveFreeBytes[2] = c.freeBytes;
    pc::Machine machine(settings);
    state::TerminalState state;
    ui::Toolkit toolkit(machine, state);
    ui::InitToolkit(toolkit);
    testing::Chronometer chronometer;
    CostsModule costs(machine, state, toolkit);
    // Needed before EndConnection, which asks its peers for the connection's duration.
    costs.SetPeers(chronometer);
    costs.InitConnectionLog(false);
    costs.SelectService(4);
    chronometer.Lasted(0, 3, 12);
    costs.EndConnection();

    std::string shown;
    machine.scheduler().After(300 * pc::kNsPerMs, [&] {
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= ui::ScreenWidth(toolkit); ++column) {
          // The low byte of a cell is its character; the mask drops the colours.
          shown.push_back(char(ui::CellAt(toolkit, column, row) & 0xFF));
        }
      }
    });
    costs.WriteLogRecord();
    EXPECT_TRUE(state.logPending) << c.what;
    EXPECT_NE(shown.find(ui::FileErrorText(kShortRecord)), std::string::npos) << c.what;
    const std::string path = drive / "VEVODEZA.INF";
    if (c.before.empty()) {
      // A log that the failed attempt had to create is gone again, so the retry still finds none
      // and writes the header.
      EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    } else {
      EXPECT_EQ(suite_test::ReadFile(path), c.before) << c.what;
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive.path())) {
      names.push_back(e.path().filename());
    }
    // At most BIG.DAT and, in the first case, the log that was there before.
    EXPECT_LE(names.size(), 2u) << c.what << ": no temporary file left behind";

    ASSERT_EQ(machine.dos().Delete("C:\\BIG.DAT"), 0);
    machine.Delay(kLogRetryMs);
    costs.WriteLogRecord();
    EXPECT_FALSE(state.logPending) << c.what;
    // The clock started at 9:00:00; the error box took over a second and the delay five more, so
    // the retry falls at 9:00:06.
    const std::string line = formats::log::FormatLogRecord(
        RecordFor(Moment{5, 3, 2001, 9, 0, 6}, "3615", ui::ClockTime{0, 3, 12}, 3.92));
    const std::string expected =
        (c.before.empty() ? kHeader : std::string("old\r\n")) + line + "\r\n\x1A";
    EXPECT_EQ(suite_test::ReadFile(path), expected) << c.what;
  }
}

TEST_F(CostsTest, TheExitTriesTheLogWhateverTheTime) {
  machine.dos().SetEnv("MOUCHARD", "C:\\ABSENT\\");
  costs.InitConnectionLog(false);
  Connection(4, 0, 3, 12);
  costs.WriteLogRecord();
  ASSERT_TRUE(state.logPending);
  std::filesystem::create_directory(HostPath("ABSENT"));
  // No time has passed since the error box, so the retry period is still running; WriteLogRecord
  // alone would return without trying.
  costs.WriteLogRecordAtExit();
  EXPECT_FALSE(state.logPending);
  EXPECT_TRUE(HostExists("ABSENT/VEVODEZA.INF"));
}

TEST_F(CostsTest, ALiveConnectionEndedAtExitCountsOnce) {
  costs.InitConnectionLog(false);
  costs.SelectService(4);
  chronometer.Lasted(0, 3, 12);
  costs.EndConnectionAtExit();
  EXPECT_TRUE(state.logPending);
  costs.EndConnection();  // the carrier seen dropping afterwards
  EXPECT_NEAR(costs.TotalCost(), 3.92, 1e-9);
  // The time is the telling check: the first call cleared the service and rate, so a second
  // billing would add no francs but would double the time to 6:24.
  EXPECT_EQ(costs.TotalTime(), (ui::ClockTime{0, 3, 12}));
}

TEST_F(CostsTest, TheRunningCostFollowsTheRuleThatBillsIt) {
  costs.InitConnectionLog(false);
  struct Case {
    bool connected;
    uint16_t service;
    int minutes, seconds;
    double cost;
  };
  // The first and last rows differ only in the connected flag, which alone brings the cost to 0.
  // The second bills 3 minutes, all of them free.
  const Case cases[] = {
      {true, 4, 3, 12, 3.92},
      {true, 1, 2, 30, 0},  // 3611's free minutes
      {true, 1, 5, 10, 1.05},
      {false, 4, 3, 12, 0},  // no connection, no running cost
  };
  for (const Case& c : cases) {
    state.connected = c.connected;
    costs.SelectService(c.service);
    chronometer.Lasted(0, c.minutes, c.seconds);
    EXPECT_NEAR(costs.RunningCost(), c.cost, 1e-9) << c.service << " " << c.minutes;
  }
}

// Each selection copies the service's rate from the price table, here the default one: 98 centimes
// for 4 and 100 for 7. Index 9 is above kRateCount and is turned away before the index, name or
// rate is touched.
TEST_F(CostsTest, EditingTheRateOfTheRunningServiceChangesItsCost) {
  costs.InitConnectionLog(false);
  costs.SelectService(4);
  EXPECT_EQ(costs.CurrentRate(), 98);
  costs.SelectService(9);  // no such service: nothing changes
  EXPECT_EQ(costs.CurrentRate(), 98);
  costs.SelectService(7);
  EXPECT_EQ(costs.CurrentRate(), 100);
  EXPECT_EQ(state.serviceIndex, 7);
}

// The configuration screen's line row steps back to "Aucune" while connected: the call is
// billed as no service again, at no rate, and logged as such.
TEST_F(ConnectionLog, StepsBackToNoServiceWhileConnected) {
  state.connected = true;
  costs.SelectService(4);
  chronometer.Lasted(0, 3, 12);
  EXPECT_NEAR(costs.RunningCost(), 3.92, 1e-9);
  costs.SelectService(0);
  EXPECT_EQ(state.serviceIndex, 0);
  EXPECT_EQ(costs.CurrentRate(), 0);
  EXPECT_EQ(costs.RunningCost(), 0);
  // The 4 minutes are billed at a rate of 0, so the total stays 0, while the record keeps the
  // duration of 3 min 12 s.
  costs.EndConnection();
  EXPECT_EQ(costs.TotalCost(), 0);
  WriteAt(9, 5, 7);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"),
            kHeader +
                "Le  5/ 3/2001 \x85  9: 5: 7 sur le ????  -->   0h, 3m,12s SOIT ???.?? francs.\r\n"
                "\x1A");
}

TEST_F(CostsTest, StartUpLinesOfTheLogAndOfThePriceDirectory) {
  struct Case {
    const char* variable;
    const char* value;
    bool helpAsked;
    const char* line;  // the console's first row, as UTF-8
  };
  // Both variables are cut at a wildcard, and the price directory also gains its final "\". With
  // help asked, or with neither variable set, the first row stays blank.
  const Case cases[] = {
      {"MOUCHARD", "c:\\journal\\", false, "[Fichier d'espionnage: C:\\JOURNAL\\VEVODEZA.INF]"},
      {"MOUCHARD", "appels", false, "[Fichier d'espionnage: APPELS.INF]"},
      {"MOUCHARD", "appels", true, ""},
      {"PRXPATH", "c:\\tarifs*", false, "[Rép. normal fichiers des prix.: C:\\TARIFS\\]"},
      {"PRXPATH", "c:\\tarifs*", true, ""},
      {"OTHER", "x", false, ""},
  };
  for (const Case& c : cases) {
    pc::Machine m(Settings(drive.path()));
    state::TerminalState s;
    ui::Toolkit tk(m, s);
    ui::InitToolkit(tk);
    m.dos().SetEnv(c.variable, c.value);
    if (c.helpAsked) m.dos().SetCommandTail(" /?");
    CostsModule module(m, s, tk);
    module.InitConnectionLog(c.helpAsked);
    module.Start(c.helpAsked);
    // The row is gathered in the screen's CP437 and then converted, as the expected lines are
    // UTF-8.
    std::string cp437;
    for (int column = 1; column <= ui::ScreenWidth(tk); ++column) {
      cp437.push_back(char(ui::CellAt(tk, column, 1) & 0xFF));
    }
    std::string row = pc::Cp437StringToUtf8(cp437);
    // On a blank row find_last_not_of gives npos, which wraps to 0 when 1 is added, so the whole
    // row is erased and compares equal to "".
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.line) << c.variable << "=" << c.value;
  }
}

// The default table with one rate changed, laid out by the same BuildPriceFile that saving uses;
// the other rates keep their defaults.
std::string PriceFile(uint16_t service, double rate) {
  formats::prx::PriceTable table = formats::prx::DefaultPriceTable();
  table.SetRate(service, rate);
  const formats::prx::PriceFileBytes bytes = formats::prx::BuildPriceFile(table);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(CostsTest, PriceFilesLoaded) {
  const std::string good = PriceFile(4, 150);
  std::string unmarked = good;
  // One altered byte is enough for ReadPriceFile to refuse the file.
  unmarked[78] = 'X';
  struct Case {
    const char* what;
    const char* name;
    const char* fileName;  // what the configuration names
    std::string bytes;
    uint16_t status;
    double rate3615;
    const char* message;  // CP437, empty: none
  };
  // A rate of 98 means the default table was left as it was. Files that are read but refused still
  // return 0 and show only the message; status 2 is DOS's file not found, since that case stores
  // its file under another name.
  const Case cases[] = {
      {"good", "TARIF.PRX", "TARIF", good, 0, 150, ""},
      {"in the price directory", "PRIX/TARIF.PRX", "TARIF", good, 0, 150, ""},
      {"short", "TARIF.PRX", "TARIF.PRX", good.substr(0, 60), 0, 98, kPriceNotValid.data()},
      {"wrongly marked", "TARIF.PRX", "TARIF.PRX", unmarked, 0, 98, kPriceNotValid.data()},
      {"missing", "AUTRE.PRX", "TARIF.PRX", good, 2, 98, kPriceAccessError.data()},
  };
  std::filesystem::create_directory(HostPath("PRIX"));
  machine.dos().SetEnv("PRXPATH", "C:\\PRIX");
  for (const Case& c : cases) {
    pc::Machine m(Settings(drive.path()));
    state::TerminalState s;
    ui::Toolkit tk(m, s);
    ui::InitToolkit(tk);
    m.dos().SetEnv("PRXPATH", "C:\\PRIX");
    CostsModule module(m, s, tk);
    // True reads PRXPATH without printing the start-up line, which leaves the screen to the
    // messages under test.
    module.Start(true);
    PutHostFile(c.name, c.bytes);
    module.SetPriceFileName(c.fileName);
    std::string screen;
    m.scheduler().After(300 * pc::kNsPerMs, [&] {
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= ui::ScreenWidth(tk); ++column) {
          screen.push_back(char(ui::CellAt(tk, column, row) & 0xFF));
        }
      }
    });
    EXPECT_EQ(module.LoadPriceFile(false), c.status) << c.what;
    EXPECT_EQ(module.Prices().Rate(4), c.rate3615) << c.what;
    if (*c.message) {
      EXPECT_NE(screen.find(c.message), std::string::npos) << c.what;
    } else {
      // Without a box the load takes no machine time, so the capture set for 300 ms may never run
      // and the text stays empty.
      EXPECT_TRUE(screen.empty() || screen.find(kPriceNotValid) == std::string::npos) << c.what;
    }
    // All the cases share one host directory: a TARIF.PRX left behind would be found by the case
    // that expects none.
    std::filesystem::remove(HostPath(c.name));
  }
}

TEST_F(CostsTest, TheExitSavesLastPrixWithoutAQuestion) {
  // Ends in "\" because SaveLastPrices appends the file name directly.
  state.programDirectory.Assign("C:\\");
  PutHostFile("LASTPRIX.PRX",
              "an older file that is longer than the new one will be, by far........");
  costs.InitConnectionLog(false);
  costs.SelectService(4);
  const pc::Nanos before = machine.Now();
  costs.SaveLastPrices();
  EXPECT_EQ(machine.Now(), before) << "no box, no question";
  const formats::prx::PriceFileBytes expected = formats::prx::BuildPriceFile(costs.Prices());
  EXPECT_EQ(HostBytes("LASTPRIX.PRX"), std::string(expected.begin(), expected.end()));
  // The saved file becomes the remembered one, under its full path.
  EXPECT_EQ(costs.PriceFileName(), "C:\\LASTPRIX.PRX");
}

TEST_F(CostsTest, AFailedSaveKeepsThePreviousName) {
  costs.SetPriceFileName("C:\\TARIF.PRX");
  PutHostFile("TARIF.PRX", PriceFile(4, 150));
  ASSERT_EQ(costs.LoadPriceFile(false), 0);
  // Read-only makes the save fail with DOS error 5, access denied. The rates held are those just
  // loaded, and the file must still carry its 150 for service 4 afterwards.
  ASSERT_EQ(machine.dos().SetAttributes("C:\\TARIF.PRX", pc::dos::kReadOnly), 0);
  EXPECT_EQ(costs.SavePriceFile(false), 5);
  EXPECT_EQ(costs.PriceFileName(), "C:\\TARIF.PRX");
  EXPECT_EQ(HostBytes("TARIF.PRX"), PriceFile(4, 150));
}

}  // namespace
}  // namespace costs
