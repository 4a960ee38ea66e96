// The floppy installation run through the host contract: A: and B: mapped to folders, a
// FORMAT.COM in A: that records its arguments, and B: write-protected or nearly full.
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

// The distribution in A:, with an INIT.CNF naming HAYES.MDM as the modem file.
const std::map<std::string, std::string> kSource = {
    {"IMPRIME.EXE", "imprime"},
    {"QUILMAR.EXE", "quilmar"},
    {"QUILMAR.HLP", std::string(9000, 'h')},
    {"ANNUAIRE.HLP", "annuaire"},
    {"A_DROITE.HPV", "hpv"},
    {"A_DROITE.HPT", "hpt"},
    {"INIT.CNF", "_MODEM=2\r\n10 HAYES.MDM@\r\n\x1A"},
    {"INIT.PRX", "prx"},
    {"PERSO.MAC", "mac"},
    {"HAYES.MDM", "hayes"},
    {"AMIS.ANR", "anr"},
};

// Each test gets its own temporary directory with three folders standing for A:, B: and C:. SetUp
// fills A:, Launch runs INSTALL.EXE over a key script, and the tests then look at B: through the
// host's own file calls and at the dumped screens through Screens.
class FloppyInstallation : public ::testing::Test {
 protected:
  // FORMAT.COM and OTHER.MDM are put in A: but kept out of kSource, so a test can demand that each
  // kSource file reach B: and that these two do not.
  void SetUp() override {
    for (const char* folder : {"/a", "/b", "/c"}) fs::create_directories(dir_.path() + folder);
    for (const auto& [name, bytes] : kSource) suite_test::WriteFile(A(name), bytes);
    suite_test::WriteFile(A("OTHER.MDM"), "other");
    // The script appends to a relative name, so the record lands in the directory it is started
    // in, which the tests expect to be A:. It leaves B: alone, so an empty B: after it means that
    // INSTALL wrote nothing there.
    suite_test::WriteFile(A("FORMAT.COM"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> FORMAT.ARGS\n");
    // Adding keeps the permissions the file already has. The owner's execute bit is what lets a
    // script be started as a program.
    fs::permissions(A("FORMAT.COM"), fs::perms::owner_all, fs::perm_options::add);
  }
  std::string A(const std::string& name) { return dir_.path() + "/a/" + name; }
  std::string B(const std::string& name) { return dir_.path() + "/b/" + name; }

  // The caller's variables go in first and the fixed ones are set over them, so a test can add
  // PC_DRIVE_B_PROTECT or PC_DRIVE_B_FREE but cannot move a drive or the key file.
  suite_test::ProgramResult Launch(const std::string& keys, std::map<std::string, std::string> env,
                                   const std::string& folder = "a") {
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("INSTALL.EXE");
    run.workingDirectory = dir_.path() + "/" + folder;
    run.env = std::move(env);
    run.env["PC_DRIVE_A"] = dir_.path() + "/a";
    run.env["PC_DRIVE_B"] = dir_.path() + "/b";
    run.env["PC_DRIVE_C"] = dir_.path() + "/c";
    // The machine is the one setting here that a test may replace, as the one-floppy case does;
    // otherwise two floppy drives are given.
    if (!run.env.count("PC_MACHINE")) run.env["PC_MACHINE"] = "at,vga,floppies=2";
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "120";
    run.env["PC_COM1"] = "none";
    run.env["PC_SCREEN_TEXT"] = dir_.path() + "/screen.txt";
    suite_test::WriteFile(dir_.path() + "/keys.txt", keys);
    run.env["PC_KEYS"] = dir_.path() + "/keys.txt";
    return suite_test::Run(run);
  }
  std::string Screens() { return suite_test::ReadFile(dir_.path() + "/screen.txt"); }

  suite_test::TempDir dir_{"install_floppy_e2e"};
};

// Each "until" names the text that has to show before the keys after it, so keys do not run ahead
// of a menu.
const std::string kToFloppy =
    "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
    "until \"Installer sur disque\"\nkey Down\nkey Down\nkey Enter\n";
const std::string kAnswers =
    "until \"souris (N\"\nkey 1\nuntil \"9600\"\nkey N\nuntil \"derni\"\nkey N\n";
// Appended to each script, so that INSTALL leaves by its own menus and the tests can ask for
// status 0.
const std::string kQuit = "key Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
// Past FORMAT to the prompts after it.
const std::string kThroughFormat =
    kToFloppy + kAnswers +
    "until \"VIERGE\"\nkey Enter\n"
    "until \"Frappez une touche pour continuer.\"\ndump\nkey Space\n";

TEST_F(FloppyInstallation, FormatsThenCopiesTheSuiteWithItsAutoexec) {
  const suite_test::ProgramResult result =
      Launch(kThroughFormat + "until \"pressez une touche\"\ndump\nkey Space\n" + kQuit, {});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  // As the script appends, this exact text also proves that FORMAT ran once: a second run would
  // add a second line.
  EXPECT_EQ(suite_test::ReadFile(A("FORMAT.ARGS")), "B:/S\n");
  EXPECT_EQ(suite_test::ReadFile(B("AUTOEXEC.BAT")), "QUILMAR /G1/R-");
  // Comparing contents and not just names also shows that INIT.CNF arrives as it stood in A:,
  // without being rewritten.
  for (const auto& [name, bytes] : kSource) EXPECT_EQ(suite_test::ReadFile(B(name)), bytes) << name;
  EXPECT_FALSE(fs::exists(B("OTHER.MDM")));
  EXPECT_FALSE(fs::exists(B("FORMAT.COM")));
  EXPECT_FALSE(fs::exists(B("INSTMP.$$$")));
  const std::string screens = Screens();
  for (const char* line :
       {"│ Frappez une touche pour continuer. │",
        "Copie de A:INIT.CNF     dans B: ", "Copie de A:HAYES.MDM    dans B: ",
        "Copie de PERSO.MAC   : ", "Installation terminée:  pressez une touche"}) {
    EXPECT_NE(screens.find(line), std::string::npos) << line << "\n" << screens;
  }
}

TEST_F(FloppyInstallation, TheModemFileIsCopiedByItsNameOnly) {
  // A configuration naming the modem file with a drive and a directory: the file still comes
  // from A: and goes to B:, never to the drive or directory named.
  suite_test::WriteFile(A("INIT.CNF"), "_MODEM=2\r\n10 C:\\SUB\\OTHER.MDM@\r\n\x1A");
  const suite_test::ProgramResult result =
      Launch(kThroughFormat + "until \"pressez une touche\"\ndump\nkey Space\n" + kQuit, {});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  // C: is empty and has no SUB directory, so these bytes can only come from the OTHER.MDM of A:.
  EXPECT_EQ(suite_test::ReadFile(B("OTHER.MDM")), "other");
  // HAYES.MDM still lies in A:, but the configuration no longer names it, so it must stay behind.
  EXPECT_FALSE(fs::exists(B("HAYES.MDM")));
  EXPECT_TRUE(fs::is_empty(dir_.path() + "/c"));
}

TEST_F(FloppyInstallation, RefusedMachinesAndStartDrives) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* folder;
    const char* message;
  };
  const Case cases[] = {
      {"one floppy drive",
       {{"PC_MACHINE", "at,vga,floppies=1"}},
       "a",
       "Cette installation nécessite 2 lecteurs de disquettes..."},
      {"started from C:", {}, "c", "Cette installation doit être réalisée à partir de A:..."},
  };
  // Both cases share one set of folders. That works because a refusal leaves no FORMAT.ARGS and an
  // empty B:, which is checked at the end of each round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script has no kAnswers: the refusal comes straight after the menu choice, before the
    // first question.
    const suite_test::ProgramResult result = Launch(
        kToFloppy + "until \"pressez une touche\"\ndump\nkey Space\n" + kQuit, c.env, c.folder);
    ASSERT_EQ(result.status, 0) << result.err << Screens();
    EXPECT_NE(Screens().find(c.message), std::string::npos) << Screens();
    EXPECT_FALSE(fs::exists(A("FORMAT.ARGS")));
    EXPECT_TRUE(fs::is_empty(dir_.path() + "/b"));
  }
}

TEST_F(FloppyInstallation, WithoutFormatTheFirstPromptComesBackUntilEsc) {
  fs::remove(A("FORMAT.COM"));
  const suite_test::ProgramResult result =
      Launch(kToFloppy + kAnswers +
                 "until \"VIERGE\"\nkey Enter\nwait 500\ndump\nkey Esc\nwait 500\n" + kQuit,
             {});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  const std::string screens = Screens();
  const std::string prompt = "et placez une disquette VIERGE dans le lecteur B:,";
  const size_t first = screens.find(prompt);
  ASSERT_NE(first, std::string::npos) << screens;
  // The search restarts one character after the first hit, so it succeeds only if the prompt was
  // shown a second time.
  EXPECT_NE(screens.find(prompt, first + 1), std::string::npos) << screens;
  EXPECT_TRUE(fs::is_empty(dir_.path() + "/b"));
}

TEST_F(FloppyInstallation, AWriteProtectedCopyFloppyIsAskedForUntilEsc) {
  const suite_test::ProgramResult result =
      Launch(kThroughFormat + "until \"disquette de copie dans B:\"\nkey Space\nwait 500\ndump\n" +
                 "key Esc\nwait 500\n" + kQuit,
             {{"PC_DRIVE_B_PROTECT", "on"}});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  const std::string screens = Screens();
  // The batch file is the first one written to B:, so the protection is met there, before a suite
  // file is copied.
  EXPECT_NE(screens.find("Erreur sur le fichier B:AUTOEXEC.BAT"), std::string::npos) << screens;
  // Asked once, and again after a key, the floppy still protected.
  // The dump taken after the first key, before Esc.
  const size_t exitDump = screens.rfind("--- screen");
  // Starting just before the last header makes rfind step back to the one before it. This cuts off
  // the dump made in kThroughFormat, whose screen is not the one meant.
  const std::string last = screens.substr(screens.rfind("--- screen", exitDump - 1));
  const std::string prompt = "Placez votre disquette de copie dans B: et frappez une touche.";
  const size_t first = last.find(prompt);
  ASSERT_NE(first, std::string::npos) << last;
  EXPECT_NE(last.find(prompt, first + 1), std::string::npos) << last;
  EXPECT_TRUE(fs::is_empty(dir_.path() + "/b"));
}

// The batch file has 14 bytes and the two programs 7 each, 28 in all against 5000 free, so the
// 9000 bytes of QUILMAR.HLP are the first that cannot fit.
TEST_F(FloppyInstallation, AFullCopyFloppyStopsTheCopiesAndLeavesNoPartialFile) {
  // Room for the batch file and the two programs, not for the 9000 bytes of QUILMAR.HLP.
  const suite_test::ProgramResult result =
      Launch(kThroughFormat + "until \"Erreur en\"\ndump\nwait 3000\n" + kQuit,
             {{"PC_DRIVE_B_FREE", "5000"}});
  ASSERT_EQ(result.status, 0) << result.err << Screens();
  EXPECT_NE(Screens().find("Installation interrompue: Erreur en écriture. . ."), std::string::npos)
      << Screens();
  EXPECT_EQ(suite_test::ReadFile(B("IMPRIME.EXE")), "imprime");
  EXPECT_EQ(suite_test::ReadFile(B("QUILMAR.EXE")), "quilmar");
  // ANNUAIRE.HLP has 8 bytes and would still fit. Its absence shows that the copying stopped at
  // the error and did not just pass over the large file.
  for (const char* name : {"QUILMAR.HLP", "ANNUAIRE.HLP", "INIT.CNF", "AMIS.ANR"}) {
    EXPECT_FALSE(fs::exists(B(name))) << name;
  }
  EXPECT_EQ(Screens().find("Installation terminée"), std::string::npos);
}

}  // namespace
}  // namespace install
