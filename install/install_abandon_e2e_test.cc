// INSTALL's hard-disk installation left before it copies anything, and its uninstallation of a
// directory the user keeps files in: what stays on drive C: and what the closing line says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// Every file of a folder, name to bytes (directories as "<dir>").
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    files[fs::relative(e.path(), dir).string()] =
        e.is_regular_file() ? suite_test::ReadFile(e.path()) : "<dir>";
  }
  return files;
}

class InstallLeft : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() + "/a");
    for (const char* name :
         {"INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE", "DORFALIN.EXE",
          "QUILMAR.EXE", "QUILMAR.HLP", "A_DROITE.HPV", "A_DROITE.HPT", "INIT.CNF", "INIT.PRX",
          "PERSO.MAC", "HAYES.MDM", "AMIS.ANR"}) {
      suite_test::WriteFile(dir_.path() + "/a/" + name, std::string(name) + " bytes");
    }
  }
  suite_test::ProgramResult Launch(const std::string& keys) {
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("INSTALL.EXE");
    run.workingDirectory = dir_.path() + "/a";
    run.env["PC_DRIVE_A"] = dir_.path() + "/a";
    run.env["PC_PROGRAM"] = "A:\\INSTALL.EXE";
    run.env["PC_DRIVE_C"] = C("");
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "120";
    run.env["PC_SCREEN_TEXT"] = dir_.path() + "/screen.txt";
    run.env["PC_COM1"] = "none";
    suite_test::WriteFile(dir_.path() + "/keys.txt", keys);
    run.env["PC_KEYS"] = dir_.path() + "/keys.txt";
    return suite_test::Run(run);
  }
  std::string C(const std::string& relative) const { return dir_.path() + "/c/" + relative; }
  std::string Screens() const { return suite_test::ReadFile(dir_.path() + "/screen.txt"); }

  suite_test::TempDir dir_{"install_left"};
};

// The framed work area of the first dump, its rows' insides one after the other: a line longer
// than the frame goes on at the start of the next row.
std::string WorkAreaText(const std::string& screens) {
  const std::string bar = "\u2502";
  std::string text;
  size_t at = screens.find('\n');
  const size_t end = screens.find("\n---", at);
  while (at < end) {
    const size_t next = screens.find('\n', at + 1);
    std::string row = screens.substr(at + 1, next - at - 1);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.rfind(" " + bar, 0) == 0 && row.size() >= 2 + 2 * bar.size() &&
        row.compare(row.size() - bar.size(), bar.size(), bar) == 0) {
      text += row.substr(1 + bar.size(), row.size() - 1 - 2 * bar.size());
    }
    at = next;
  }
  return text;
}

const std::string kToSubMenu =
    "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
    "until \"Installer sur disque\"\n";
const std::string kQuit = "until \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";

TEST_F(InstallLeft, EscAtTheFirstQuestionsLeavesTheDriveAsItWas) {
  struct Case {
    const char* where;
    std::string keys;  // from the sub-menu's first item to the Esc
  };
  const Case cases[] = {
      {"the drive", "key Enter\nuntil \"unit\"\nkey Esc\n"},
      {"the mouse", "key Enter\nuntil \"unit\"\nkey C\nuntil \"souris (N\"\nkey Esc\n"},
      {"the modem",
       "key Enter\nuntil \"unit\"\nkey C\nuntil \"souris (N\"\nkey 2\nuntil \"9600\"\nkey Esc\n"},
      {"the last configuration",
       "key Enter\nuntil \"unit\"\nkey C\nuntil \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\n"
       "until \"derni\"\nkey Esc\n"},
      {"the directory",
       "key Enter\nuntil \"unit\"\nkey C\nuntil \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\n"
       "until \"derni\"\nkey O\nuntil \"pour l'\"\nkey Esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    fs::remove_all(C(""));
    fs::create_directories(C("JEUX"));
    // A CONFIG.SYS that an earlier installation already edited, an earlier batch file, and a
    // directory of the user's that is not an installation.
    suite_test::WriteFile(C("CONFIG.SYS"), "FILES=20\r\nSTACKS=0,0\x1A");
    suite_test::WriteFile(C("QUIL.BAT"), "CD ANCIEN\r\nQUILMAR ");
    suite_test::WriteFile(C("JEUX/SCORES.TXT"), "12");
    const auto before = Files(C(""));
    const suite_test::ProgramResult r =
        Launch(kToSubMenu + c.keys + "until \"Installer sur disque\"\nkey Esc\n" + kQuit);
    ASSERT_EQ(r.status, 0) << r.err << Screens();
    EXPECT_EQ(r.out, "Fin normale du programme d'installation.\n");
    EXPECT_EQ(Files(C("")), before);
  }
}

TEST_F(InstallLeft, UninstallingSaysWhetherTheDirectoryWasKept) {
  struct Case {
    const char* answer;
    bool kept;
    std::string closing;
  };
  const Case cases[] = {
      {"N", true,
       "  Désinstallation terminée, C:\\QUIL conservé (non vide): pressez une touche..."},
      {"O", false, "  Désinstallation terminée:  pressez une touche pour retourner au menu..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fs::remove_all(C(""));
    fs::create_directories(C("QUIL"));
    suite_test::WriteFile(C("QUIL/QUILMAR.EXE"), "q");
    suite_test::WriteFile(C("QUIL/CAPTURE.TXT"), "mine");
    suite_test::WriteFile(C("QUIL.BAT"), "CD QUIL\r\nQUILMAR ");
    suite_test::WriteFile(C("INSMK.$$$"), "");
    const std::string keys = kToSubMenu +
                             "key Down\nkey Enter\nuntil \"allouer\"\nkey C\n"
                             "until \"mulateur: \"\nkey Enter\nuntil \"(o/N)\"\nkey " +
                             c.answer +
                             "\nuntil \"pressez une touche\"\ndump\nkey Space\nkey Esc\n" + kQuit;
    const suite_test::ProgramResult r = Launch(keys);
    ASSERT_EQ(r.status, 0) << r.err << Screens();
    const std::string screens = Screens();
    // The closing line, after the rows of what was done and before the frame's blank rest.
    const std::string area = WorkAreaText(screens);
    // The frame's 76 columns less "Effacement de C:\\QUIL.BAT".
    const std::string lastDone = "QUIL.BAT" + std::string(76 - 25, ' ');
    const size_t closing = area.find(lastDone + c.closing);
    ASSERT_NE(closing, std::string::npos) << screens;
    EXPECT_EQ(area.find_first_not_of(' ', closing + lastDone.size() + c.closing.size()),
              std::string::npos)
        << screens;
    EXPECT_EQ(screens.find(c.kept ? "Désinstallation terminée:" : "conservé"), std::string::npos)
        << screens;
    EXPECT_EQ(fs::exists(C("QUIL/CAPTURE.TXT")), c.kept);
    EXPECT_EQ(fs::exists(C("QUIL")), c.kept);
    EXPECT_FALSE(fs::exists(C("QUIL/QUILMAR.EXE")));
    EXPECT_FALSE(fs::exists(C("QUIL.BAT")));
  }
}

}  // namespace
}  // namespace install
