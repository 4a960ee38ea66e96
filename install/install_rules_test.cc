/*
 * Checks the install rules as pure functions: each test walks a table of inputs and compares whole
 * results, so a changed blank or line end fails the test. No disk, screen or console is involved.
 */
#include "install/install_rules.h"

#include <gtest/gtest.h>

namespace install {
namespace {

TEST(InstallRules, ConfigSysEdits) {
  // 10 + 14 + 5206 bytes make 5230, above kConfigSysEditLimit (5120), so this file's own STACKS
  // line is expected to stay, with the new one added after it.
  const std::string big = "FILES=20\r\nSTACKS=9,256\r\nREM " + std::string(5200, 'x') + "\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> old;
    std::string edited;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "STACKS=0,0\x1A"},
      {"a STACKS line and the end mark", "FILES=20\r\nstacks=9,256\r\nBUFFERS=15\r\n\x1A",
       "FILES=20\r\nBUFFERS=15\r\nSTACKS=0,0\x1A"},
      {"a driver path or a remark holding the word stays",
       "DEVICE=C:\\STACKS\\DRV.SYS\r\nREM STACKS=9,256\r\n  Stacks = 8,128\r\nSTACKSX=1\r\n",
       "DEVICE=C:\\STACKS\\DRV.SYS\r\nREM STACKS=9,256\r\nSTACKSX=1\r\nSTACKS=0,0\r\n"},
      {"no end mark and no last line end", "FILES=20", "FILES=20\r\nSTACKS=0,0\r\n"},
      {"the last line a directive with no line end", "FILES=20\r\nSTACKS 9,256\x1A",
       "FILES=20\r\nSTACKS=0,0\x1A"},
      {"empty", "", "STACKS=0,0\r\n"},
      {"above the limit keeps its lines", big, big + "STACKS=0,0\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EditedConfigSys(c.old), c.edited) << c.name;
}

TEST(InstallRules, BatchFiles) {
  struct Case {
    StartAnswers answers;
    std::string quilBat;
    std::string autoexec;
  };
  // Only the rows with lastConfiguration set end the command line and, in QUIL.BAT, go back to the
  // root; the others stop right after the options, without a line end.
  const Case cases[] = {
      {{'1', false, false}, "CD QUIL\r\nQUILMAR /G1/R-", "QUILMAR /G1/R-"},
      {{0, true, true}, "CD QUIL\r\nQUILMAR /DC\r\nCD \\\r\n", "QUILMAR /DC\r\n"},
      {{'4', false, true}, "CD QUIL\r\nQUILMAR /G4/R-/DC\r\nCD \\\r\n", "QUILMAR /G4/R-/DC\r\n"},
      {{0, true, false}, "CD QUIL\r\nQUILMAR ", "QUILMAR "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuilBatBytes("QUIL", c.answers), c.quilBat);
    EXPECT_EQ(AutoexecBatBytes(c.answers), c.autoexec);
  }
}

TEST(InstallRules, DirectoriesInsideTheDrive) {
  for (const char* good : {"QUIL", "APPS\\QUIL", "QUIL.V2", "A\\B\\C", "~Q_1-2", "12345678.123"}) {
    EXPECT_TRUE(ValidInstallDirectory(good)) << good;
  }
  // Among the limits tried here: nine characters in a name, four in an extension, a second dot, an
  // empty part, and device names in either case.
  for (const char* bad :
       {"",         ".",      "..",        "QUIL\\..",  "..\\QUIL",   "\\QUIL", "QUIL\\", "C:QUIL",
        "C:\\QUIL", "A\\\\B", "123456789", "QUIL.ABCD", "QUIL.",      ".QUIL",  "QU*L",   "QU?L",
        "A.B.C",    "QU IL",  "QU\"IL",    "AUX",       "QUIL\nul.d", "Con"}) {
    EXPECT_FALSE(ValidInstallDirectory(bad)) << bad;
  }
}

TEST(InstallRules, TheSuitesOwnFiles) {
  for (const char* own :
       {"QUILMAR.EXE", "install.exe", "DORFALIN.EXE", "QUILMAR.HLP", "ANNUAIRE.HLP", "A_DROITE.HPV",
        "A_DROITE.HPT", "INIT.CNF", "INIT.PRX", "HAYES.MDM"}) {
    EXPECT_TRUE(IsSuiteOwnFile(own)) << own;
  }
  // OTHER.EXE and A_DROITE.TXT show that neither a program's extension nor a suite file's base
  // name is enough to make a file the suite's own.
  for (const char* users : {"QUILMAR.LOG", "CAPTURE.TXT", "PAGE.VTX", "MOIS.RPT", "PERSO.MAC",
                            "AMIS.ANR", "NOTES", "QUILMAR.BAK", "A_DROITE.TXT", "OTHER.EXE"}) {
    EXPECT_FALSE(IsSuiteOwnFile(users)) << users;
  }
}

}  // namespace
}  // namespace install
