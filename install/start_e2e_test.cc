// INSTALL.EXE's own keys and the start of the emulator, run through the host contract: F2's
// addresses, F3/F4's drive lists, and QUILMAR started (a recording stand-in, an empty drive, the
// real program from the directory an installation made).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;

class InstallKeys : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_.path() + "/c"); }

  suite_test::ProgramResult Launch(const std::string& keys,
                                   std::map<std::string, std::string> env = {},
                                   const std::string& folder = "c",
                                   std::function<void(pid_t)> whileRunning = {}) {
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("INSTALL.EXE");
    run.workingDirectory = dir_.path() + "/" + folder;
    run.env = std::move(env);
    if (!run.env.count("PC_DRIVE_C")) run.env["PC_DRIVE_C"] = dir_.path() + "/c";
    if (!run.env.count("PC_CLOCK")) run.env["PC_CLOCK"] = "virtual";
    if (!run.env.count("PC_TIMEOUT")) run.env["PC_TIMEOUT"] = "120";
    run.env["PC_SCREEN_TEXT"] = dir_.path() + "/screen.txt";
    run.env["PC_SPEAKER_LOG"] = dir_.path() + "/speaker.log";
    if (!run.env.count("PC_COM1")) run.env["PC_COM1"] = "none";
    suite_test::WriteFile(dir_.path() + "/keys.txt", keys);
    run.env["PC_KEYS"] = dir_.path() + "/keys.txt";
    run.whileRunning = std::move(whileRunning);
    fs::remove(dir_.path() + "/screen.txt");
    fs::remove(dir_.path() + "/speaker.log");
    return suite_test::Run(run);
  }
  std::string Screens() { return suite_test::ReadFile(dir_.path() + "/screen.txt"); }
  int Beeps() {
    const std::string log = suite_test::ReadFile(dir_.path() + "/speaker.log");
    return int(std::count(log.begin(), log.end(), '\n'));
  }
  // A host program in QUILMAR.EXE's place that writes its arguments to ARGS.TXT.
  void PutRecorder(const std::string& folder) {
    const std::string path = dir_.path() + "/" + folder + "/QUILMAR.EXE";
    suite_test::WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$*\" > ARGS.TXT\n");
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  }

  suite_test::TempDir dir_{"install_keys_e2e"};
};

const std::string kToItem6 = "until \"Quitter le programme\"\nkey End\nkey Up\nkey Enter\n";
const std::string kQuit = "until \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
std::string Answers(char mouse, char fast, char last) {
  return std::string("until \"souris (N\"\nkey ") + mouse + "\nuntil \"9600\"\nkey " + fast +
         "\nuntil \"derni\"\nkey " + last + "\n";
}

TEST_F(InstallKeys, TheArgumentLineReachesTheProgram) {
  struct Case {
    std::string answers;
    std::string arguments;
  };
  const Case cases[] = {
      {Answers('2', 'N', 'O'), "/FROM_INSTALL /G2 /R- /DC\n"},
      {Answers('N', 'O', 'N'), "/FROM_INSTALL\n"},
  };
  PutRecorder("c");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::remove(dir_.path() + "/c/ARGS.TXT");
    const suite_test::ProgramResult result =
        Launch(kToItem6 + c.answers + "until \"Frappez une touche pour continuer\"\ndump\n" +
               "key Space\n" + kQuit);
    ASSERT_EQ(result.status, 0) << result.err << Screens();
    EXPECT_EQ(suite_test::ReadFile(dir_.path() + "/c/ARGS.TXT"), c.arguments);
    const std::string screens = Screens();
    EXPECT_NE(screens.find("Exécution de C:QUILMAR.EXE"), std::string::npos) << screens;
    EXPECT_NE(screens.find("Fin normale du programme d'installation."), std::string::npos);
  }
}

TEST_F(InstallKeys, EscAtAQuestionStartsNothing) {
  PutRecorder("c");
  for (const std::string& answers :
       {std::string("until \"souris (N\"\nkey Esc\n"),
        std::string("until \"souris (N\"\nkey N\nuntil \"9600\"\nkey Esc\n"),
        std::string(
            "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey Esc\n")}) {
    const suite_test::ProgramResult result = Launch(kToItem6 + answers + kQuit);
    ASSERT_EQ(result.status, 0) << result.err << Screens();
    EXPECT_FALSE(fs::exists(dir_.path() + "/c/ARGS.TXT")) << answers;
  }
}

TEST_F(InstallKeys, AnEmptyProgrammedDriveIsSaid) {
  fs::create_directories(dir_.path() + "/d");
  const suite_test::ProgramResult result =
      Launch("until \"Quitter le programme\"\nkey F4\nkey D\nuntil \"progr. [D]\"\n" + kToItem6 +
                 Answers('N', 'O', 'N') + "until \"vide ou pgm\"\ndump\n" + kQuit,
             {{"PC_DRIVE_D", dir_.path() + "/d"}});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  EXPECT_NE(Screens().find("Lecteur D: vide ou pgm. absent."), std::string::npos) << Screens();
}

TEST_F(InstallKeys, AProgramTheHostCannotRunIsSaid) {
  // A QUILMAR.EXE without the host's execute permission: DOS's "invalid format".
  suite_test::WriteFile(dir_.path() + "/c/QUILMAR.EXE", "not a program");
  const suite_test::ProgramResult result =
      Launch(kToItem6 + Answers('N', 'O', 'N') + "until \"Environnement\"\ndump\n" + kQuit);
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  EXPECT_NE(Screens().find("Environnement non conforme"), std::string::npos) << Screens();
}

TEST_F(InstallKeys, TheInstallationMenuChoosesTheDrivesToo) {
  fs::create_directories(dir_.path() + "/d");
  const suite_test::ProgramResult result = Launch(
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey F4\nkey D\nuntil \"progr. [D]\"\nkey F3\nkey D\n"
      "until \"active [D]\"\ndump\nkey Esc\n" +
          kQuit,
      {{"PC_DRIVE_D", dir_.path() + "/d"}});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  const std::string screens = Screens();
  EXPECT_NE(screens.find("Unité active [D]"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Unité progr. [D]"), std::string::npos) << screens;
  // The sub-menu stays open under the lists.
  EXPECT_NE(screens.find("Installer A: sur disquette B:"), std::string::npos) << screens;
}

TEST_F(InstallKeys, TheDriveListsTakeOnlyDrivesThatAnswer) {
  fs::create_directories(dir_.path() + "/d");
  PutRecorder("d");
  // F3 to an unmapped drive beeps and the list stays open; then D: is taken as the active drive,
  // and F4 walks the list to D: as well, where the program is started.
  const suite_test::ProgramResult result = Launch(
      "until \"Quitter le programme\"\nkey F3\nkey Q\nwait 500\nkey Esc\n"
      "until \"active [C]\"\nkey F3\nkey Home\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"active [D]\"\nkey F4\nkey End\nkey PgUp\nkey PgUp\nkey PgUp\nkey PgUp\nkey Up\nkey "
      "Up\n"
      "key Enter\nuntil \"progr. [D]\"\ndump\n" +
          kToItem6 + Answers('N', 'O', 'N') + "until \"Frappez une touche pour continuer\"\n" +
          "key Space\n" + kQuit,
      {{"PC_DRIVE_D", dir_.path() + "/d"}});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  EXPECT_GE(Beeps(), 1);
  EXPECT_EQ(suite_test::ReadFile(dir_.path() + "/d/ARGS.TXT"), "/FROM_INSTALL\n");
  const std::string screens = Screens();
  EXPECT_NE(screens.find("Unité active [D]"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Unité progr. [D]"), std::string::npos) << screens;
}

TEST_F(InstallKeys, F2RedefinesTheAddresses) {
  // COM1 takes 03F0; COM2's "2F8" is too short and its "12G4" not hexadecimal, both edited
  // again from the default, then 0278; Esc at COM3 puts COM3 back to its default and ends.
  const suite_test::ProgramResult result = Launch(
      "until \"Quitter le programme\"\nkey F2\nuntil \"interrompre\"\n"
      "text \"03F0\"\nkey Enter\ntext \"2F8\"\nkey Enter\ntext \"12G4\"\nkey Enter\n"
      "text \"0278\"\nkey Enter\ntext \"0370\"\nkey Esc\nuntil \"choix;\"\ndump\n"
      "key F2\nuntil \"interrompre\"\ndump\nkey Esc\n" +
      kQuit);
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  const std::string screens = Screens();
  const std::string first = screens.substr(0, screens.find("--- screen", 1));
  for (const char* line : {"COM1: 03F0", "COM2: 0278", "COM3: 03E8", "COM4: 02E8"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
  }
  EXPECT_NE(screens.find("\"Esc\" pour interrompre la redéfinition des adresses."),
            std::string::npos);
}

// The suite installed from A: into C:\QUIL by INSTALL itself, then the installed directory's
// INSTALL started there: item 6 runs C:\QUIL\QUILMAR.EXE, the copy the installation made, as a
// program of the suite sharing the screen, and gets the screen back when it ends.
TEST_F(InstallKeys, TheInstalledQuilmarStartsFromItsNewDirectory) {
  const std::string a = dir_.path() + "/a/";
  fs::create_directories(a);
  fs::copy_file(suite_test::DistPath("QUILMAR.EXE"), a + "QUILMAR.EXE");
  // Only QUILMAR.EXE is the real one; the rest stand in for the distribution's files.
  for (const char* name : {"INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE",
                           "DORFALIN.EXE", "QUILMAR.HLP", "A_DROITE.HPV", "A_DROITE.HPT",
                           "NOTES.CNF", "NOTES.PRX", "NOTES.MAC", "NOTES.MDM", "NOTES.ANR"}) {
    suite_test::WriteFile(a + name, name);
  }
  const suite_test::ProgramResult installed = Launch(
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n" +
          Answers('N', 'O', 'N') +
          "until \"pour l'\"\ntext \"QUIL\"\nkey Enter\nuntil \"pressez une touche\"\n"
          "key Space\nkey Esc\n" +
          kQuit,
      {{"PC_DRIVE_A", dir_.path() + "/a"}, {"PC_PROGRAM", "A:\\INSTALL.EXE"}}, "a");
  ASSERT_EQ(installed.status, 0) << installed.err << Screens();
  ASSERT_TRUE(fs::exists(dir_.path() + "/c/QUIL/QUILMAR.EXE")) << Screens();

  // The child's keys are its own, none here: once it has run a while it is stopped as a user's
  // Ctrl-Break would stop it (SIGTERM). INSTALL's screen after it is the last thing looked at:
  // keys typed to INSTALL after such a stop are not taken reliably on a slow (sanitized) build.
  std::map<std::string, std::string> env = {{"PC_COM1", "sim:minitel"},
                                            {"PC_CLOCK", "real"},
                                            {"PC_TIMEOUT", "8"},
                                            {"PC_PROGRAM", "C:\\QUIL\\INSTALL.EXE"}};
  const suite_test::ProgramResult result =
      Launch(kToItem6 + Answers('N', 'O', 'N') +
                 "until \"Frappez une touche pour continuer\" 30000\nwait 500\ndump\n",
             env, "c/QUIL", [](pid_t install) {
               const std::string children = "/proc/" + std::to_string(install) + "/task/" +
                                            std::to_string(install) + "/children";
               for (int i = 0; i < 200; ++i) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                 const std::string pids = suite_test::ReadFile(children);
                 if (pids.empty()) continue;
                 std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                 kill(pid_t(std::stoi(pids)), SIGTERM);
                 return;
               }
             });
  // The run is stopped (timeout) once the screen INSTALL got back has been dumped.
  ASSERT_EQ(result.status, 124) << result.err << Screens();
  const std::string screens = Screens();
  // QUILMAR's own closing lines over INSTALL's screen, which INSTALL then takes back.
  const size_t handedBack = screens.find("Frappez une touche pour continuer...");
  ASSERT_NE(handedBack, std::string::npos) << screens;
  const std::string dump = screens.substr(0, handedBack);
  EXPECT_NE(dump.rfind("Fin de QUILMAR sur Ctrl_Break ou Alt-X."), std::string::npos) << screens;
  // Written under QUILMAR's lines: the child drew on INSTALL's screen, not on one of its own.
  EXPECT_NE(dump.rfind("Francs.e C:QUILMAR.EXE"), std::string::npos) << screens;
}

}  // namespace
}  // namespace install
