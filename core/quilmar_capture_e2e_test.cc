// Captures and replays as the user takes them, QUILMAR run through the host contract on the
// virtual clock: the directory answers of the demonstration service kept as address records
// (Alt-3 once, Alt-8/Alt-9 at every page), and the replay of a VTX file given way to the line
// or to the running continuous capture of that same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace core {
namespace {

class QuilmarCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
  }

  // Runs the program on a key script in the test directory; the exit status.
  int Launch(const std::string& keys, std::vector<std::string> env) {
    std::ofstream(dir_ + "/keys.txt") << keys;
    env.push_back("PC_KEYS=" + dir_ + "/keys.txt");
    env.push_back("PC_DISPLAY=none");
    env.push_back("PC_CLOCK=virtual");
    env.push_back("PC_TIMEOUT=120");
    env.push_back("PC_SCREEN_TEXT=" + dir_ + "/screen.txt");
    suite_test::ProgramRun run{exe_, {"/C-"}, suite_test::EnvironmentOf(env), dir_};
    run.inheritEnvironment = false;
    return suite_test::Run(run).status;
  }

  std::string File(const std::string& name) const {
    return suite_test::ReadFile(dir_ + "/" + name);
  }

  // The screens dumped by the script, one each.
  std::vector<std::string> Screens() const {
    const std::string dumps = File("screen.txt");
    std::vector<std::string> screens;
    for (size_t at = dumps.find("--- screen"); at != std::string::npos;) {
      const size_t next = dumps.find("--- screen", at + 1);
      screens.push_back(dumps.substr(at, next == std::string::npos ? next : next - at));
      at = next;
    }
    return screens;
  }

  std::string exe_;
  suite_test::TempDir temp_{"quilmar_captures"};
  std::string dir_;
};

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The heading as its cells hold it: written over the frame's band of mosaic blocks, whose
// cells after it keep their glyph.
const std::string kHeading = "75 PARIS" + std::string(27, '\xDF');

// One record of the default format: each field on its line, an empty line after the record.
std::string Record(const std::string& name, const std::string& number, const std::string& street,
                   const std::string& town) {
  return Pad(name, 21) + "\r\n" + Pad(street, 35) + "\r\n" + town + " \r\n" + kHeading + "\r\n" +
         Pad(number, 15) + "\r\n\r\n";
}

// The search "martin" in "paris" gives six answers, four on the first page, two on the second.
TEST_F(QuilmarCaptures, TheDirectoryAnswersKeptAsAddressRecords) {
  const std::string keys =
      "key F5\nuntil \"Pour entrer\" 20000\nwait 3000\n"
      "key Tab\nuntil \"SOMMAIRE\" 20000\nwait 2000\n"
      "text \"2\"\nkey Enter\nuntil \"L'ANNUAIRE\" 20000\nwait 2000\n"
      "text \"martin\"\nkey Tab\ntext \"paris\"\nkey Enter\n"
      "until \"MARTIN Jean\" 20000\nwait 4000\n"
      "key Alt-3\nwait 3000\nkey Alt-8\nwait 3000\n"
      "key Tab\nuntil \"MARTIN G\" 20000\nwait 4000\nkey Alt-9\nwait 3000\n"
      "key F7\nwait 5000\nkey Alt-X\n";
  EXPECT_EQ(Launch(keys, {}), 0);
  const std::string first =
      Record("MARTIN Jean", "01 43 22 17 05", "12 rue des Lilas", "75011 PARIS") +
      Record("MARTIN Sophie", "01 45 80 33 12",
             "4 all\x82"
             "e des Tilleuls",
             "75014 PARIS") +
      Record("MARTIN Paul", "01 42 61 09 48", "27 boulevard Voltaire", "75011 PARIS") +
      Record("MARTINEZ Lucie", "01 47 05 66 21", "8 place de l'\x90glise", "75007 PARIS");
  const std::string second =
      Record("MARTINET H\x82l\x8Ane", "01 46 33 90 14", "3 impasse du March\x82", "75005 PARIS") +
      Record("MARTIN G\x82rard", "01 48 74 52 30", "56 rue de Provence", "75009 PARIS");
  EXPECT_EQ(File("ADRESS.ADR"), first + "\x1A");
  // The continuous capture took the first page when Suite ended it, the second when stopped.
  EXPECT_EQ(File("CONTINU.ADR"), first + second + "\x1A");
}

// The keys that replay P.VTX from its instruction page to its first page.
const std::string kReplayFirstPage =
    "key Alt-R\nuntil \"afficher\" 3000\ntext \"P.VTX\"\nkey Enter\n"
    "until \"PRESSEZ\" 3000\nkey Space\nuntil \"PAGE UN\" 5000\nwait 500\ndump\n";

// A byte from the line ends the replay at once, wherever it waits: the screen is cleared for
// what the line sends, and shows it; the replay reports nothing.
TEST_F(QuilmarCaptures, AByteFromTheLineEndsTheReplay) {
  std::ofstream(dir_ + "/P.VTX") << "\x0CPAGE UN\x0CPAGE DEUX\x1A";
  const std::string keys = "wait 1500\n" + kReplayFirstPage +
                           "until \"RING\" 20000\nwait 500\ndump\nwait 3000\ndump\nkey Alt-X\n";
  // The modem rings from the tenth second: its RING result comes down the line.
  EXPECT_EQ(Launch(keys, {"PC_COM1=sim:hayes", "PC_RING=10=sim"}), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 3u) << File("screen.txt");
  EXPECT_NE(screens[0].find("PAGE UN"), std::string::npos) << screens[0];
  for (size_t i = 1; i < screens.size(); ++i) {
    EXPECT_EQ(screens[i].find("PAGE"), std::string::npos) << "the page was cleared\n" << screens[i];
    EXPECT_EQ(screens[i].find("Affichage"), std::string::npos) << screens[i];
  }
}

// Replaying the file the running continuous capture writes suspends that capture, its mark
// cleared, and resumes it after: the file is not appended to itself while it is read.
TEST_F(QuilmarCaptures, ReplayingTheContinuousCaptureFileSuspendsIt) {
  const std::string before = "\x0CPAGE UN\x0CPAGE DEUX";
  std::ofstream(dir_ + "/CONTINU.VTX") << before + "\x1A";
  std::ofstream(dir_ + "/P.VTX") << "\x0CAUTRE\x1A";
  const std::string keys =
      "wait 1500\nkey Alt-6\nwait 2000\ndump\n"
      "key Alt-R\nuntil \"afficher\" 3000\ntext \"CONTINU.VTX\"\nkey Enter\n"
      "until \"PRESSEZ\" 3000\nkey Space\nuntil \"PAGE UN\" 5000\nwait 1500\ndump\n"
      "key Space\nuntil \"Affichage termin\" 5000\nwait 4000\ndump\n"
      "key Alt-7\nwait 2000\nkey Alt-X\n";
  EXPECT_EQ(Launch(keys, {"PC_COM1=file:/dev/null"}), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 3u) << File("screen.txt");
  const auto mark = [](const std::string& screen) {
    const size_t row = screen.find('\n') + 1;
    return screen.substr(row, screen.find('\n', row) - row);
  };
  EXPECT_EQ(mark(screens[0]).substr(25, 1), "V") << mark(screens[0]);
  EXPECT_EQ(mark(screens[1]).substr(25, 1), " ") << "suspended: " << mark(screens[1]);
  EXPECT_EQ(mark(screens[2]).substr(25, 1), "V") << "resumed: " << mark(screens[2]);
  // Stopped after the replay, the capture keeps the page last shown, once.
  EXPECT_EQ(File("CONTINU.VTX"), before + "\x0CPAGE DEUX\x1A");
}

// A replayed file holds what the line sent, requests and connection reports included: drawn
// again, they neither answer the line nor change the connection state.
TEST_F(QuilmarCaptures, AReplayedFileNeitherAnswersTheLineNorConnects) {
  // A cursor position request (ESC a), then a connection announced (SEP Y) and made (SEP S).
  std::ofstream(dir_ + "/P.VTX") << "\x0CPAGE UN\x1B\x61\x13\x59\x13\x53\x0CPAGE DEUX\x1A";
  const std::string keys = "wait 1500\n" + kReplayFirstPage +
                           "key Space\nuntil \"PAGE DEUX\" 5000\nwait 1500\ndump\n"
                           "until \"Affichage termin\" 5000\nwait 3000\nkey Alt-X\n";
  EXPECT_EQ(Launch(keys, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/sent.log"}), 0);
  const std::vector<std::string> screens = Screens();
  ASSERT_GE(screens.size(), 2u) << File("screen.txt");
  EXPECT_NE(screens[1].find("PAGE DEUX"), std::string::npos) << "the replay went on\n"
                                                             << screens[1];
  const size_t row = screens[1].find('\n') + 1;
  const std::string status = screens[1].substr(row, screens[1].find('\n', row) - row);
  EXPECT_TRUE(status.ends_with("F ")) << "still not connected: " << status;
  EXPECT_EQ(File("sent.log").find('\x1F'), std::string::npos) << "no cursor position was sent";
}

// A continuous capture left running is closed by the program's end with a last capture: the
// page on the screen is in the file, once, with the file's end mark.
TEST_F(QuilmarCaptures, TheEndClosesARunningContinuousCapture) {
  std::ofstream(dir_ + "/P.VTX") << "\x0CPAGE UN\x1A";
  const std::string keys = "wait 1500\nkey Alt-6\nwait 2000\n" + kReplayFirstPage +
                           "until \"Affichage termin\" 5000\nwait 4000\nkey Alt-X\n";
  EXPECT_EQ(Launch(keys, {"PC_COM1=file:/dev/null"}), 0);
  EXPECT_EQ(File("CONTINU.VTX"), "\x0CPAGE UN\x1A");
}

}  // namespace
}  // namespace core
