// The timer's services in QUILMAR.EXE as the user sees them, through the host contract: a
// connection reported in the stream shows on the status row with its chronometer, and an idle
// screen blanks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

// The Minitel's reports of a connection asked for, then made (or, connected, ended).
const std::string kConnectionReport = "\x13Y\x13S";

class TimerExe : public ::testing::Test {
 protected:
  // Runs QUILMAR.EXE with the stream on COM1 and the key script; the text dumps, one per dump.
  std::vector<std::string> RunAndDump(const std::string& stream, const std::string& keys,
                                      int timeoutSeconds = 7200) {
    suite_test::WriteFile(dir_ / "line.bin", stream);
    suite_test::WriteFile(dir_ / "keys.txt", keys);
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("QUILMAR.EXE");
    run.args = {"/C-"};
    run.workingDirectory = dir_.path();
    run.env = {{"PC_CLOCK", "virtual"},
               {"PC_COM1", "file:" + (dir_ / "line.bin")},
               {"PC_KEYS", dir_ / "keys.txt"},
               {"PC_SCREEN_TEXT", dir_ / "screen.txt"},
               {"PC_SPEAKER_LOG", dir_ / "speaker.log"},
               {"PC_TIMEOUT", std::to_string(timeoutSeconds)}};
    const suite_test::ProgramResult result = suite_test::Run(run);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string text = suite_test::ReadFile(dir_ / "screen.txt");
    std::vector<std::string> dumps;
    for (size_t at = text.find("--- screen"); at != std::string::npos;) {
      const size_t next = text.find("--- screen", at + 1);
      dumps.push_back(text.substr(at, next == std::string::npos ? next : next - at));
      at = next;
    }
    return dumps;
  }

  // A row of a dump (1 = the status row).
  static std::string Row(const std::string& dump, int row) {
    size_t at = dump.find('\n') + 1;
    for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
  }

  struct Tone {
    long startMs, hertz, lengthMs;
  };
  std::vector<Tone> Tones() {
    std::vector<Tone> tones;
    std::istringstream lines(suite_test::ReadFile(dir_ / "speaker.log"));
    Tone t{};
    while (lines >> t.startMs >> t.hertz >> t.lengthMs) tones.push_back(t);
    return tones;
  }

  suite_test::TempDir dir_{"timer_e2e"};
};

const std::string kNote = "♫";

TEST_F(TimerExe, AConnectionShowsItsMarkAndChronometerUntilItEnds) {
  // Connected from about one second in; the end comes some ten seconds later, the line then
  // carrying nothing but fillers.
  const std::string stream = kConnectionReport + std::string(1200, '\0') + kConnectionReport;
  const std::vector<std::string> dumps =
      RunAndDump(stream, "wait 6000\ndump\nwait 8000\ndump\nwait 5000\ndump\nkey Alt-X\n");
  ASSERT_GE(dumps.size(), 3u);
  EXPECT_EQ(Row(dumps[0], 1), std::string(28, ' ') + kNote + "00:00:04 C ");
  EXPECT_EQ(Row(dumps[1], 1), std::string(28, ' ') + kNote + "00:00:09 F ")
      << "idle again, the chronometer stopped at the connection's length";
  EXPECT_EQ(Row(dumps[2], 1), Row(dumps[1], 1)) << "and it stays there";
}

// An hour and some seconds of connection with the alarm's defaults: the chime of four notes at
// 3:00 and 3:01, 6:00 and 6:01 ... 57:00 and 57:01, and none at 1:00:00.
TEST_F(TimerExe, TheChimeEveryThreeMinutesOfTheHour) {
  RunAndDump(kConnectionReport, "wait 3600000\nwait 10000\nkey Alt-X\n");
  const std::vector<Tone> tones = Tones();
  ASSERT_EQ(tones.size(), 19u * 2 * 4);
  std::vector<long> chimes;
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].hertz, i % 2 == 0 ? 782 : 586) << i;
    EXPECT_EQ(tones[i].lengthMs, 70) << i;
    if (i % 4 == 0) chimes.push_back(tones[i].startMs);
  }
  // The chronometer counts 1 092 ticks a minute (of 54.925 ms each); a chime comes at the first
  // per-second pass, one every 18 ticks, that shows its minute. The connection is made about a
  // second into the run.
  const double tickMs = 54.925493;
  const double minuteMs = 1092 * tickMs;
  const double connectedMs = double(chimes[0]) - 3 * minuteMs;
  EXPECT_GT(connectedMs, 0);
  EXPECT_LT(connectedMs, 2'500);
  for (size_t k = 0; k < chimes.size(); k += 2) {
    const int minute = 3 * int(k / 2 + 1);
    EXPECT_NEAR(double(chimes[k]), connectedMs + minute * minuteMs, 18 * tickMs)
        << "the chime at " << minute << ":00";
    EXPECT_GT(chimes[k + 1] - chimes[k], 900) << "and at " << minute << ":01";
    EXPECT_LT(chimes[k + 1] - chimes[k], 2'100) << "and at " << minute << ":01";
  }
}

TEST_F(TimerExe, AnIdleScreenBlanksAfterFourMinutes) {
  const std::vector<std::string> dumps = RunAndDump(
      "\x0c"
      "Bonjour",
      "wait 200000\ndump\nwait 45000\ndump\nkey Alt-X\n");
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_EQ(Row(dumps[0], 2).substr(0, 7), "Bonjour");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Row(dumps[1], row), std::string(40, ' ')) << "row " << row;
  }
}

}  // namespace
}  // namespace core
