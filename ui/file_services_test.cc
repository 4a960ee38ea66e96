// Whole-file services over a temporary host directory mapped as drive C:.
#include "ui/file_services.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>

#include "ui/file_chooser.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// DriveHolder comes first in the base list because bases are built in that order, and the
// ToolkitTest initialiser already needs drive.path().
class FileTest : public testing::DriveHolder, public testing::ToolkitTest {
 protected:
  // C: may be given its free space, or be write-protected.
  explicit FileTest(std::optional<unsigned long long> freeBytes = {}, bool writeProtected = false)
      : ToolkitTest(DriveSettings(drive.path(), freeBytes, writeProtected)) {}
  // Static because it runs while the bases are still being built, before there is a complete
  // object to call it on.
  static pc::Settings DriveSettings(const std::string& path,
                                    std::optional<unsigned long long> freeBytes,
                                    bool writeProtected) {
    pc::Settings settings = testing::WithDrive(path);
    // Drives are indexed from 0 for A, so 2 is C.
    settings.driveFreeBytes[2] = freeBytes;
    settings.driveProtected[2] = writeProtected;
    return settings;
  }

  std::string HostFile(const std::string& name) { return drive.path() + "/" + name; }
  void PutHostFile(const std::string& name, std::string_view bytes) {
    std::ofstream(HostFile(name), std::ios::binary) << bytes;
  }
  // Binary mode keeps "\r\n" and Ctrl-Z as they are on the disk. A file that is not there reads as
  // an empty string, so existence has to be checked separately, for example with HostNames.
  std::string HostBytes(const std::string& name) {
    std::ifstream in(HostFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> HostNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(drive.path())) names.push_back(e.path().filename());
    // Directory iteration has no fixed order; sorting lets the tests compare against a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetAttributes(const std::string& dosName, uint8_t attributes) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(machine.dos().SetAttributes(dosName, attributes), 0);
  }
  uint8_t Attributes(const std::string& dosName) {
    uint8_t a = 0;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(machine.dos().GetAttributes(dosName, &a), 0);
    return a;
  }
};

// Host writes fail past `bytes` for as long as it lives: a disk that fills up half-way.
class FileSizeLimit {
 public:
  // Passing the limit raises SIGXFSZ, which by default ends the process; with the signal ignored,
  // the write fails with an error instead. The limit holds for the whole process, so keep the
  // object in a narrow block.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft one again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order: the limit goes first, so the signal is still ignored while the low
  // limit is in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileTest, ASaveWritesTheDataAndOneCtrlZ) {
  uint32_t written = 0;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "C:\\CONF.CNF", "ABC\r\n", &written), 0);
  // "ABC\r\n" is 5 bytes; the sixth byte on the disk, the Ctrl-Z, is not counted.
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(HostBytes("CONF.CNF"), "ABC\r\n\x1A");
  // Saving again replaces the whole file.
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "CONF.CNF", "Z", &written), 0);
  EXPECT_EQ(HostBytes("CONF.CNF"), "Z\x1A");
  EXPECT_EQ(HostNames(), std::vector<std::string>{"CONF.CNF"});  // no temporary left behind
}

// A file ending in a mark of its own is replaced whole, and nothing follows the mark.
TEST_F(FileTest, AnExactSaveWritesTheDataAlone) {
  // The old text is longer than the new, so bytes left over from it would show in the comparison.
  PutHostFile("TARIF.PRX", "OLD CONTENTS, LONGER THAN THE NEW ONES\x1A");
  uint32_t written = 0;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreateExact, "TARIF.PRX", "AB#", &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(HostBytes("TARIF.PRX"), "AB#");
  EXPECT_EQ(HostNames(), std::vector<std::string>{"TARIF.PRX"});
  SetAttributes("TARIF.PRX", pc::dos::kReadOnly);
  // The file was just saved without trouble, so only the read-only attribute can account for error
  // 5 (access denied).
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreateExact, "TARIF.PRX", "CD#", &written), 5);
  EXPECT_EQ(HostBytes("TARIF.PRX"), "AB#");
}

TEST_F(FileTest, AReplacementWritesTheDataAloneAndRefusesAReadOnlyFile) {
  PutHostFile("AIDE.HLP", "OLD\x1A\x1A");
  uint32_t written = 0;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreateExact, "AIDE.HLP", "NEW", &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(HostBytes("AIDE.HLP"), "NEW");
  // An exact save does not trim either: Ctrl-Z bytes that belong to the data are written as given
  // and counted as data.
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreateExact, "AIDE.HLP", "NEW\x1A\x1A", &written), 0);
  EXPECT_EQ(HostBytes("AIDE.HLP"), "NEW\x1A\x1A");
  SetAttributes("AIDE.HLP", pc::dos::kReadOnly);
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreateExact, "AIDE.HLP", "X", &written), 5);
  EXPECT_EQ(HostBytes("AIDE.HLP"), "NEW\x1A\x1A");
  EXPECT_EQ(HostNames(), std::vector<std::string>{"AIDE.HLP"});
}

// The four cases follow the branches of the append: last byte is a marker, last byte is not, size
// 0 so no last byte is read, and no file, which passes to the safe save.
TEST_F(FileTest, AppendsGoOverTheCtrlZOrAfterTheLastByte) {
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file
    const char* expected;
  };
  const Case kCases[] = {
      {"over the end marker", "OLD\x1A", "OLDNEW\x1A"},
      {"after a file without one", "OLD", "OLDNEW\x1A"},
      {"into an empty file", "", "NEW\x1A"},
      {"creating a missing file", nullptr, "NEW\x1A"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's result, which the case without a file depends on. Removing a
    // missing file is not an error, so the first pass is fine too.
    fs::remove(HostFile("LOG.INF"));
    if (c.before) PutHostFile("LOG.INF", c.before);
    uint32_t written = 0;
    EXPECT_EQ(WriteBuffer(tk, WriteMode::kAppend, "LOG.INF", "NEW", &written), 0);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(HostBytes("LOG.INF"), c.expected);
  }
}

TEST_F(FileTest, AReadOnlyFileIsNeitherSavedOverNorWipedByAnAppend) {
  PutHostFile("LOG.INF", "HISTORY\x1A");
  SetAttributes("LOG.INF", pc::dos::kReadOnly);
  // Starts at a value the call could not produce, so the 0 expected below proves that a failure
  // resets it.
  uint32_t written = 9;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kAppend, "LOG.INF", "NEW", &written), 5);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "LOG.INF", "NEW", &written), 5);
  EXPECT_EQ(HostBytes("LOG.INF"), "HISTORY\x1A");
  EXPECT_EQ(HostNames(), std::vector<std::string>{"LOG.INF"});
}

TEST_F(FileTest, NamesThatAreNoFileAreRefusedAndLeaveNothingBehind) {
  // What ForceExtension makes of an unusable name, a directory, and a directory that is not there.
  fs::create_directory(HostFile("SUB"));
  // A.CNF fits both wildcard names, so a name wrongly taken as a pattern would show up as a change
  // to this file.
  PutHostFile("A.CNF", "OLD\x1A");
  for (const char* name : {"*.CNF", "A?.CNF", "SUB", "NOWHERE\\X.CNF"}) {
    SCOPED_TRACE(name);
    for (WriteMode mode : {WriteMode::kCreate, WriteMode::kAppend}) {
      uint32_t written = 9;
      // The names fail for different reasons, so the test asks only for some error, not a
      // particular code.
      EXPECT_NE(WriteBuffer(tk, mode, name, "NEW", &written), 0);
      EXPECT_EQ(written, 0u);
      EXPECT_EQ(HostNames(), (std::vector<std::string>{"A.CNF", "SUB"}));
      // Checked apart from HostNames, which lists only the top directory and would miss a
      // temporary left inside SUB.
      EXPECT_TRUE(fs::is_empty(HostFile("SUB")));
      EXPECT_EQ(HostBytes("A.CNF"), "OLD\x1A");
    }
  }
}

TEST_F(FileTest, ASaveKeepsTheOldFilesAttributes) {
  PutHostFile("SECRET.ANR", "OLD\x1A");
  SetAttributes("SECRET.ANR", pc::dos::kHidden);
  uint32_t written = 0;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "SECRET.ANR", "NEW", &written), 0);
  EXPECT_EQ(HostBytes("SECRET.ANR"), "NEW\x1A");
  // Tests the one bit, since other attributes may be set on the file as well.
  EXPECT_TRUE(Attributes("SECRET.ANR") & pc::dos::kHidden);
}

// The new data is 20000 bytes and goes out as one DOS write, so the 8192-byte limit cuts it inside
// that write. The old file, 3001 bytes, is below the limit.
TEST_F(FileTest, ASaveThatFailsHalfWayLeavesTheOldFileByteForByte) {
  const std::string old = std::string(3000, 'o') + "\x1A";
  PutHostFile("ANNU.ANR", old);
  const std::string fresh(20000, 'n');
  uint16_t error = 0;
  uint32_t written = 7;
  {
    // The block ends the limit before the checks, so they run under normal conditions.
    const FileSizeLimit limit(8192);
    error = WriteBuffer(tk, WriteMode::kCreate, "ANNU.ANR", fresh, &written);
  }
  EXPECT_NE(error, 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(HostBytes("ANNU.ANR"), old);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"ANNU.ANR"});
  // Looks again through DOS: the directory as programs see it must not list the temporary either.
  EXPECT_EQ(BuildFileList(tk, "*.*"), 0);
  EXPECT_EQ(tk.files.FileList, std::vector<std::string>{"ANNU.ANR"});
}

// The append starts at offset 3000, over the old marker, so at most 5192 of the 20000 bytes fit
// under the limit. Giving the file back works while the limit still holds, because the marker is
// rewritten at 3000 and the file only gets shorter.
TEST_F(FileTest, AnAppendThatFailsHalfWayGivesTheFileBack) {
  const std::string old = std::string(3000, 'o') + "\x1A";
  PutHostFile("VEVODEZA.INF", old);
  uint16_t error = 0;
  {
    const FileSizeLimit limit(8192);
    uint32_t written = 0;
    error = WriteBuffer(tk, WriteMode::kAppend, "VEVODEZA.INF", std::string(20000, 'n'), &written);
  }
  EXPECT_NE(error, 0);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"), old);
}

// A drive with 1000 bytes free beyond what its files already hold.
class FullDiskTest : public FileTest {
 protected:
  FullDiskTest() : FileTest(1000) {}
};

// Each size sits on a boundary. 1501 bytes exceed the 1000 free; 999 and the marker take exactly
// 1000. Replacing the old file then frees its 3001 bytes, just enough for 3000 and a marker.
TEST_F(FullDiskTest, ASaveThatDoesNotFitLeavesTheOldFileWholeAndGivesTheSpaceBack) {
  const std::string old = std::string(3000, 'o') + "\x1A";
  PutHostFile("ANNU.ANR", old);
  uint32_t written = 7;
  // The new content and its end marker need 1501 bytes beside the old file.
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "ANNU.ANR", std::string(1500, 'n'), &written),
            kWriteError);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(HostBytes("ANNU.ANR"), old);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"ANNU.ANR"}) << "the temporary is gone";
  // What the failed temporary took came back: 999 bytes and the marker still fit...
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "ANNU.ANR", std::string(999, 'n'), &written), 0);
  EXPECT_EQ(HostBytes("ANNU.ANR"), std::string(999, 'n') + "\x1A");
  // ... and once in place, the old file's 3001 bytes are free again.
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kCreate, "ANNU.ANR", std::string(3000, 'm'), &written), 0);
  EXPECT_EQ(HostBytes("ANNU.ANR"), std::string(3000, 'm') + "\x1A");
}

// The file holds 301 bytes and the append begins at 300. Writing 1200 bytes would grow it by 1199,
// more than the 1000 free. Writing 1000 and the marker ends at 1301, growth of exactly 1000, so it
// passes only if the failed append gave all its space back.
TEST_F(FullDiskTest, AnAppendThatDoesNotFitGivesTheFileBack) {
  const std::string old = std::string(300, 'o') + "\x1A";
  PutHostFile("VEVODEZA.INF", old);
  uint32_t written = 0;
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kAppend, "VEVODEZA.INF", std::string(1200, 'n'), &written),
            kWriteError);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"), old);
  // The space the cut record took is free again: a record that fits goes in whole.
  EXPECT_EQ(WriteBuffer(tk, WriteMode::kAppend, "VEVODEZA.INF", std::string(1000, 'n'), &written),
            0);
  EXPECT_EQ(HostBytes("VEVODEZA.INF"), std::string(300, 'o') + std::string(1000, 'n') + "\x1A");
}

class ProtectedDiskTest : public FileTest {
 protected:
  // The empty optional sets no free-space figure, so write protection is the only thing that can
  // stop a write.
  ProtectedDiskTest() : FileTest({}, true) {}
};

TEST_F(ProtectedDiskTest, SavesAndAppendsFailAsOnAWriteProtectedDiskAndCreateNothing) {
  // Written on the host side, not through DOS, so the protection of C: does not stop it.
  PutHostFile("A.CNF", "OLD\x1A");
  struct Case {
    const char* what;
    WriteMode mode;
    const char* name;
  };
  const Case kCases[] = {
      {"save over a file", WriteMode::kCreate, "A.CNF"},
      {"save a new file", WriteMode::kCreate, "B.CNF"},
      {"append to a file", WriteMode::kAppend, "A.CNF"},
      {"append to a missing file", WriteMode::kAppend, "LOG.INF"},
  };
  for (const Case& c : kCases) {
    // Reset for each case, so a 0 left by the previous one cannot pass for this one's result.
    uint32_t written = 9;
    EXPECT_EQ(WriteBuffer(tk, c.mode, c.name, "NEW", &written), pc::dos::kWriteProtected) << c.what;
    EXPECT_EQ(written, 0u) << c.what;
    // Compared by name list, so a temporary left on the protected drive would fail the case as
    // well as a new file.
    EXPECT_EQ(HostNames(), std::vector<std::string>{"A.CNF"}) << c.what;
    EXPECT_EQ(HostBytes("A.CNF"), "OLD\x1A") << c.what;
  }
  uint32_t length = 0;
  EXPECT_EQ(LoadWholeFile(tk, "A.CNF", &length), 0) << "reading still works";
  EXPECT_EQ(length, 3u);
}

TEST_F(FileTest, WholeFilesAreLoadedWithoutTheirEndMarkers) {
  // Two markers, to show that the whole trailing run is dropped: 8 bytes on the disk load as 6.
  PutHostFile("A.CNF", "LINE\r\n\x1A\x1A");
  uint32_t length = 0;
  EXPECT_EQ(LoadWholeFile(tk, "A.CNF", &length), 0);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(std::string(tk.files.LoadedFile.begin(), tk.files.LoadedFile.end()), "LINE\r\n");

  PutHostFile("BIG.CNF", std::string(65535, 'x'));
  EXPECT_EQ(LoadWholeFile(tk, "BIG.CNF", &length), 0);
  EXPECT_EQ(length, 65535u);
  PutHostFile("HUGE.CNF", std::string(65536, 'x'));
  // One byte over the limit. LoadedFile still held the 65535 bytes of the previous load, so the
  // empty check below shows that a refused file does not leave old contents behind.
  EXPECT_EQ(LoadWholeFile(tk, "HUGE.CNF", &length), 18);
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(tk.files.LoadedFile.empty());
  EXPECT_EQ(LoadWholeFile(tk, "ABSENT.CNF", &length), 2);
}

TEST_F(FileTest, ReadIntoTakesAtMost4096Bytes) {
  PutHostFile("T.TXT", std::string(5000, 't'));
  std::vector<uint8_t> buffer(8000);
  uint32_t length = 0;
  EXPECT_EQ(ReadFileInto(tk, "T.TXT", buffer, &length), 0);
  EXPECT_EQ(length, 4096u);
  // Here the buffer is the smaller limit: the read must stop at its 10 bytes, not at 4096.
  std::vector<uint8_t> small(10);
  EXPECT_EQ(ReadFileInto(tk, "T.TXT", small, &length), 0);
  EXPECT_EQ(length, 10u);
}

TEST_F(FileTest, OpenCreateCloseAndSize) {
  EXPECT_EQ(OpenFile(tk, ""), 3);
  EXPECT_EQ(CreateFile(tk, ""), 3);
  EXPECT_EQ(OpenFile(tk, "ABSENT.CNF"), 2);
  PutHostFile("RO.CNF", "1234");
  SetAttributes("RO.CNF", pc::dos::kReadOnly);
  // Opening for reading and writing is denied first, then the second try for reading only
  // succeeds.
  EXPECT_EQ(OpenFile(tk, "RO.CNF"), 0);  // read-only files still open for reading
  EXPECT_EQ(CloseFiles(tk), 0);
  uint32_t size = 0;
  EXPECT_EQ(GetFileSize(tk, "RO.CNF", &size), 0);
  // The size counts bytes on the disk; this file has no Ctrl-Z, so nothing hides in the figure.
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(CreateFile(tk, "NEW.CNF"), 0);
  EXPECT_EQ(CloseFiles(tk), 0);
  EXPECT_TRUE(fs::exists(HostFile("NEW.CNF")));
  EXPECT_EQ(CurrentDrive(tk), 'C');
  EXPECT_EQ(CurrentDirectory(tk), "C:\\");
}

TEST_F(FileTest, DosOperationsPutTheCursorBack) {
  // Away from row 2, column 0, where the cursor is parked during the call, so a missing restore
  // would show.
  pc::bios::SetCursorPosition(machine, 10, 20);
  pc::bios::SetCursorShape(machine, 6, 7);
  // The open fails on purpose: the cursor has to come back on the error path too.
  OpenFile(tk, "ABSENT.CNF");
  const pc::bios::CursorInfo c = pc::bios::GetCursor(machine);
  EXPECT_EQ(c.row, 10);
  EXPECT_EQ(c.column, 20);
  EXPECT_EQ(c.start, 6);
}

}  // namespace
}  // namespace ui
