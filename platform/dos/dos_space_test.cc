// A write-protected drive, and a drive given its free space: what fails, what is cut short, what
// comes back.
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"

namespace pc::testing {
namespace {

// Every entry under a host directory with its content ("" for a directory), to show that nothing
// changed.
std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  // Keys are paths relative to the root and files are read as binary, so two snapshots are equal
  // exactly when the same names hold the same bytes. Times and permissions are not compared.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    std::string content;
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      content = text.str();
    }
    tree[relative] = content;
  }
  return tree;
}

class DosProtectTest : public DosTest {
 protected:
  // The files are laid down through the host, which the protection does not concern. The setting
  // is changed before Boot() so that the machine under test starts with C:, index 2, protected.
  void SetUp() override {
    DosTest::SetUp();
    MakeHostDirectory("c/SUB");
    MakeHostDirectory("c/EMPTY");
    WriteHost("c/OLD.TXT", "old");
    WriteHost("c/SUB/NEW.TXT", "new");
    settings_.driveProtected[2] = true;
    Boot();
    // Attributes are kept beside the files: the sidecars are part of what must not change.
    dos().SetAttributeSidecarOnly(true);
  }
};

TEST_F(DosProtectTest, EveryChangeFailsWithWriteProtectAndTheDiskStaysAsItWas) {
  struct Case {
    const char* what;
    std::function<uint16_t(Dos&)> call;
  };
  uint16_t handle = 0;
  std::string name;
  // Opening for writing reads the directory only, as on a write-protected floppy: the open
  // works and the first write or time stamp fails.
  auto throughHandle = [&](Dos& d, const std::function<uint16_t(Dos&, uint16_t)>& use) {
    if (const uint16_t error = d.Open("C:\\OLD.TXT", dos::kOpenReadWrite, &handle)) {
      // Adding 1000 keeps a failed open apart from a failed use: an open refused with
      // write-protect would otherwise pass for the expected refusal of the write.
      return static_cast<uint16_t>(1000 + error);
    }
    const uint16_t error = use(d, handle);
    d.Close(handle);
    return error;
  };
  // Starts at a value that no refused write may leave behind, so the check for 0 at the end shows
  // that Write stores a count even when it fails.
  uint16_t done = 99;
  const Case cases[] = {
      {"create a new file", [&](Dos& d) { return d.Create("C:\\MADE.TXT", 0, &handle); }},
      {"create over a file", [&](Dos& d) { return d.Create("C:\\OLD.TXT", 0, &handle); }},
      {"create new", [&](Dos& d) { return d.CreateNew("C:\\SUB\\MADE.TXT", 0, &handle); }},
      {"write",
       [&](Dos& d) {
         return throughHandle(d, [&](Dos& dd, uint16_t h) { return dd.Write(h, "xy", 2, &done); });
       }},
      {"write opened for writing only",
       [&](Dos& d) {
         // The braces give both returns the type uint16_t, which a lambda without a declared
         // return type needs.
         if (d.Open("C:\\OLD.TXT", dos::kOpenWrite, &handle) != dos::kOk) return uint16_t{1000};
         const uint16_t error = d.Write(handle, "xy", 2, &done);
         d.Close(handle);
         return error;
       }},
      {"truncate by an empty write",
       [&](Dos& d) {
         // Writing zero bytes cuts or extends the file at its pointer, here position 0, so without
         // protection OLD.TXT would be emptied.
         return throughHandle(d, [&](Dos& dd, uint16_t h) { return dd.Write(h, "", 0, &done); });
       }},
      {"set the file time",
       [&](Dos& d) {
         return throughHandle(d, [&](Dos& dd, uint16_t h) { return dd.SetFileTime(h, 0, 0x2A21); });
       }},
      {"delete", [&](Dos& d) { return d.Delete("C:\\OLD.TXT"); }},
      {"rename a file", [&](Dos& d) { return d.Rename("C:\\OLD.TXT", "C:\\SUB\\OLD.TXT"); }},
      {"rename a directory", [&](Dos& d) { return d.Rename("C:\\EMPTY", "C:\\FULL"); }},
      {"set attributes", [&](Dos& d) { return d.SetAttributes("C:\\OLD.TXT", dos::kReadOnly); }},
      {"clear attributes", [&](Dos& d) { return d.SetAttributes("C:\\SUB", 0); }},
      {"make a directory", [&](Dos& d) { return d.MakeDirectory("C:\\NEWDIR"); }},
      {"remove a directory", [&](Dos& d) { return d.RemoveDirectory("C:\\EMPTY"); }},
      {"temporary of a safe save",
       [&](Dos& d) { return d.CreateTemporary("C:\\SUB", &handle, &name); }},
      {"temporary in the current directory",
       [&](Dos& d) { return d.CreateTemporary("", &handle, &name); }},
      {"replace a file", [&](Dos& d) { return d.ReplaceFile("C:\\SUB\\NEW.TXT", "C:\\OLD.TXT"); }},
      {"replace into a new name",
       [&](Dos& d) { return d.ReplaceFile("C:\\SUB\\NEW.TXT", "C:\\GONE.TXT"); }},
  };
  // The tree is compared after each call and not once at the end, so a change is reported against
  // the case that made it. The cases share one machine and one set of files, and each relies on
  // the earlier ones having changed nothing.
  const auto before = Tree(Host("c"));
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(dos()), dos::kWriteProtected) << c.what;
    EXPECT_EQ(Tree(Host("c")), before) << c.what;
  }
  EXPECT_EQ(done, 0) << "a refused write writes nothing";
}

// Write-protect is the last obstacle checked: a call that would fail on a writable drive must give
// that same error here. CreateNew over OLD.TXT, for example, says that the file exists.
TEST_F(DosProtectTest, WhatDosFindsWrongBeforeWritingComesFirst) {
  struct Case {
    const char* what;
    std::function<uint16_t(Dos&)> call;
    uint16_t expected;
  };
  uint16_t handle = 0;
  const Case cases[] = {
      {"create in a missing directory",
       [&](Dos& d) { return d.Create("C:\\NODIR\\F.TXT", 0, &handle); }, dos::kPathNotFound},
      {"create new over a file", [&](Dos& d) { return d.CreateNew("C:\\OLD.TXT", 0, &handle); },
       dos::kFileExists},
      {"delete a missing file", [&](Dos& d) { return d.Delete("C:\\NONE.TXT"); },
       dos::kFileNotFound},
      {"rename a missing file", [&](Dos& d) { return d.Rename("C:\\NONE.TXT", "C:\\X.TXT"); },
       dos::kFileNotFound},
      {"remove a directory that holds files", [&](Dos& d) { return d.RemoveDirectory("C:\\SUB"); },
       dos::kAccessDenied},
      {"make a directory that exists", [&](Dos& d) { return d.MakeDirectory("C:\\SUB"); },
       dos::kAccessDenied},
      {"temporary in a missing directory",
       [&](Dos& d) {
         std::string name;
         return d.CreateTemporary("C:\\NODIR", &handle, &name);
       },
       dos::kPathNotFound},
      {"rename across drives", [&](Dos& d) { return d.Rename("C:\\OLD.TXT", "D:\\OLD.TXT"); },
       dos::kNotSameDevice},
  };
  // SUB is refused removal because it holds NEW.TXT. The empty directory in the test above gets as
  // far as the write-protect error.
  for (const Case& c : cases) EXPECT_EQ(c.call(dos()), c.expected) << c.what;
}

TEST_F(DosProtectTest, ReadsSearchesDevicesAndOtherDrivesStillWork) {
  EXPECT_EQ(ReadDos("C:\\OLD.TXT"), "old");
  dos::FindData found;
  ASSERT_EQ(dos().FindFirst("C:\\*.TXT", 0, &found), dos::kOk);
  EXPECT_EQ(found.name, "OLD.TXT");
  EXPECT_EQ(AttributesOf("C:\\SUB"), dos::kDirectory);
  EXPECT_EQ(dos().ChangeDirectory("C:\\SUB"), dos::kOk);
  dos::DiskFree free;
  EXPECT_EQ(dos().GetDiskFree(3, &free), dos::kOk);
  // A device is no change to the disk, whatever directory names it.
  uint16_t handle = 0;
  ASSERT_EQ(dos().Create("C:\\NUL", 0, &handle), dos::kOk);
  uint16_t done = 0;
  // The name NUL makes this a device, although the path names the protected drive. The write
  // succeeds and reports all 3 bytes.
  EXPECT_EQ(dos().Write(handle, "abc", 3, &done), dos::kOk);
  EXPECT_EQ(done, 3);
  dos().Close(handle);
  // A handle opened for writing and only read leaves the file as it was, time included.
  const auto stamped = std::filesystem::last_write_time(Host("c/OLD.TXT"));
  ASSERT_EQ(dos().Open("C:\\OLD.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
  char byte = 0;
  EXPECT_EQ(dos().Read(handle, &byte, 1, &done), dos::kOk);
  EXPECT_EQ(byte, 'o');
  EXPECT_EQ(dos().Close(handle), dos::kOk);
  EXPECT_EQ(std::filesystem::last_write_time(Host("c/OLD.TXT")), stamped);
  // Only C: is protected.
  EXPECT_EQ(WriteDos("D:\\MADE.TXT", "made"), dos::kOk);
  EXPECT_EQ(ReadHost("d/MADE.TXT"), "made");
}

// The file may reach size plus free bytes, and a write gets what lies between its position and
// that limit, at most its own count. With size 500, position 200, count 500 and 100 free, the
// limit is 600 and 400 bytes fit. At or past the limit nothing fits.
TEST(DosSpaceTest, BytesThatFit) {
  struct Case {
    uint64_t size, position, count, free, fit;
  };
  constexpr std::array<Case, 9> kCases = {{
      {0, 0, 100, 1000, 100},     // room enough
      {0, 0, 1000, 1000, 1000},   // exactly full
      {0, 0, 1500, 1000, 1000},   // cut short
      {500, 0, 500, 0, 500},      // over what the file holds: no growth
      {500, 200, 500, 100, 400},  // partly over, partly growth
      {500, 500, 10, 0, 0},       // at the end of a full disk
      {0, 600, 600, 1000, 400},   // past the end: the gap takes space too
      {0, 1200, 10, 1000, 0},     // the gap alone is more than the space
      {100, 5000, 10, 1000, 0},   // likewise from a file's end
  }};
  static_assert(kCases.size() == 9);
  for (const Case& c : kCases) {
    EXPECT_EQ(dos_internal::BytesThatFit(c.size, c.position, c.count, c.free), c.fit)
        << c.size << " " << c.position << " " << c.count << " " << c.free;
  }
}

class DosFreeTest : public DosTest {
 protected:
  // The space is given through the settings, so a machine has to be booted for it to count. Each
  // call therefore starts again from the full amount, whatever the previous machine wrote.
  void Give(unsigned long long bytes) {
    settings_.driveFreeBytes[2] = bytes;
    Boot();
  }
  // Drive 3 is C: here, while the settings index the same drive as 2. The result is in whole
  // clusters, so it can be below the bytes a write may still use.
  unsigned long long FreeBytes(uint8_t drive = 3) {
    dos::DiskFree free;
    EXPECT_EQ(dos().GetDiskFree(drive, &free), dos::kOk);
    return static_cast<unsigned long long>(free.availableClusters) * free.sectorsPerCluster *
           free.bytesPerSector;
  }
  // Expects success even when the count comes back short, since a full disk is no error. A count
  // of 0 does not write but ends the file at its pointer.
  uint16_t WriteCount(uint16_t handle, uint16_t count) {
    const std::string bytes(count, 'x');
    uint16_t done = 0xFFFF;
    EXPECT_EQ(dos().Write(handle, bytes.data(), count, &done), dos::kOk) << count;
    return done;
  }
  // Creating over an existing file empties it, which gives its bytes back to the drive.
  uint16_t Make(std::string_view path) {
    uint16_t handle = 0;
    EXPECT_EQ(dos().Create(path, 0, &handle), dos::kOk) << path;
    return handle;
  }
};

TEST_F(DosFreeTest, TheFreeSpaceReportedIsTheOneGivenToTheSector) {
  struct Case {
    unsigned long long given, reported;
  };
  // Cluster counts must fit in 16 bits. 100 MB would be 204800 clusters of 512 bytes or 102400 of
  // 1 KB, both too many, but 51200 of 2 KB. The largest figure is 65535 clusters of 32 KB, about 2
  // GB, and more space than that is reported as this.
  constexpr std::array<Case, 6> kCases = {{
      {0, 0},
      {1000, 512},  // what is reported is whole clusters
      {614400, 614400},
      {33553920, 33553920},               // 65 535 sectors: still one a cluster
      {104857600, 104857600},             // 100 MB in clusters of 2 KB
      {5000000000ULL, 65535ULL * 32768},  // beyond what DOS's fields can say
  }};
  static_assert(kCases.size() == 6);
  for (const Case& c : kCases) {
    Give(c.given);
    EXPECT_EQ(FreeBytes(3), c.reported) << c.given;
    dos::DiskFree free;
    ASSERT_EQ(dos().GetDiskFree(3, &free), dos::kOk);
    // The total comes from the host's disk, which can be smaller than the space given. It is
    // raised to the available count where needed, so a program never sees more free than there is.
    EXPECT_GE(free.totalClusters, free.availableClusters) << c.given;
    // The same through INT 21h function 36h, the current drive being C:.
    Regs regs;
    regs.ax = 0x3600;
    regs.SetDL(0);
    machine().Int(0x21, regs);
    EXPECT_EQ(regs.ax, free.sectorsPerCluster) << c.given;
    EXPECT_EQ(regs.bx, free.availableClusters) << c.given;
    EXPECT_EQ(regs.cx, free.bytesPerSector) << c.given;
    EXPECT_EQ(regs.dx, free.totalClusters) << c.given;
  }
  Regs regs;
  regs.ax = 0x3600;
  regs.SetDL(10);  // J:, not mapped
  machine().Int(0x21, regs);
  // Function 36h has no separate error code: 0xFFFF in AX, where the sectors per cluster would be,
  // marks an invalid drive.
  EXPECT_EQ(regs.ax, 0xFFFF);
}

TEST_F(DosFreeTest, AWritePastTheSpaceWritesWhatFitsAndReturnsTheShortCount) {
  Give(1500);
  const uint16_t handle = Make("C:\\LOG.TXT");
  EXPECT_EQ(WriteCount(handle, 1000), 1000);
  EXPECT_EQ(FreeBytes(), 0u) << "500 bytes left: less than a cluster";
  // The file holds 1000 bytes and 500 are free, so it may reach 1500: of the 1000 bytes asked for,
  // 500 fit. This shows that writes are limited by bytes although no whole cluster was reported
  // free.
  EXPECT_EQ(WriteCount(handle, 1000), 500);
  EXPECT_EQ(WriteCount(handle, 10), 0) << "a full disk writes nothing and is no error";
  // Writing over what the file holds takes no space.
  uint32_t position = 0;
  ASSERT_EQ(dos().Seek(handle, 0, dos::SeekFrom::kStart, &position), dos::kOk);
  // With the pointer at 0, size 1500 and nothing free, the limit is still 1500, so the whole write
  // fits and the size does not change.
  EXPECT_EQ(WriteCount(handle, 1500), 1500);
  dos().Close(handle);
  EXPECT_EQ(ReadHost("c/LOG.TXT"), std::string(1500, 'x'));
  // Another drive has its own space.
  EXPECT_EQ(WriteDos("D:\\BIG.TXT", std::string(4000, 'y')), dos::kOk);
  EXPECT_EQ(ReadHost("d/BIG.TXT").size(), 4000u);
}

TEST_F(DosFreeTest, SpaceComesBackWhenAFileShrinksOrGoes) {
  WriteHost("c/OLD.TXT", std::string(700, 'o'));  // there before the run
  struct Case {
    const char* what;
    std::function<void()> free;  // frees what the fixture's file holds
    uint16_t room;               // what a new file may then hold
  };
  const Case cases[] = {
      {"deleted", [&] { EXPECT_EQ(dos().Delete("C:\\OLD.TXT"), dos::kOk); }, 700},
      {"created again, empty", [&] { dos().Close(Make("C:\\OLD.TXT")); }, 700},
      {"cut at 200 by an empty write",
       [&] {
         uint16_t handle = 0;
         ASSERT_EQ(dos().Open("C:\\OLD.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
         uint32_t position = 0;
         dos().Seek(handle, 200, dos::SeekFrom::kStart, &position);
         // The file goes from 700 bytes to 200, a growth of minus 500, which is added to the free
         // space.
         EXPECT_EQ(WriteCount(handle, 0), 0);
         dos().Close(handle);
       },
       500},
      {"replaced by a smaller file",
       [&] {
         // The temporary needs room of its own, so this case boots again with 100 bytes. Writing
         // it uses them up, and replacing the old file then frees that file's 700, which is the
         // room left.
         settings_.driveFreeBytes[2] = 100;
         Boot();
         uint16_t handle = 0;
         std::string name;
         ASSERT_EQ(dos().CreateTemporary("C:\\", &handle, &name), dos::kOk);
         EXPECT_EQ(WriteCount(handle, 100), 100) << "the temporary takes what is free";
         dos().Close(handle);
         EXPECT_EQ(dos().ReplaceFile(name, "C:\\OLD.TXT"), dos::kOk);
       },
       700},
  };
  for (const Case& c : cases) {
    // Earlier cases delete or shrink OLD.TXT and leave a NEW.TXT, so both are reset through the
    // host, which the count of free space does not see.
    WriteHost("c/OLD.TXT", std::string(700, 'o'));
    std::filesystem::remove(Host("c/NEW.TXT"));
    // Starting from no space at all means that whatever fits in NEW.TXT was freed by the case
    // itself.
    Give(0);
    c.free();
    const uint16_t handle = Make("C:\\NEW.TXT");
    EXPECT_EQ(WriteCount(handle, 2000), c.room) << c.what;
    dos().Close(handle);
  }
}

TEST_F(DosFreeTest, TheTemporaryOfASafeSaveTakesSpaceUntilItGoes) {
  WriteHost("c/DATA.TXT", std::string(300, 'o'));
  Give(1000);
  uint16_t handle = 0;
  std::string name;
  ASSERT_EQ(dos().CreateTemporary("C:\\", &handle, &name), dos::kOk);
  EXPECT_EQ(WriteCount(handle, 600), 600);
  dos().Close(handle);
  // While both the old file and its replacement are on the disk, 400 bytes are left.
  const uint16_t other = Make("C:\\OTHER.TXT");
  // 1000 bytes were given and the temporary holds 600. DATA.TXT was there before the boot and
  // takes nothing from the 1000.
  EXPECT_EQ(WriteCount(other, 1000), 400);
  dos().Close(other);
  ASSERT_EQ(dos().Delete("C:\\OTHER.TXT"), dos::kOk);
  // Given up, the temporary gives its 600 back.
  ASSERT_EQ(dos().Delete(name), dos::kOk);
  const uint16_t again = Make("C:\\OTHER.TXT");
  // The 400 of the deleted OTHER.TXT and the 600 of the temporary are both back, so the full 1000
  // can be written again.
  EXPECT_EQ(WriteCount(again, 2000), 1000);
  dos().Close(again);
  EXPECT_EQ(ReadHost("c/DATA.TXT"), std::string(300, 'o'));
}

TEST_F(DosFreeTest, AFileEndedPastItsEndGrowsOnlyAsFarAsTheSpaceGoes) {
  Give(1000);
  const uint16_t handle = Make("C:\\HOLE.TXT");
  uint32_t position = 0;
  ASSERT_EQ(dos().Seek(handle, 5000, dos::SeekFrom::kStart, &position), dos::kOk);
  // The file is empty and 1000 bytes are free, so it is ended at 1000 and not at 5000. The gap
  // counts as used space even though no data was written to it.
  EXPECT_EQ(WriteCount(handle, 0), 0);
  dos().Close(handle);
  EXPECT_EQ(std::filesystem::file_size(Host("c/HOLE.TXT")), 1000u);
  EXPECT_EQ(FreeBytes(), 0u);
}

TEST_F(DosFreeTest, AChildIsGivenTheSpaceThisRunLeftAndTheSameProtection) {
  // Set before Give(), whose Boot() makes it take effect together with C:'s space.
  settings_.driveProtected[3] = true;
  Give(1000);
  EXPECT_EQ(WriteDos("C:\\A.TXT", std::string(300, 'a')), dos::kOk);
  // A host shell script under a DOS name, so that Exec runs it and it records the drive variables
  // it was handed. Sorting fixes their order for the comparison. It is written through the host,
  // so its own size does not come off C:'s space.
  WriteHost("c/ENV.EXE", "#!/bin/sh\nenv | grep '^PC_DRIVE_' | sort > \"$QUILTEST_OUT\"\n");
  std::filesystem::permissions(Host("c/ENV.EXE"), std::filesystem::perms::owner_all);
  dos().SetEnv("QUILTEST_OUT", Host("out.txt"));
  uint8_t code = 99;
  ASSERT_EQ(dos().Exec("C:\\ENV.EXE", "", &code), dos::kOk);
  EXPECT_EQ(code, 0);
  // C: shows 1000 less the 300 bytes of A.TXT and no protection line. D: shows its protection but
  // no free space, because none was given to it.
  EXPECT_EQ(ReadHost("out.txt"), "PC_DRIVE_C=" + Host("c") + "\nPC_DRIVE_C_FREE=700\n" +
                                     "PC_DRIVE_D=" + Host("d") + "\nPC_DRIVE_D_PROTECT=on\n");
}

TEST_F(DosFreeTest, WhatAChildOfTheSuiteWroteComesOffItsParentsSpace) {
  Give(1000);
  Machine& parent = machine();
  // An anonymous file in memory carries the state between the two machines, as it would between a
  // parent and a child process, and leaves nothing on the disk.
  const int fd = memfd_create("test-state", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(dos_internal::SaveState(parent, fd, false));
  {
    Machine child(settings_);  // its settings say what the parent had left: 1000
    // The child must load the state before it writes and save it afterwards, since the parent
    // learns of the 300 bytes from what is saved here. The block ends the child before the parent
    // reads the state back.
    ASSERT_TRUE(LoadInheritedState(child, fd));
    uint16_t handle = 0;
    ASSERT_EQ(child.dos().Create("C:\\CHILD.TXT", 0, &handle), dos::kOk);
    uint16_t done = 0;
    ASSERT_EQ(child.dos().Write(handle, std::string(300, 'c').data(), 300, &done), dos::kOk);
    child.dos().Close(handle);
    ASSERT_TRUE(SaveInheritedState(child, fd));
  }
  ASSERT_TRUE(LoadInheritedState(parent, fd));
  close(fd);
  // GivenFreeBytes counts drives from 0, so 2 is C:. The parent now has 1000 less 300, and the
  // write below shows that this figure is really the limit and not just what is reported.
  EXPECT_EQ(parent.dos().GivenFreeBytes(2), 700u);
  EXPECT_EQ(parent.dos().GivenFreeBytes(3), std::nullopt) << "D: keeps the host's space";
  const uint16_t handle = Make("C:\\PARENT.TXT");
  EXPECT_EQ(WriteCount(handle, 1000), 700);
  dos().Close(handle);
}

}  // namespace
}  // namespace pc::testing
