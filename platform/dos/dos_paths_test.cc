// Drives, paths and their confinement to each drive's host directory.
#include <unistd.h>

#include "platform/dos/dos_testing.h"
#include "platform/host/cp437.h"

namespace pc::testing {
namespace {

using DosPathsTest = DosTest;

// Gathers DOS names in the order the search returns them. The loop ends on the first result other
// than kOk, so a search that finds nothing gives an empty list and not a failure.
std::vector<std::string> ListAll(Dos& dos, std::string_view pattern) {
  std::vector<std::string> names;
  dos::FindData data;
  for (uint16_t error =
           dos.FindFirst(pattern, dos::kHidden | dos::kSystem | dos::kDirectory, &data);
       error == dos::kOk; error = dos.FindNext(&data)) {
    names.push_back(data.name);
  }
  return names;
}

TEST_F(DosPathsTest, DotDotNeverClimbsAboveTheRoot) {
  WriteHost("c/ROOT.TXT", "root");
  WriteHost("outside/SECRET.TXT", "secret");
  MakeHostDirectory("c/SUB");
  struct Case {
    std::string_view path;
    std::string expected;
  };
  // In the third path SUB is pushed, the first ".." pops it, and the next two find the list empty
  // and do nothing, which leaves ROOT.TXT in the root. The two paths to outside end up asking for
  // a directory OUTSIDE in C:'s own root, where there is none, hence error 3.
  const Case cases[] = {
      {"C:\\..\\ROOT.TXT", "root"},
      {"..\\..\\..\\ROOT.TXT", "root"},
      {"C:\\SUB\\..\\..\\..\\ROOT.TXT", "root"},
      {"C:\\..\\OUTSIDE\\SECRET.TXT", "<error 3>"},
      {"..\\outside\\SECRET.TXT", "<error 3>"},
      {"C:/SUB/../ROOT.TXT", "root"},  // forward slashes separate too
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDos(c.path), c.expected) << c.path;

  // Going up from the root succeeds and stays there. The root is reported as an empty string, so
  // the "?" put in beforehand shows that the call did store something.
  ASSERT_EQ(dos().ChangeDirectory(".."), dos::kOk);
  std::string current = "?";
  dos().GetCurrentDirectory(0, &current);
  EXPECT_EQ(current, "");
}

TEST_F(DosPathsTest, LinksCountOnlyWhenTheyLeadInsideTheDrive) {
  MakeHostDirectory("c/SUB");
  WriteHost("c/SUB/REAL.TXT", "inside");
  WriteHost("outside/SECRET.TXT", "secret");
  Link(Host("c/SUB/REAL.TXT"), "c/INLINK.TXT");
  Link("SUB", "c/INDIR");
  Link(Host("outside/SECRET.TXT"), "c/OUT.TXT");
  Link(Host("outside"), "c/OUTDIR");
  Link(Host("outside/NOTYET.TXT"), "c/DANGLE.TXT");
  // UP leads to the host directory that holds both c and outside, so following it would make every
  // neighbour of the drive reachable.
  Link("..", "c/UP");

  EXPECT_EQ(ReadDos("C:\\INLINK.TXT"), "inside");
  EXPECT_EQ(ReadDos("C:\\INDIR\\REAL.TXT"), "inside");
  // A blocked link as the last name gives error 2, but as a directory on the way it gives error 3,
  // because ResolveDirectory accepts nothing but kDirectory at each step.
  EXPECT_EQ(ReadDos("C:\\OUT.TXT"), "<error 2>");
  EXPECT_EQ(ReadDos("C:\\OUTDIR\\SECRET.TXT"), "<error 3>");
  EXPECT_EQ(ReadDos("C:\\UP\\OUTSIDE\\SECRET.TXT"), "<error 3>");
  EXPECT_EQ(dos().ChangeDirectory("C:\\OUTDIR"), dos::kPathNotFound);
  EXPECT_EQ(dos().ChangeDirectory("C:\\UP"), dos::kPathNotFound);

  // Writing through a link that leads outside, or nowhere, must not reach the outside.
  EXPECT_EQ(WriteDos("C:\\OUT.TXT", "overwritten"), dos::kAccessDenied);
  EXPECT_EQ(WriteDos("C:\\DANGLE.TXT", "created"), dos::kAccessDenied);
  uint16_t handle;
  // The link leads nowhere, yet its name is taken on the host, so creating a new file under that
  // name has to fail and not follow the link.
  EXPECT_EQ(dos().CreateNew("C:\\DANGLE.TXT", 0, &handle), dos::kFileExists);
  EXPECT_EQ(dos().Delete("C:\\OUT.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos().Rename("C:\\OUT.TXT", "C:\\MINE.TXT"), dos::kFileNotFound);
  EXPECT_EQ(ReadHost("outside/SECRET.TXT"), "secret");
  EXPECT_FALSE(HostExists("outside/NOTYET.TXT"));

  // OUT.TXT, OUTDIR, DANGLE.TXT and UP are left out of the listing, which agrees with what opening
  // them by name gives.
  EXPECT_EQ(ListAll(dos(), "C:\\*.*"), (std::vector<std::string>{"INDIR", "INLINK.TXT", "SUB"}));

  // Deleting an inside link removes the link, not the file it leads to.
  EXPECT_EQ(dos().Delete("C:\\INLINK.TXT"), dos::kOk);
  EXPECT_FALSE(HostExists("c/INLINK.TXT"));
  EXPECT_EQ(ReadHost("c/SUB/REAL.TXT"), "inside");
}

TEST_F(DosPathsTest, HostNamesMatchAsDosUpperCasesThem) {
  WriteHost("c/readme.txt", "lower");
  // Byte 0x82 is an e with an acute accent in CP437, and DOS upper-cases it to a plain E, so this
  // host name answers to ETE.TXT. Not being ASCII, it passes the quick test in MayBeNamed and is
  // compared after conversion.
  WriteHost("c/" + Cp437StringToUtf8("\x82t\x82") + ".txt", "summer");
  EXPECT_EQ(ReadDos("C:\\README.TXT"), "lower");
  EXPECT_EQ(ReadDos("c:\\ReadMe.Txt"), "lower");
  EXPECT_EQ(ReadDos("C:\\ETE.TXT"), "summer");
  // Writing keeps the host's spelling instead of adding an upper-case twin.
  EXPECT_EQ(WriteDos("C:\\README.TXT", "rewritten"), dos::kOk);
  EXPECT_EQ(ReadHost("c/readme.txt"), "rewritten");
  EXPECT_FALSE(HostExists("c/README.TXT"));
  // A new name is created as DOS spells it, and DOS's own cut applies.
  EXPECT_EQ(WriteDos("C:\\LongNomDeFichier.Text", "x"), dos::kOk);
  // The base is cut to eight characters and the extension to three: LONGNOMDEFICHIER.TEXT becomes
  // LONGNOMD.TEX.
  EXPECT_TRUE(HostExists("c/LONGNOMD.TEX"));
}

TEST_F(DosPathsTest, NamesThatCollideByCaseOrAreNot83StayInvisible) {
  WriteHost("c/A.TXT", "upper");
  WriteHost("c/a.txt", "lower");
  WriteHost("c/longfilename.txt", "long");
  WriteHost("c/two words.txt", "blank");
  WriteHost("c/.profile", "dot");
  WriteHost("c/B.TXT", "visible");
  EXPECT_EQ(ReadDos("C:\\A.TXT"), "<error 2>");
  // LookUp finds two matches and calls the name blocked, not missing. Were it missing, this write
  // would create or overwrite one of the user's two files.
  EXPECT_EQ(WriteDos("C:\\A.TXT", "clobber"), dos::kAccessDenied);
  EXPECT_EQ(dos().Delete("C:\\A.TXT"), dos::kFileNotFound);
  EXPECT_EQ(ReadHost("c/A.TXT"), "upper");
  EXPECT_EQ(ReadHost("c/a.txt"), "lower");
  EXPECT_EQ(ListAll(dos(), "C:\\*.*"), (std::vector<std::string>{"B.TXT"}));
  // A directory holding only invisible entries still cannot be removed: they are the user's.
  MakeHostDirectory("c/KEEP");
  WriteHost("c/KEEP/notes for later.txt", "mine");
  EXPECT_EQ(dos().RemoveDirectory("C:\\KEEP"), dos::kAccessDenied);
  EXPECT_TRUE(HostExists("c/KEEP/notes for later.txt"));
}

TEST_F(DosPathsTest, DriveLettersAndTheirCurrentDirectories) {
  MakeHostDirectory("d/WORK");
  WriteHost("d/WORK/NOTE.TXT", "on d");
  // These calls count drives from 0, so 2 is C: and 3 is D:. GetCurrentDirectory and GetDiskFree
  // count from 1 and take 0 as the current drive, so there 3 is C: and 5 is E:.
  EXPECT_TRUE(dos().DriveExists(2));
  EXPECT_TRUE(dos().DriveExists(3));
  EXPECT_FALSE(dos().DriveExists(4));
  EXPECT_EQ(dos().GetCurrentDrive(), 2);

  // A drive letter in CHDIR sets that drive's directory and leaves the current drive alone.
  ASSERT_EQ(dos().ChangeDirectory("D:\\WORK"), dos::kOk);
  EXPECT_EQ(dos().GetCurrentDrive(), 2);
  // Without a backslash after the colon the path starts from D:'s own current directory, WORK. The
  // same name without a letter is sought in C:'s root and is not there.
  EXPECT_EQ(ReadDos("D:NOTE.TXT"), "on d");
  EXPECT_EQ(ReadDos("NOTE.TXT"), "<error 2>");
  EXPECT_EQ(dos().SetCurrentDrive(3), 5);
  EXPECT_EQ(ReadDos("NOTE.TXT"), "on d");
  std::string current;
  EXPECT_EQ(dos().GetCurrentDirectory(0, &current), dos::kOk);
  EXPECT_EQ(current, "WORK");
  EXPECT_EQ(dos().GetCurrentDirectory(3, &current), dos::kOk);
  EXPECT_EQ(current, "");

  // Unmapped drives: selecting one changes nothing; paths on them are not found.
  dos().SetCurrentDrive(7);
  EXPECT_EQ(dos().GetCurrentDrive(), 3);
  EXPECT_EQ(ReadDos("E:\\X.TXT"), "<error 3>");
  EXPECT_EQ(dos().GetCurrentDirectory(5, &current), dos::kInvalidDrive);
  dos::DiskFree free;
  EXPECT_EQ(dos().GetDiskFree(5, &free), dos::kInvalidDrive);
  EXPECT_EQ(dos().Rename("D:\\WORK\\NOTE.TXT", "C:\\NOTE.TXT"), dos::kNotSameDevice);
}

TEST_F(DosPathsTest, HostAndDosPathsMapBothWays) {
  MakeHostDirectory("c/quilmar");
  WriteHost("c/quilmar/init.cnf", "");
  uint16_t error = 99;
  EXPECT_EQ(dos().HostPath("C:\\QUILMAR\\INIT.CNF", &error), Host("c/quilmar/init.cnf"));
  EXPECT_EQ(error, dos::kOk);
  // A file not yet made still gets a host path: the directory keeps its host spelling, and the new
  // name is spelled as DOS would create it.
  EXPECT_EQ(dos().HostPath("C:\\QUILMAR\\NEW.CNF", &error), Host("c/quilmar/NEW.CNF"));
  EXPECT_EQ(dos().HostPath("C:\\NONE\\NEW.CNF", &error), "");
  EXPECT_EQ(error, dos::kPathNotFound);
  EXPECT_EQ(dos().DosPathOf(Host("c/quilmar/init.cnf")), "C:\\QUILMAR\\INIT.CNF");
  // A drive's root is written with its trailing backslash, since "D:" alone would mean the current
  // directory there.
  EXPECT_EQ(dos().DosPathOf(Host("d")), "D:\\");
  EXPECT_EQ(dos().DosPathOf(Host("outside")), "");
}

TEST_F(DosPathsTest, StartsInTheHostDirectoryItWasStartedIn) {
  MakeHostDirectory("d/work/deeper");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(Host("d/work/deeper").c_str()), 0);
  Boot();
  // The process's working directory is put back before anything is checked, so a failed
  // expectation can't leave later tests running elsewhere.
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(dos().GetCurrentDrive(), 3);
  std::string current;
  dos().GetCurrentDirectory(0, &current);
  EXPECT_EQ(current, "WORK\\DEEPER");
}

}  // namespace
}  // namespace pc::testing
