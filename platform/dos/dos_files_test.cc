// Handles, reading and writing, DOS error codes, devices, the safe save.
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/devices/keyboard.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"

namespace pc::testing {
namespace {

// The starting tree for the tests below, laid out on the host side instead of through Dos: an
// empty directory, one that holds a file, and a file on each of the two drives. The short contents
// let a test prove that a refused call left a file alone.
class DosFilesTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    MakeHostDirectory("c/SUB");
    MakeHostDirectory("c/FULL");
    WriteHost("c/FULL/KEEP.TXT", "k");
    WriteHost("c/FILE.TXT", "file");
    WriteHost("d/OTHER.TXT", "other");
  }
};

// Each call has to fail with the exact number a DOS program would see. The expected values are
// written as plain numbers, so a constant with a wrong value would show up here.
TEST_F(DosFilesTest, ErrorCodesAsDosGivesThem) {
  struct Case {
    const char* what;
    std::function<uint16_t(Dos&)> call;
    uint16_t expected;
  };
  uint16_t handle;
  // The calls run one after the other on the same machine, so none may change what a later one
  // relies on: FILE.TXT must still be there after the renames. Handle 19 is the last valid number
  // but is not open, while 300 lies outside the table, and both give 6.
  const Case cases[] = {
      {"open missing file", [&](Dos& d) { return d.Open("C:\\NONE.TXT", 0, &handle); }, 2},
      {"open in missing dir", [&](Dos& d) { return d.Open("C:\\NODIR\\F.TXT", 0, &handle); }, 3},
      {"open a directory", [&](Dos& d) { return d.Open("C:\\SUB", 0, &handle); }, 5},
      {"open bad access", [&](Dos& d) { return d.Open("C:\\FILE.TXT", 3, &handle); }, 12},
      {"open wildcard", [&](Dos& d) { return d.Open("C:\\F*.TXT", 0, &handle); }, 2},
      {"open device, missing dir", [&](Dos& d) { return d.Open("C:\\NODIR\\NUL", 0, &handle); }, 3},
      {"create over directory", [&](Dos& d) { return d.Create("C:\\SUB", 0, &handle); }, 5},
      {"create in missing dir", [&](Dos& d) { return d.Create("C:\\NODIR\\F.TXT", 0, &handle); },
       3},
      {"create wildcard", [&](Dos& d) { return d.Create("C:\\F?.TXT", 0, &handle); }, 3},
      {"create volume label", [&](Dos& d) { return d.Create("C:\\L", dos::kVolumeLabel, &handle); },
       5},
      {"create new existing", [&](Dos& d) { return d.CreateNew("C:\\FILE.TXT", 0, &handle); }, 80},
      {"delete missing", [&](Dos& d) { return d.Delete("C:\\NONE.TXT"); }, 2},
      {"delete directory", [&](Dos& d) { return d.Delete("C:\\SUB"); }, 5},
      {"delete device", [&](Dos& d) { return d.Delete("C:\\NUL"); }, 5},
      {"rename missing", [&](Dos& d) { return d.Rename("C:\\NONE.TXT", "C:\\X.TXT"); }, 2},
      {"rename onto existing",
       [&](Dos& d) { return d.Rename("C:\\FILE.TXT", "C:\\FULL\\KEEP.TXT"); }, 5},
      {"rename across drives", [&](Dos& d) { return d.Rename("C:\\FILE.TXT", "D:\\FILE.TXT"); },
       17},
      {"rename into missing dir",
       [&](Dos& d) { return d.Rename("C:\\FILE.TXT", "C:\\NODIR\\F.TXT"); }, 3},
      {"rename dir into itself", [&](Dos& d) { return d.Rename("C:\\FULL", "C:\\FULL\\IN"); }, 5},
      {"close unopened handle", [&](Dos& d) { return d.Close(19); }, 6},
      {"close out of range", [&](Dos& d) { return d.Close(300); }, 6},
      {"attributes of missing",
       [&](Dos& d) {
         uint8_t a;
         return d.GetAttributes("C:\\NONE", &a);
       },
       2},
      {"set directory bit",
       [&](Dos& d) { return d.SetAttributes("C:\\FILE.TXT", dos::kDirectory); }, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(dos()), c.expected) << c.what;
  // The refused renames and the refused CreateNew must have left both files with their contents.
  EXPECT_EQ(ReadHost("c/FILE.TXT"), "file");
  EXPECT_EQ(ReadHost("c/FULL/KEEP.TXT"), "k");
}

// Follows one file through a chain of calls in which each step depends on the file pointer left by
// the one before. The final contents are right only if every position was.
TEST_F(DosFilesTest, ReadWriteSeekAndTruncateByAnEmptyWrite) {
  uint16_t handle, done;
  uint32_t position;
  ASSERT_EQ(dos().Create("C:\\SUB\\DATA.BIN", 0, &handle), dos::kOk);
  ASSERT_EQ(dos().Write(handle, "0123456789", 10, &done), dos::kOk);
  EXPECT_EQ(done, 10);
  ASSERT_EQ(dos().Seek(handle, 4, dos::SeekFrom::kStart, &position), dos::kOk);
  EXPECT_EQ(position, 4u);
  char buffer[16] = {};
  // Asks for 16 bytes where only 6 remain after position 4. The short read succeeds and leaves the
  // pointer at 10.
  ASSERT_EQ(dos().Read(handle, buffer, sizeof buffer, &done), dos::kOk);
  EXPECT_EQ(std::string(buffer, done), "456789");
  ASSERT_EQ(dos().Seek(handle, -3, dos::SeekFrom::kEnd, &position), dos::kOk);
  EXPECT_EQ(position, 7u);
  // The pointer is at 7, so the ten bytes shrink to "0123456". The seek below would lead to 7 -
  // 100 = -93, and the X must then land at 7, giving "0123456X".
  ASSERT_EQ(dos().Write(handle, "", 0, &done), dos::kOk);  // truncates here
  // A seek before the start is refused and leaves the pointer where it was.
  EXPECT_EQ(dos().Seek(handle, -100, dos::SeekFrom::kCurrent, &position), dos::kSeekError);
  ASSERT_EQ(dos().Write(handle, "X", 1, &done), dos::kOk);
  ASSERT_EQ(dos().Close(handle), dos::kOk);
  EXPECT_EQ(ReadHost("c/SUB/DATA.BIN"), "0123456X");
  // The first close emptied the slot, so the same number is no longer valid.
  EXPECT_EQ(dos().Close(handle), dos::kInvalidHandle);

  // Access modes hold: no writing through a read handle, no reading through a write one.
  ASSERT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenRead, &handle), dos::kOk);
  EXPECT_EQ(dos().Write(handle, "x", 1, &done), dos::kAccessDenied);
  dos().Close(handle);
  ASSERT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenWrite, &handle), dos::kOk);
  EXPECT_EQ(dos().Read(handle, buffer, 1, &done), dos::kAccessDenied);
  dos().Close(handle);
  EXPECT_EQ(ReadHost("c/FILE.TXT"), "file");
}

TEST_F(DosFilesTest, TwentyHandlesFiveOfThemStandard) {
  for (uint16_t h = 0; h < 5; ++h) EXPECT_TRUE(dos().IsDevice(h)) << h;
  std::vector<uint16_t> opened;
  uint16_t handle;
  // Five standard handles and these fifteen make up the full twenty. The same file may be open
  // many times over, each time with a handle of its own.
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenRead, &handle), dos::kOk) << i;
    EXPECT_GE(handle, 5);
    EXPECT_FALSE(dos().IsDevice(handle));
    opened.push_back(handle);
  }
  EXPECT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenRead, &handle), dos::kTooManyOpenFiles);
  // The create must fail before it reaches the host, which holds because OpenHost looks for a slot
  // first. Otherwise an empty NEW.TXT would be left behind.
  EXPECT_EQ(dos().Create("C:\\NEW.TXT", 0, &handle), dos::kTooManyOpenFiles);
  EXPECT_FALSE(HostExists("c/NEW.TXT"));
  // Closing a standard handle frees its slot, as on DOS.
  ASSERT_EQ(dos().Close(4), dos::kOk);
  ASSERT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenRead, &handle), dos::kOk);
  // The lowest free slot is given out first, so the number just closed comes back.
  EXPECT_EQ(handle, 4);
  for (uint16_t h : opened) EXPECT_EQ(dos().Close(h), dos::kOk);
}

TEST_F(DosFilesTest, DevicesExistInEveryDirectoryWithAnyExtension) {
  uint16_t handle, done;
  // A bare name, one with a directory and an extension, and one in lower case on another drive
  // must all lead to the device.
  for (const char* name : {"NUL", "C:\\SUB\\NUL.TXT", "d:nul.dat"}) {
    ASSERT_EQ(dos().Open(name, dos::kOpenReadWrite, &handle), dos::kOk) << name;
    EXPECT_TRUE(dos().IsDevice(handle));
    // NUL reports all four bytes as written although they go nowhere, and a read from it ends at
    // once with 0 bytes.
    EXPECT_EQ(dos().Write(handle, "gone", 4, &done), dos::kOk);
    EXPECT_EQ(done, 4);
    char c;
    EXPECT_EQ(dos().Read(handle, &c, 1, &done), dos::kOk);
    EXPECT_EQ(done, 0);
    dos().Close(handle);
  }
  EXPECT_FALSE(HostExists("c/NUL"));
  EXPECT_FALSE(HostExists("c/SUB/NUL.TXT"));
  // Creating a device name opens the device instead of making a file.
  ASSERT_EQ(dos().Create("C:\\SUB\\CON.TXT", 0, &handle), dos::kOk);
  EXPECT_TRUE(dos().IsDevice(handle));
  dos().Close(handle);
  EXPECT_FALSE(HostExists("c/SUB/CON.TXT"));

  // CON writes go to the screen, PRN to the printer (none here: not ready).
  ASSERT_EQ(dos().Write(1, "HI\tX", 4, &done), dos::kOk);
  // Each character cell takes two bytes with the character in the first, so column n is at offset
  // 2 * n. "HI" fills columns 0 and 1, and the tab moves from column 2 to column 8, which puts the
  // X at offset 16.
  const uint8_t* cells = machine().VideoMemory();
  EXPECT_EQ(cells[0], 'H');
  EXPECT_EQ(cells[2], 'I');
  EXPECT_EQ(cells[2 * 2], ' ');
  EXPECT_EQ(cells[8 * 2], 'X');  // the tab reached column 9
  EXPECT_EQ(dos().Write(4, "P", 1, &done), dos::kDriveNotReady);
  EXPECT_EQ(done, 0);
}

// The keys are queued before the first read, so it finds a complete line waiting. After editing,
// that line is "ABC" plus CR and LF, five bytes in all.
TEST_F(DosFilesTest, ConsoleInputIsALineWithEchoAndBackspace) {
  for (uint8_t c : std::string("ABX\bC\r")) machine().keyboard().HostChar(c);
  char buffer[8] = {};
  uint16_t done = 0;
  ASSERT_EQ(dos().Read(0, buffer, 3, &done), dos::kOk);
  EXPECT_EQ(std::string(buffer, done), "ABC");
  // The first read took only three of the five bytes. The rest of the line is kept for this one,
  // which returns just those two although the buffer has room for eight.
  ASSERT_EQ(dos().Read(0, buffer, sizeof buffer, &done), dos::kOk);
  EXPECT_EQ(std::string(buffer, done), "\r\n");
  const uint8_t* cells = machine().VideoMemory();
  // The X was rubbed out on the screen too.
  EXPECT_EQ(std::string({char(cells[0]), char(cells[2]), char(cells[4])}), "ABC");
}

// The host's permissions would not stop root, so every refusal here has to come from the DOS
// attribute that Dos checks itself.
TEST_F(DosFilesTest, ReadOnlyIsEnforcedEvenForRoot) {
  WriteHost("c/LOCKED.TXT", "precious");
  ASSERT_EQ(dos().SetAttributes("C:\\LOCKED.TXT", dos::kReadOnly), dos::kOk);
  uint16_t handle;
  EXPECT_EQ(dos().Open("C:\\LOCKED.TXT", dos::kOpenWrite, &handle), dos::kAccessDenied);
  EXPECT_EQ(dos().Open("C:\\LOCKED.TXT", dos::kOpenReadWrite, &handle), dos::kAccessDenied);
  EXPECT_EQ(dos().Create("C:\\LOCKED.TXT", 0, &handle), dos::kAccessDenied);
  EXPECT_EQ(dos().Delete("C:\\LOCKED.TXT"), dos::kAccessDenied);
  EXPECT_EQ(WriteDos("C:\\FILE.TXT", "new"), dos::kOk);
  // The replacement may be written, but the target is read-only, and for ReplaceFile the target's
  // attribute decides.
  EXPECT_EQ(dos().ReplaceFile("C:\\FILE.TXT", "C:\\LOCKED.TXT"), dos::kAccessDenied);
  EXPECT_EQ(ReadHost("c/LOCKED.TXT"), "precious");
  EXPECT_EQ(ReadDos("C:\\LOCKED.TXT"), "precious");
  // Renaming is allowed on DOS, and the attribute goes with the file.
  ASSERT_EQ(dos().Rename("C:\\LOCKED.TXT", "C:\\SUB\\MOVED.TXT"), dos::kOk);
  // The attributes move as they are: no archive bit is added by a rename.
  EXPECT_EQ(AttributesOf("C:\\SUB\\MOVED.TXT"), dos::kReadOnly);
  // Delete refuses a read-only file, so the attribute has to be cleared first.
  ASSERT_EQ(dos().SetAttributes("C:\\SUB\\MOVED.TXT", 0), dos::kOk);
  EXPECT_EQ(dos().Delete("C:\\SUB\\MOVED.TXT"), dos::kOk);
}

TEST_F(DosFilesTest, AttributesSurviveTheRunAndNewFilesAreArchived) {
  ASSERT_EQ(WriteDos("C:\\NEW.TXT", "n"), dos::kOk);
  EXPECT_EQ(AttributesOf("C:\\NEW.TXT"), dos::kArchive);
  uint16_t handle;
  ASSERT_EQ(dos().Create("C:\\HID.TXT", dos::kHidden | dos::kSystem, &handle), dos::kOk);
  dos().Close(handle);
  ASSERT_EQ(dos().SetAttributes("C:\\SUB", dos::kHidden), dos::kOk);
  ASSERT_EQ(dos().SetAttributes("C:\\FILE.TXT", 0), dos::kOk);
  // The attributes set above must still read the same after a new start, so they cannot live in
  // the machine's memory alone.
  Boot();
  // Create added the archive bit to the two that were asked for. SetAttributes adds none, so
  // FILE.TXT stays at 0.
  EXPECT_EQ(AttributesOf("C:\\HID.TXT"), dos::kHidden | dos::kSystem | dos::kArchive);
  EXPECT_EQ(AttributesOf("C:\\SUB"), dos::kHidden | dos::kDirectory);
  EXPECT_EQ(AttributesOf("C:\\FILE.TXT"), 0);
  // Writing marks the file changed again.
  uint16_t done;
  ASSERT_EQ(dos().Open("C:\\FILE.TXT", dos::kOpenWrite, &handle), dos::kOk);
  // Overwrites the first letter, so the file keeps its length. The write alone must bring the
  // archive bit back.
  dos().Write(handle, "F", 1, &done);
  dos().Close(handle);
  EXPECT_EQ(AttributesOf("C:\\FILE.TXT"), dos::kArchive);
  // Kept where a file server reads them too, when the host's file system takes user attributes
  // (else in the directory's own record, which DOS never lists).
  const std::string probe = Host("c/PROBE");
  WriteHost("c/PROBE", "");
  // Tried on a throwaway file, because support for user attributes depends on the file system the
  // tests run on.
  const bool xattrs = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  std::remove(probe.c_str());
  if (xattrs) {
    char value[16] = {};
    // getxattr adds no terminating zero. The buffer starts out zeroed and is longer than the
    // value, so it can be compared as a string.
    ASSERT_GT(getxattr(Host("c/HID.TXT").c_str(), "user.DOSATTRIB", value, sizeof value), 0);
    // Hidden 0x02, system 0x04 and archive 0x20 add up to 0x26, stored as text.
    EXPECT_STREQ(value, "0x26");
  } else {
    EXPECT_EQ(access(Host("c/.dosattrib").c_str(), F_OK), 0);
  }
}

TEST_F(DosFilesTest, AWrittenFileCarriesTheMachinesTime) {
  ASSERT_EQ(WriteDos("C:\\STAMP.TXT", "s"), dos::kOk);
  dos::FindData data;
  ASSERT_EQ(dos().FindFirst("C:\\STAMP.TXT", 0, &data), dos::kOk);
  std::tm start = machine().LocalTime();
  // The date has to come from the emulated machine's clock, not from the host's.
  EXPECT_EQ(data.date, dos::PackDate(start));  // 2001-03-05 on the test clock
  uint16_t handle;
  ASSERT_EQ(dos().Open("C:\\STAMP.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
  // A packed DOS time counts seconds in steps of two, so this is 13:14:30. The year in the date
  // below counts from 1980, which makes 9 the year 1989.
  const uint16_t time = (13 << 11) | (14 << 5) | 15;
  const uint16_t date = (9 << 9) | (7 << 5) | 14;  // 1989-07-14
  ASSERT_EQ(dos().SetFileTime(handle, time, date), dos::kOk);
  uint16_t done;
  // This write comes after SetFileTime and would normally give the file a new time. The time set
  // by the program has to win when the handle is closed.
  dos().Write(handle, "t", 1, &done);
  ASSERT_EQ(dos().Close(handle), dos::kOk);
  // Opened afresh, so the time that is read is the one the close left on the file.
  ASSERT_EQ(dos().Open("C:\\STAMP.TXT", dos::kOpenRead, &handle), dos::kOk);
  uint16_t gotTime, gotDate;
  ASSERT_EQ(dos().GetFileTime(handle, &gotTime, &gotDate), dos::kOk);
  dos().Close(handle);
  EXPECT_EQ(gotTime, time);
  EXPECT_EQ(gotDate, date);
}

// Runs each test of the safe save twice, once for each way of storing attributes, so both stores
// must behave alike through create, rename and delete.
class DosReplaceTest : public DosFilesTest,
                       public ::testing::WithParamInterface<bool> {  // sidecar only?
 protected:
  void SetUp() override {
    DosFilesTest::SetUp();
    // Must follow the base SetUp, which provides the Dos object, and come before a test sets its
    // first attribute.
    dos().SetAttributeSidecarOnly(GetParam());
  }
  // The safe save as the toolkit does it.
  uint16_t SafeSave(std::string_view target, std::string_view content, std::string* name) {
    // When ReplaceFile refuses, the temporary file stays and *name still tells which it is, so the
    // caller has to delete it. The content must fit the 16-bit count of a single Write.
    uint16_t handle, done;
    if (const uint16_t error = dos().CreateTemporary("C:\\SUB", &handle, name)) return error;
    dos().Write(handle, content.data(), static_cast<uint16_t>(content.size()), &done);
    dos().Close(handle);
    return dos().ReplaceFile(*name, target);
  }
};

TEST_P(DosReplaceTest, ReplaceKeepsTheOldAttributesAndRefusesReadOnly) {
  WriteHost("c/SUB/CONF.CNF", "old");
  ASSERT_EQ(dos().SetAttributes("C:\\SUB\\CONF.CNF", dos::kHidden | dos::kSystem), dos::kOk);
  std::string name;
  ASSERT_EQ(SafeSave("C:\\SUB\\CONF.CNF", "new", &name), dos::kOk);
  EXPECT_EQ(ReadDos("C:\\SUB\\CONF.CNF"), "new");
  // The new file takes over the attributes of the one it replaces, and the archive bit is added
  // because the contents changed.
  EXPECT_EQ(AttributesOf("C:\\SUB\\CONF.CNF"), dos::kHidden | dos::kSystem | dos::kArchive);
  EXPECT_EQ(dos().Delete(name), dos::kFileNotFound);  // the temporary is gone with the rename
  EXPECT_EQ(host::ListNames(Host("c/SUB")).size(), GetParam() ? 2u : 1u);  // + the sidecar

  ASSERT_EQ(dos().SetAttributes("C:\\SUB\\CONF.CNF", dos::kReadOnly), dos::kOk);
  // The refusal comes only after the temporary has been written in full, so there is something
  // left to delete below.
  EXPECT_EQ(SafeSave("C:\\SUB\\CONF.CNF", "newer", &name), dos::kAccessDenied);
  EXPECT_EQ(ReadDos("C:\\SUB\\CONF.CNF"), "new");
  // Giving up the save: the temporary goes and nothing else changes.
  EXPECT_EQ(dos().Delete(name), dos::kOk);
  EXPECT_EQ(ReadDos("C:\\SUB\\CONF.CNF"), "new");

  // A target that does not exist yet is simply created; another drive is refused.
  ASSERT_EQ(SafeSave("C:\\SUB\\FRESH.CNF", "fresh", &name), dos::kOk);
  EXPECT_EQ(ReadDos("C:\\SUB\\FRESH.CNF"), "fresh");
  EXPECT_EQ(AttributesOf("C:\\SUB\\FRESH.CNF"), dos::kArchive);
  // The temporary lies on C:, and a single rename cannot cross drives. The refused save leaves its
  // temporary behind, hence the delete at the end.
  EXPECT_EQ(SafeSave("D:\\OTHER.TXT", "x", &name), dos::kNotSameDevice);
  EXPECT_EQ(ReadDos("D:\\OTHER.TXT"), "other");
  dos().Delete(name);
}

// A temporary can be reached by its returned name through Delete and ReplaceFile, which look it up
// in their own table. Searches and Open must behave as if it were not there.
TEST_P(DosReplaceTest, TheTemporaryIsInvisibleToPrograms) {
  uint16_t handle;
  std::string name;
  ASSERT_EQ(dos().CreateTemporary("C:\\SUB", &handle, &name), dos::kOk);
  EXPECT_EQ(name.rfind("C:\\SUB\\", 0), 0u) << name;
  dos::FindData data;
  // Asks for every attribute except the volume label, so a temporary that was merely hidden would
  // still turn up in the search.
  EXPECT_EQ(dos().FindFirst("C:\\SUB\\*.*", 0xFF & ~dos::kVolumeLabel, &data), dos::kOk);
  EXPECT_EQ(data.name, ".");
  // Starts from kOk so that the entry FindFirst returned is checked as well, and stops at the
  // first error from FindNext.
  for (uint16_t e = dos::kOk; e == dos::kOk; e = dos().FindNext(&data)) {
    EXPECT_EQ(data.name.find("QSAVE"), std::string::npos) << data.name;
  }
  // Error 2 is file not found: Open goes by the ordinary lookup, which does not know the name.
  EXPECT_EQ(ReadDos(name), "<error 2>");
  dos().Close(handle);
  EXPECT_EQ(dos().Delete(name), dos::kOk);
  EXPECT_TRUE(host::ListNames(Host("c/SUB")).empty());
  // The temporary of the current directory, named by an empty directory.
  ASSERT_EQ(dos().CreateTemporary("", &handle, &name), dos::kOk);
  // The root's path already ends in a backslash, so a second one must not be added. This also
  // shows that an empty directory name stands for the current one.
  EXPECT_EQ(name.rfind("C:\\~QSAVE-", 0), 0u) << name;
  dos().Close(handle);
  dos().Delete(name);
}

TEST_P(DosReplaceTest, DeletedFilesTakeTheirAttributesWithThem) {
  WriteHost("c/SUB/GONE.TXT", "g");
  ASSERT_EQ(dos().SetAttributes("C:\\SUB\\GONE.TXT", dos::kHidden), dos::kOk);
  ASSERT_EQ(dos().Delete("C:\\SUB\\GONE.TXT"), dos::kOk);
  ASSERT_EQ(WriteDos("C:\\SUB\\GONE.TXT", "again"), dos::kOk);
  // A record left over from the deleted file would make the new one hidden. Plain kArchive shows
  // that it went with the file.
  EXPECT_EQ(AttributesOf("C:\\SUB\\GONE.TXT"), dos::kArchive);
  // The same for a rename over which another file later takes the old name.
  ASSERT_EQ(dos().SetAttributes("C:\\SUB\\GONE.TXT", dos::kReadOnly), dos::kOk);
  ASSERT_EQ(dos().Rename("C:\\SUB\\GONE.TXT", "C:\\SUB\\KEPT.TXT"), dos::kOk);
  ASSERT_EQ(WriteDos("C:\\SUB\\GONE.TXT", "third"), dos::kOk);
  // The read-only attribute must have left the old name along with the file, or this new file
  // would have inherited it.
  EXPECT_EQ(AttributesOf("C:\\SUB\\GONE.TXT"), dos::kArchive);
  EXPECT_EQ(AttributesOf("C:\\SUB\\KEPT.TXT"), dos::kReadOnly);
}

// The parameter is the value passed to SetAttributeSidecarOnly, and the lambda turns it into a
// readable ending for the test's name, so a failure shows at once which store was in use.
INSTANTIATE_TEST_SUITE_P(Stores, DosReplaceTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Sidecar" : "Xattr"; });

}  // namespace
}  // namespace pc::testing
