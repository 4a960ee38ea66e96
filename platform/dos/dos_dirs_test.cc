// Directories, free space, the environment and the command interpreter's file.
#include <cstdlib>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"

namespace pc::testing {
namespace {

using DosDirsTest = DosTest;

// The steps build on one another: the relative names resolve against the current directory set by
// the ChangeDirectory calls, and WORK can go only once INNER is gone and the current directory has
// moved out of it.
TEST_F(DosDirsTest, MakeChangeAndRemove) {
  ASSERT_EQ(dos().MakeDirectory("C:\\WORK"), dos::kOk);
  EXPECT_TRUE(HostExists("c/WORK"));
  EXPECT_EQ(dos().MakeDirectory("C:\\WORK"), dos::kAccessDenied);
  // MakeDirectory turns every failure of Locate into path not found, so a missing parent and a
  // wildcard in the name answer alike.
  EXPECT_EQ(dos().MakeDirectory("C:\\NODIR\\X"), dos::kPathNotFound);
  EXPECT_EQ(dos().MakeDirectory("C:\\A*"), dos::kPathNotFound);
  ASSERT_EQ(dos().ChangeDirectory("work"), dos::kOk);
  ASSERT_EQ(dos().MakeDirectory("INNER"), dos::kOk);
  ASSERT_EQ(WriteDos("INNER\\F.TXT", "f"), dos::kOk);
  std::string current;
  // Drive 0 stands for the current drive, while other numbers count from 1 for A:. The answer has
  // neither the drive nor a leading backslash.
  ASSERT_EQ(dos().GetCurrentDirectory(0, &current), dos::kOk);
  EXPECT_EQ(current, "WORK");
  EXPECT_EQ(dos().ChangeDirectory("INNER\\F.TXT"), dos::kPathNotFound);
  EXPECT_EQ(dos().ChangeDirectory("C:\\NONE"), dos::kPathNotFound);

  EXPECT_EQ(dos().RemoveDirectory("INNER"), dos::kAccessDenied);  // not empty
  // WORK still holds INNER here, but the comparison with the current directory comes before the
  // check for emptiness, so this error wins over access denied.
  EXPECT_EQ(dos().RemoveDirectory("C:\\WORK"), dos::kRemoveCurrentDirectory);
  EXPECT_EQ(dos().RemoveDirectory("C:\\NONE"), dos::kPathNotFound);
  ASSERT_EQ(dos().Delete("INNER\\F.TXT"), dos::kOk);
  ASSERT_EQ(dos().SetAttributes("INNER", dos::kReadOnly), dos::kOk);
  // INNER is empty by now, so the read-only attribute alone causes the refusal.
  EXPECT_EQ(dos().RemoveDirectory("INNER"), dos::kAccessDenied);
  ASSERT_EQ(dos().SetAttributes("INNER", 0), dos::kOk);
  ASSERT_EQ(dos().RemoveDirectory("INNER"), dos::kOk);
  EXPECT_FALSE(HostExists("c/WORK/INNER"));
  ASSERT_EQ(dos().ChangeDirectory("\\"), dos::kOk);
  ASSERT_EQ(dos().RemoveDirectory("WORK"), dos::kOk);
}

TEST_F(DosDirsTest, RemovingADirectoryTakesOnlyItsOwnAttributeRecords) {
  // The test needs the attribute kept in a .dosattrib file inside OLD, which is checked below
  // before the directory is removed.
  dos().SetAttributeSidecarOnly(true);
  ASSERT_EQ(dos().MakeDirectory("C:\\OLD"), dos::kOk);
  ASSERT_EQ(WriteDos("C:\\OLD\\F.TXT", "f"), dos::kOk);
  ASSERT_EQ(dos().SetAttributes("C:\\OLD\\F.TXT", dos::kHidden), dos::kOk);
  // The file goes behind DOS's back: its record stays, and must not keep the directory.
  ASSERT_EQ(unlink(Host("c/OLD/F.TXT").c_str()), 0);
  ASSERT_TRUE(HostExists("c/OLD/.dosattrib"));
  // The one name left is .dosattrib, which RemoveDirectory passes over when it looks for entries.
  // It deletes that file first, as the host refuses to remove a directory that still holds
  // something.
  ASSERT_EQ(dos().RemoveDirectory("C:\\OLD"), dos::kOk);
  EXPECT_FALSE(HostExists("c/OLD"));
}

TEST_F(DosDirsTest, DirectoriesDeeperThanDosCanNameAreRefused) {
  // 6 levels of 8 characters and their backslashes make 53 bytes after "C:\"; DOS names 63.
  std::string path = "C:";
  for (int level = 0; level < 6; ++level) {
    path += "\\DIRECTRY";
    ASSERT_EQ(dos().MakeDirectory(path), dos::kOk) << path;
  }
  // PathLength counts 9 for each of the six parents, the name and its backslash, then the last
  // name: 54 + 10 = 64 is one too many, 54 + 9 = 63 just fits.
  EXPECT_EQ(dos().MakeDirectory(path + "\\ABCDEF.EXT"), dos::kPathNotFound);  // 64
  ASSERT_EQ(dos().MakeDirectory(path + "\\ABCDEF.EX"), dos::kOk);             // 63
  EXPECT_EQ(dos().ChangeDirectory(path + "\\ABCDEF.EX"), dos::kOk);
}

TEST(DosDiskFreeTest, FieldsStaySixteenBitAndTheirProductBelowTwoGigabytes) {
  struct Case {
    unsigned long long total, available;
    uint16_t sectorsPerCluster, totalClusters, availableClusters;
  };
  constexpr unsigned long long kMiB = 1024 * 1024;
  // DiskFreeOf doubles the cluster size until the count fits 16 bits. 100 MiB gives 204800
  // clusters of one sector, 102400 of two and 51200 of four, where it stops. The last row is still
  // too large at 64 sectors, so both counts are capped at 65535.
  const Case cases[] = {
      {10 * kMiB, 4 * kMiB, 1, 20480, 8192},
      {100 * kMiB, 100 * kMiB, 4, 51200, 51200},
      {2000 * kMiB, 1000 * kMiB, 64, 64000, 32000},
      {4000ull * kMiB * 1024, 3000ull * kMiB * 1024, 64, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    const dos::DiskFree free = dos_internal::DiskFreeOf(c.total, c.available);
    EXPECT_EQ(free.bytesPerSector, 512);
    EXPECT_EQ(free.sectorsPerCluster, c.sectorsPerCluster) << c.total;
    EXPECT_EQ(free.totalClusters, c.totalClusters) << c.total;
    EXPECT_EQ(free.availableClusters, c.availableClusters) << c.total;
    // The multiplication is done in 64 bits so that an excess would show instead of wrapping. The
    // largest case is 65535 * 64 * 512 = 2147450880, just below the limit.
    const long long product =
        static_cast<long long>(free.availableClusters) * free.sectorsPerCluster * 512;
    EXPECT_LE(product, 0x7FFFFFFF);
  }
}

TEST_F(DosDirsTest, DiskFreeOfAMappedDrive) {
  dos::DiskFree free;
  // The counts depend on the host's disk, so the checks are limited to relations that hold
  // whatever its size.
  ASSERT_EQ(dos().GetDiskFree(0, &free), dos::kOk);
  EXPECT_EQ(free.bytesPerSector, 512);
  EXPECT_GT(free.totalClusters, 0);
  EXPECT_LE(free.availableClusters, free.totalClusters);
}

TEST(DosEnvironmentTest, TheHostEnvironmentAsDosSeesIt) {
  setenv("QUILTEST_ACCENT", "\xC3\xA9t\xC3\xA9", 1);  // "été" in UTF-8
  setenv("quiltest_lower", "1", 1);
  // Without a host COMSPEC, LoadHostEnvironment adds its own. It names C: because drive 2 is
  // mapped below.
  unsetenv("COMSPEC");
  Settings settings = Settings::ForTest();
  const suite_test::TempDir directory("dos_env");
  settings.drives[2] = directory.path();
  settings.programPath = "C:\\QUILMAR\\QUILMAR.EXE";
  {
    Machine machine(settings);
    Dos& dos = machine.dos();
    EXPECT_EQ(dos.GetEnv("QUILTEST_ACCENT"), "\x82t\x82");
    EXPECT_EQ(dos.GetEnv("QUILTEST_LOWER"), "1");
    // GetEnv compares the name as given, whereas SetEnv turns its name into upper case first, as
    // the cnfpath lines below show.
    EXPECT_EQ(dos.GetEnv("quiltest_lower"), "");  // names are held upper case
    EXPECT_EQ(dos.GetEnv("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_EQ(dos.ProgramPath(), "C:\\QUILMAR\\QUILMAR.EXE");
    dos.SetEnv("cnfpath", "C:\\CONF\\");
    EXPECT_EQ(dos.GetEnv("CNFPATH"), "C:\\CONF\\");
    dos.SetEnv("CNFPATH", "");
    EXPECT_EQ(dos.GetEnv("CNFPATH"), "");
    // GetEnv answers an empty string for a missing variable too, so the list itself is searched to
    // prove that the entry is gone.
    for (const std::string& entry : dos.Environment()) EXPECT_NE(entry.rfind("CNFPATH=", 0), 0u);

    dos.SetCommandTail(" " + std::string(200, 'x'));
    // 201 characters go in and 126 stay: with the closing CR they fill the 127 bytes DOS has for a
    // tail.
    EXPECT_EQ(dos.CommandTail().size(), 126u);
    EXPECT_EQ(dos.GetDate().year, 2001);
    EXPECT_EQ(dos.GetDate().month, 3);
    EXPECT_EQ(dos.GetTime().hour, 9);
  }
  unsetenv("QUILTEST_ACCENT");
  unsetenv("quiltest_lower");
}

TEST_F(DosDirsTest, TheCommandInterpreterLivesInAnEmptyRoot) {
  uint16_t handle, done;
  ASSERT_EQ(dos().Open("C:\\COMMAND.COM", dos::kOpenRead, &handle), dos::kOk);
  char c;
  EXPECT_EQ(dos().Read(handle, &c, 1, &done), dos::kOk);
  // Success with no bytes read is how DOS reports the end of a file, so the interpreter reads as
  // an empty one.
  EXPECT_EQ(done, 0);
  dos().Close(handle);
  EXPECT_EQ(dos().Open("C:\\COMMAND.COM", dos::kOpenWrite, &handle), dos::kAccessDenied);
  EXPECT_EQ(AttributesOf("C:\\COMMAND.COM"), dos::kReadOnly | dos::kHidden | dos::kSystem);
  EXPECT_EQ(dos().Delete("C:\\COMMAND.COM"), dos::kAccessDenied);
  // Error 3 is DOS's path not found: nothing has made SUB in this test.
  EXPECT_EQ(ReadDos("C:\\SUB\\COMMAND.COM"), "<error 3>");
  dos::FindData data;
  EXPECT_EQ(dos().FindFirst("C:\\*.COM", 0xF7, &data), dos::kNoMoreFiles) << "never listed";
  // A real file of that name takes its place.
  WriteHost("c/command.com", "mine");
  EXPECT_EQ(ReadDos("C:\\COMMAND.COM"), "mine");
  EXPECT_EQ(AttributesOf("C:\\COMMAND.COM"), dos::kArchive);
}

}  // namespace
}  // namespace pc::testing
