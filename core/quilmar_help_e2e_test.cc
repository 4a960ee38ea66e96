// QUILMAR.EXE's help as the user meets it: F10 opens the program's help file found along HELPATH,
// the page keys turn it, Esc gives the terminal screen back, and the next F10 opens where the
// user left it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

// A help file of `pages` pages whose body line k of page n reads "Page n, ligne k".
std::string HelpFile(int pages) {
  std::string file = "#" + std::to_string(pages) + "\r\n";
  for (int n = 1; n <= pages; ++n) {
    std::string title = "Aide " + std::to_string(n);
    title.resize(30, '#');
    file += ".T" + std::to_string(n) + " \"" + title + "\"\r\n.P" + std::to_string(n) + " \"";
    for (int k = 1; k <= 11; ++k) {
      std::string line = "Page " + std::to_string(n) + ", ligne " + std::to_string(k);
      line.resize(38, ' ');
      file += line + "#\r\n";
    }
    file += "\"\r\n";
  }
  return file;
}

// The screens the dumps wrote, one string of rows each.
std::vector<std::string> Screens(const std::string& dumps) {
  std::vector<std::string> screens;
  for (size_t at = dumps.find("--- screen"); at != std::string::npos;) {
    const size_t next = dumps.find("--- screen", at + 1);
    const size_t rows = dumps.find('\n', at) + 1;
    screens.push_back(dumps.substr(rows, next == std::string::npos ? next : next - rows));
    at = next;
  }
  return screens;
}

class QuilmarHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.program = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(run_.program.c_str(), X_OK), 0) << run_.program << " is not built";
    run_.workingDirectory = dir_.path();
    run_.args = {"/C-"};
    run_.env = {{"PC_CLOCK", "virtual"},
                {"PC_TIMEOUT", "60"},
                {"PC_DRIVE_C", dir_.path()},
                {"PC_COM1", "file:/dev/null"},
                {"PC_SCREEN_TEXT", dir_ / "screen.txt"}};
    std::filesystem::create_directory(dir_ / "AIDE");
    // The arrows of the right border are the mouse's page keys: the run has a mouse.
  }
  suite_test::ProgramResult Run(const std::string& keys) {
    suite_test::WriteFile(dir_ / "keys.txt", keys);
    run_.env["PC_KEYS"] = dir_ / "keys.txt";
    return suite_test::Run(run_);
  }

  suite_test::TempDir dir_{"quilmar_help"};
  suite_test::ProgramRun run_;
};

TEST_F(QuilmarHelp, F10PagesThroughTheHelpFileAlongHelpath) {
  suite_test::WriteFile(dir_ / "AIDE/QUILMAR.HLP", HelpFile(3));
  run_.env["HELPATH"] = "c:\\aide";
  const suite_test::ProgramResult r =
      Run("wait 1500\ndump\nkey F10\nwait 500\ndump\nkey PgUp\nwait 300\ndump\nkey Esc\n"
          "wait 300\ndump\nkey F10\nwait 500\ndump\nkey Esc\nwait 300\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[Rép. normal fichiers d'aide...: C:\\AIDE\\]"), std::string::npos) << r.out;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 5u);  // and the one at exit
  EXPECT_NE(screens[0].find("  ╔══════════════════════════════════╗  \n"
                            "  ║  ────────── VidéoTex ──────────  ║  \n"
                            "  ║    POUR ÉTABLIR LA CONNEXION...  ║  \n"
                            "  ║  Cas-1:Minitel relié par Câble:  ║  \n"),
            std::string::npos)
      << "the idle screen's mode panel\n"
      << screens[0];
  const std::string firstPage =
      "┌──────────────────────────────────────┐\n"
      "│Aide 1                         1/3    │\n"
      "│Page 1, ligne 1                       │\n";
  EXPECT_NE(screens[1].find(firstPage), std::string::npos) << screens[1];
  EXPECT_NE(screens[1].find("│Page 1, ligne 11                      ↑\n"
                            "│                                      │\n"
                            "│                                      ↓\n"),
            std::string::npos)
      << screens[1];
  EXPECT_NE(screens[1].find("└──PgUp,PgDn,↑,↓,←,→,Home,End OU Esc───┘\n"), std::string::npos)
      << screens[1];
  EXPECT_NE(screens[2].find("│Aide 3                         3/3    │\n"
                            "│Page 3, ligne 1                       │\n"),
            std::string::npos)
      << "PgUp on page 1 wraps to the last\n"
      << screens[2];
  EXPECT_EQ(screens[3], screens[0]) << "Esc gives the terminal screen back";
  EXPECT_NE(screens[4].find("│Aide 3                         3/3    │\n"), std::string::npos)
      << "the next F10 opens where the user left\n"
      << screens[4];
}

TEST_F(QuilmarHelp, AMissingHelpFileSaysSoAndAKeyCloses) {
  const suite_test::ProgramResult r =
      Run("wait 1500\ndump\nkey F10\nwait 1500\ndump\nkey Space\nwait 300\ndump\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 3u);  // and the one at exit
  EXPECT_NE(screens[1].find("│     ███ ███ ███ █ █ ███ ███ ██       │\n"
                            "│     ██   █  █   ███  █  ██  ██       │\n"
                            "│     █   ███ ███ █ █ ███ ███ █ █      │\n"
                            "│                                      │\n"
                            "│            ┌───────────┐             │\n"
                            "│            │QUILMAR.HLP│             │\n"
                            "│            └───────────┘             │\n"),
            std::string::npos)
      << screens[1];
  EXPECT_NE(screens[1].find("└Frappez une touche | cliquez la souris┘"), std::string::npos)
      << "the run has a mouse\n"
      << screens[1];
  EXPECT_EQ(screens[2], screens[0]);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST_F(QuilmarHelp, AltF7ShowsTheInformationScreenUntilEsc) {
  const suite_test::ProgramResult r =
      Run("wait 1500\ndump\nkey Alt-F7\nwait 500\ndump\nkey Esc\nwait 300\ndump\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[1].find("╔══════════════════════════════════════╗\n"
                            "║        QUILMAR   Version 2.32        ║\n"),
            std::string::npos)
      << screens[1];
  EXPECT_NE(screens[1].find("║        VideoTex sur 40 colonnes      ║\n"
                            "║                                      ║\n"
                            "║  ■ Système actuellement déconnecté.  ║\n"
                            "║    Temps TOTAL en ligne=   0: 0: 0   ║\n"
                            "║                                      ║\n"
                            "║  ■ Coût en cours...:  0.00     FF    ║\n"
                            "║    Coût au total...:  0.00     FF    ║\n"
                            "╚═══════════Esc pour quitter═══════════╝\n"),
            std::string::npos)
      << screens[1];
  EXPECT_EQ(screens[2], screens[0]);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// A click on the mode panel's "F10:AIDE" opens the help; Esc closes it.
TEST_F(QuilmarHelp, AClickOnTheHelpMentionOpensTheHelp) {
  suite_test::WriteFile(dir_ / "QUILMAR.HLP", HelpFile(2));
  const suite_test::ProgramResult r =
      Run("wait 1500\nclick 8 17\nwait 800\ndump\nkey Esc\nwait 300\nclick 30 12\nwait 800\n"
          "dump\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 2u);
  EXPECT_NE(screens[0].find("│Aide 1                         1/2    │\n"), std::string::npos)
      << screens[0];
  EXPECT_EQ(screens[1].find("│Aide 1"), std::string::npos) << "a click elsewhere is no help\n"
                                                           << screens[1];
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// A connection from the line showing a page with words in known cells (screen row 3: "SOMM" at
// columns 1-4, "Retour" at 6-11, "3615" at 13-16), kept up by NUL filler for a minute.
std::string PageOnTheLine() {
  // The page comes two seconds in, once the program has drawn its empty screen.
  std::string stream(240, '\0');
  stream += "\x13Y\x13S\x0c\x1f\x42\x41SOMM Retour 3615";
  stream.append(120 * 60, '\0');
  return stream;
}

TEST_F(QuilmarHelp, APointedWordIsSentByALeftClick) {
  suite_test::WriteFile(dir_ / "LINE.VTX", PageOnTheLine());
  run_.env["PC_COM1"] = "file:" + (dir_ / "LINE.VTX");
  run_.env["PC_COM1_LOG"] = dir_ / "line.log";
  struct Case {
    int column;
    std::string sent;
    std::string line;  // the status row while pointing
  };
  const Case cases[] = {
      {2, "\x13\x46", "MOT EN  2, 3:                   SOMMAIRE\n"},       // SOMM: Sommaire
      {8, "\x13\x42", "MOT EN  8, 3:                     RETOUR\n"},       // Retour
      {14, "3615\x13\x41", "MOT EN 14, 3:                       3615\n"},  // typed, then Envoi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::filesystem::remove(dir_ / "line.log");
    const std::string at = std::to_string(c.column) + " 3";
    const suite_test::ProgramResult r =
        Run("wait 4000\nclick " + at + " right\nwait 2500\ndump\nclick " + at +
            "\nwait 500\ndump\nkey Alt-X\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
    ASSERT_GE(screens.size(), 2u);
    EXPECT_TRUE(screens[0].starts_with(c.line)) << "two seconds on, the line still there\n"
                                                << screens[0];
    EXPECT_FALSE(screens[1].starts_with("MOT EN ")) << screens[1];
    const std::string log = suite_test::ReadFile(dir_ / "line.log");
    EXPECT_NE(log.find(c.sent), std::string::npos) << screens[0];
  }
}

TEST_F(QuilmarHelp, AKeyEndsPointingAndSendsNothing) {
  suite_test::WriteFile(dir_ / "LINE.VTX", PageOnTheLine());
  run_.env["PC_COM1"] = "file:" + (dir_ / "LINE.VTX");
  run_.env["PC_COM1_LOG"] = dir_ / "line.log";
  const suite_test::ProgramResult r =
      Run("wait 3000\nclick 2 3 right\nwait 500\ntext \"a\"\nwait 500\ndump\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = suite_test::ReadFile(dir_ / "line.log");
  EXPECT_EQ(log.find('a'), std::string::npos) << "the key is taken";
  EXPECT_EQ(log.find("\x13\x46"), std::string::npos);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The help file the suite ships, installed in the working directory, opens on its first page.
TEST_F(QuilmarHelp, F10OpensTheShippedHelpFileOnItsFirstPage) {
  std::filesystem::copy_file(suite_test::DistPath("QUILMAR.HLP"), dir_ / "QUILMAR.HLP");
  const suite_test::ProgramResult r =
      Run("wait 1500\nkey F10\nwait 800\ndump\nkey Esc\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 1u);
  EXPECT_NE(screens[0].find("│QUILMAR - Sommaire             1/13   │\n"
                            "│Émulateur de Minitels «1B» et «2».    │\n"),
            std::string::npos)
      << screens[0];
  EXPECT_NE(screens[0].find("│ Page  2,3  Touches du Minitel        │\n"), std::string::npos)
      << screens[0];
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The page the help was left on is the configuration's: saved at the end, and the next run that
// loads that configuration opens its help there.
TEST_F(QuilmarHelp, TheHelpPageLeftIsSavedAndLoadedWithTheConfiguration) {
  suite_test::WriteFile(dir_ / "QUILMAR.HLP", HelpFile(4));
  std::filesystem::copy_file(suite_test::DistPath("GENERIC.MDM"), dir_ / "GENERIC.MDM");
  suite_test::ProgramResult r =
      Run("wait 1500\nkey F10\nwait 500\nkey PgDn\nwait 300\nkey PgDn\nwait 300\nkey Esc\n"
          "wait 300\nkey Alt-X\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = suite_test::ReadFile(dir_ / "LASTCONF.CNF");
  EXPECT_NE(saved.find("\r\n_AIDE=3 "), std::string::npos) << saved;

  // The file that run saved names no macro file: its load asks, and Esc goes on without one.
  run_.args = {"/DC"};
  r =
      Run("until \"Macros cmdes\" 5000\nkey Esc\n"
          "wait 1500\nkey F10\nwait 500\ndump\nkey Esc\nwait 300\nkey Alt-X\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 1u);
  EXPECT_NE(screens[0].find("│Aide 3                         3/4    │\n"), std::string::npos)
      << screens[0];
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The information screen over a connection from the line: the Minitel's report, a 3615 page,
// 3 min 12 s of NUL filler at 120 characters a second, then the end of the connection.
TEST_F(QuilmarHelp, TheInformationScreenDuringAndAfterAConnection) {
  // The line reports the connection a second after the start: 1 min 39 s at the first look,
  // two started minutes billed at 0.98 F.
  std::string stream =
      "\x13Y\x13S\x0c\x1f\x44\x63"
      "3615"
      "\x1f\x4c\x41"
      "Bonjour";
  stream.append(192 * 120, '\0');
  stream += "\x13Y\x13S";
  suite_test::WriteFile(dir_ / "LINE.VTX", stream);
  run_.env["PC_COM1"] = "file:" + (dir_ / "LINE.VTX");
  run_.env["PC_TIMEOUT"] = "600";
  const suite_test::ProgramResult r =
      Run("wait 100000\nkey Alt-F7\nwait 500\ndump\nkey Esc\nwait 100000\nkey Alt-F7\nwait 500\n"
          "dump\nkey Esc\nwait 300\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> screens = Screens(suite_test::ReadFile(dir_ / "screen.txt"));
  ASSERT_GE(screens.size(), 2u);
  EXPECT_NE(screens[0].find("║  ■ Système connecté au 36-15.        ║\n"
                            "║    Temps TOTAL en ligne=   0: 1:39   ║\n"
                            "║                                      ║\n"
                            "║  ■ Coût en cours...:  1.96     FF    ║\n"
                            "║    Coût au total...:  1.96     FF    ║\n"),
            std::string::npos)
      << screens[0];
  EXPECT_NE(screens[1].find("║  ■ Système actuellement déconnecté.  ║\n"
                            "║    Temps TOTAL en ligne=   0: 3:12   ║\n"
                            "║                                      ║\n"
                            "║  ■ Coût en cours...:  0.00     FF    ║\n"
                            "║    Coût au total...:  3.92     FF    ║\n"),
            std::string::npos)
      << screens[1];
}

}  // namespace
}  // namespace core
