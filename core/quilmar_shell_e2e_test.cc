// Programs run from QUILMAR (Alt-E) and the DOS shell (Alt-S), through the host contract: test
// programs on the host record the arguments and the directory they were given, and the
// emulator must come back to its screen, still on the line. Also the files QUILMAR takes to the
// screen and the line: a VTX file replayed (Alt-R) and a prepared text sent (Alt-M).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace core {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

class QuilmarShell : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
    std::filesystem::create_directory(dir_ + "/BIN");
    std::filesystem::create_directory(dir_ + "/WORK");
  }

  void Program(const std::string& relative, const std::string& script) {
    const std::string path = dir_ + "/" + relative;
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // A program that writes its arguments and directory to record.txt.
  void RecordingProgram(const std::string& relative) {
    Program(relative,
            "#!/bin/sh\n{ for a in \"$@\"; do echo \"arg:$a\"; done; echo \"pwd:$(pwd)\"; } >> "
            "\"$QUILTEST_RECORD\"\n");
  }

  std::string Script(const std::string& text) {
    const std::string path = dir_ + "/keys.txt";
    std::ofstream(path) << text;
    return path;
  }

  Outcome Launch(const std::vector<std::string>& arguments, std::vector<std::string> env) {
    env.push_back("PC_DISPLAY=none");
    env.push_back("PC_CLOCK=virtual");
    env.push_back("PC_TIMEOUT=30");
    env.push_back("PATH=" + dir_ + "/BIN:/usr/bin:/bin");
    env.push_back("QUILTEST_RECORD=" + dir_ + "/record.txt");
    env.push_back("PC_SCREEN_TEXT=" + dir_ + "/screen.txt");
    suite_test::ProgramRun run{exe_, arguments, suite_test::EnvironmentOf(env), dir_};
    run.inheritEnvironment = false;
    const suite_test::ProgramResult result = suite_test::Run(run);
    return {result.status, result.out};
  }

  std::string Dumps() const { return suite_test::ReadFile(dir_ + "/screen.txt"); }
  std::string Record() const { return suite_test::ReadFile(dir_ + "/record.txt"); }

  std::string exe_;
  suite_test::TempDir temp_{"quilmar_shell"};
  std::string dir_;
};

// The dumps of a run, one screen each.
std::vector<std::string> SplitDumps(const std::string& dumps) {
  std::vector<std::string> screens;
  for (size_t at = dumps.find("--- screen"); at != std::string::npos;) {
    const size_t next = dumps.find("--- screen", at + 1);
    screens.push_back(dumps.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  return screens;
}

// The keys that run EDIT with an argument; answer is the key for "Préciser 1 fichier ?(o/N)"
// when the file cannot be opened (empty when the question must not come).
std::string RunEditKeys(const std::string& argument, const std::string& answer) {
  std::string keys =
      "key Alt-E\nuntil \"Programme:\" 3000\ntext \"EDIT\"\nkey Enter\n"
      "until \"Fichier/Cmde:\" 3000\ntext \"" +
      argument + "\"\nkey Enter\n";
  if (!answer.empty()) keys += "until \"(o/N)\" 3000\ntext \"" + answer + "\"\n";
  return keys + "wait 1500\n";
}

// The argument reaches the program as one word whatever it holds, the blank before an option
// dropped; a file that exists reaches it by its host path.
// A dump's status row (its first screen row), and the dump without it.
std::string StatusRow(const std::string& screen) {
  const size_t start = screen.find('\n') + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}
std::string WithoutStatusRow(const std::string& screen) {
  const size_t start = screen.find('\n') + 1;
  return screen.substr(0, start) + screen.substr(screen.find('\n', start) + 1);
}

TEST_F(QuilmarShell, AnEditorFoundAlongPathGetsTheArgumentAsTyped) {
  RecordingProgram("BIN/EDIT.EXE");
  std::ofstream(dir_ + "/TEXTE.TXT") << "t";
  struct Case {
    const char* typed;
    const char* answer;
    std::string recorded;
  };
  const Case cases[] = {
      {"NOTE;$(ls) /X", "n", "arg:NOTE;$(LS)/X\n"},
      {"FICHIER /X", "n", "arg:FICHIER/X\n"},
      {"TEXTE.TXT", "", "arg:" + dir_ + "/TEXTE.TXT\n"},
      {"TEXTE.TXT /R", "", "arg:TEXTE.TXT/R\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove(dir_ + "/record.txt");
    std::filesystem::remove(dir_ + "/screen.txt");
    const std::string keys =
        Script("wait 1500\ndump\n" + RunEditKeys(c.typed, c.answer) + "dump\nkey Alt-X\n");
    const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys});
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(Record(), c.recorded + "pwd:" + dir_ + "\n");
    const std::vector<std::string> screens = SplitDumps(Dumps());
    ASSERT_EQ(screens.size(), 3u) << Dumps();  // the last one at the end of the run
    EXPECT_EQ(screens[1], screens[0]) << "the emulator's screen comes back as it was";
  }
}

// The shell records where it starts, then goes to WORK and stays there long enough to be seen
// in it.
TEST_F(QuilmarShell, TheNextShellStartsWhereTheLastWasLeft) {
  Program("BIN/SHELL.COM",
          "#!/bin/sh\necho \"shell:$#:$(pwd)\" >> \"$QUILTEST_RECORD\"\ncd WORK 2>/dev/null "
          "&& sleep 0.3\nexit 0\n");
  RecordingProgram("BIN/EDIT.EXE");
  const std::string keys = Script("wait 1500\nkey Alt-S\nwait 1500\nkey Alt-S\nwait 1500\n" +
                                  RunEditKeys("", "") + "key Alt-X\n");
  const Outcome o =
      Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys, "COMSPEC=C:\\BIN\\SHELL.COM"});
  EXPECT_EQ(o.status, 0) << o.out;
  // Arguments none; the second shell in WORK; the editor in the emulator's own directory.
  EXPECT_EQ(Record(), "shell:0:" + dir_ + "\nshell:0:" + dir_ + "/WORK\npwd:" + dir_ + "\n");
}

TEST_F(QuilmarShell, AMissingComspecFallsBackToTheCommandInterpreter) {
  Program("host-shell", "#!/bin/sh\necho \"host shell:$#\" >> \"$QUILTEST_RECORD\"\n");
  const std::string keys = Script("wait 1500\nkey Alt-S\nwait 1500\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys,
                                     "COMSPEC=C:\\NONE.COM", "SHELL=" + dir_ + "/host-shell"});
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(Record(), "host shell:0\n");
}

// Connected to the demonstration service, a shell leaves the connection up (Suite still gets
// the next page) unless /H- is given: that hangs up before the shell starts.
TEST_F(QuilmarShell, TheConnectionSurvivesTheShellUnlessChecksAreOff) {
  Program("BIN/SHELL.COM", "#!/bin/sh\necho shell >> \"$QUILTEST_RECORD\"\n");
  const std::string connect = "wait 1500\nkey F5\nuntil \"SUITE\" 30000\nwait 1000\ndump\n";
  const std::string keys = Script(connect +
                                  "key Alt-S\nwait 1500\ndump\nkey Tab\nwait 4000\ndump\n"
                                  "key F6\nwait 3000\nkey Alt-X\n");
  const Outcome kept = Launch({"/C-"}, {"PC_KEYS=" + keys, "COMSPEC=C:\\BIN\\SHELL.COM"});
  EXPECT_EQ(kept.status, 0) << kept.out;
  std::vector<std::string> screens = SplitDumps(Dumps());
  ASSERT_GE(screens.size(), 3u) << Dumps();
  EXPECT_EQ(WithoutStatusRow(screens[1]), WithoutStatusRow(screens[0]));
  EXPECT_TRUE(StatusRow(screens[1]).ends_with(" C ")) << "still connected:\n" << screens[1];
  EXPECT_NE(screens[2].find("Votre choix"), std::string::npos) << Dumps();

  std::filesystem::remove(dir_ + "/screen.txt");
  const Outcome hungUp = Launch({"/C-", "/H-"}, {"PC_KEYS=" + keys, "COMSPEC=C:\\BIN\\SHELL.COM"});
  EXPECT_EQ(hungUp.status, 0) << hungUp.out;
  screens = SplitDumps(Dumps());
  ASSERT_GE(screens.size(), 3u) << Dumps();
  EXPECT_EQ(screens[2].find("Votre choix"), std::string::npos) << Dumps();
  EXPECT_EQ(Record(), "shell\nshell\n");
}

// A prepared text typed to the demonstration service in VideoTex: CR LF is one Suite, the
// accented letter goes through G2.
TEST_F(QuilmarShell, APreparedTextReachesTheLine) {
  std::ofstream(dir_ + "/MOT.TXT") << "\x82t\x82\r\nA#\r\n";
  const std::string keys = Script(
      "wait 1500\nkey F5\nuntil \"SUITE\" 30000\nwait 500\nkey Alt-M\nuntil \"Nom:\" 3000\n"
      "text \"MOT.TXT\"\nkey Enter\nwait 3000\nkey F6\nwait 3000\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_KEYS=" + keys, "PC_COM1_LOG=" + dir_ + "/line.log"});
  EXPECT_EQ(o.status, 0) << o.out;
  const std::string log = suite_test::ReadFile(dir_ + "/line.log");
  EXPECT_NE(log.find("\x19"
                     "Be"
                     "t"
                     "\x19"
                     "Be"
                     "\x13"
                     "H"
                     "A"
                     "\x19"
                     "&"
                     "\x13"
                     "H"),
            std::string::npos)
      << log;
}

// A VTX file replayed page by page: PgUp on the first page stays there, PgUp from a page
// longer than the blocks the file is read in goes back to the one before it, and the final
// Ctrl-Z, the file's end mark, is not drawn.
TEST_F(QuilmarShell, AVtxFileReplayedPageByPage) {
  std::string longPage = "\x0C";
  for (int i = 0; i < 1200; ++i) longPage += "\x1F\x41\x41";
  std::ofstream(dir_ + "/P.VTX") << "\x0C"
                                    "PAGE UN" +
                                        longPage +
                                        "PAGE DEUX"
                                        "\x0C"
                                        "PAGE TROIS"
                                        "\x1A";
  const std::string keys = Script(
      "wait 1500\nkey Alt-R\nuntil \"afficher\" 3000\ntext \"P.VTX\"\nkey Enter\n"
      "until \"PRESSEZ\" 3000\nkey Space\nuntil \"PAGE UN\" 5000\nwait 500\nkey PgUp\n"
      "wait 1000\ndump\nkey Space\nuntil \"PAGE DEUX\" 20000\nwait 500\nkey PgUp\n"
      "wait 1000\ndump\nkey Space\nuntil \"PAGE DEUX\" 20000\nwait 500\nkey Space\n"
      "until \"PAGE TROIS\" 5000\nwait 200\ndump\nuntil \"Affichage termin\" 5000\n"
      "wait 3000\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys});
  EXPECT_EQ(o.status, 0) << o.out << Dumps();
  const std::vector<std::string> screens = SplitDumps(Dumps());
  ASSERT_GE(screens.size(), 3u) << Dumps();
  EXPECT_NE(screens[0].find("\nPAGE UN "), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("\nPAGE UN "), std::string::npos) << "back across the long page\n"
                                                              << screens[1];
  EXPECT_EQ(screens[1].find("PAGE DEUX"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("\nPAGE TROIS" + std::string(30, ' ') + "\n"), std::string::npos)
      << "nothing drawn after the last page\n"
      << screens[2];
}

}  // namespace
}  // namespace core
