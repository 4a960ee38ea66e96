// Directory files read from what people and older saves hold, written byte for byte, read back,
// and a save that fails on a full drive leaving the old file whole.
#include "formats/anr/directory_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui/ui_test_support.h"

namespace formats::anr {
namespace {

// The entry's seven lines, as the program writes them.
std::string Entry(int n, std::string_view name, std::string_view prefix, std::string_view number,
                  std::string_view service, std::string_view config) {
  // The fields go in as given, so a caller passes ":" itself for an empty one and can also pass
  // values that are too long or in lower case.
  return "#\r\n" + std::to_string(n) + "\r\n" + std::string(name) + "\r\n" + std::string(prefix) +
         "\r\n" + std::string(number) + "\r\n" + std::string(service) + "\r\n" +
         std::string(config) + "\r\n";
}

TEST(DirectoryText, ReadAsFilesHoldThem) {
  struct Case {
    const char* what;
    std::string text;
    size_t entry;  // 1..40
    DirectoryEntry expected;
  };
  // The cuts come from two places: "1234567890123" already stops at 10 characters in the token,
  // while "SERVICE123" is a full token of 10 that the service field cuts to 9. In the bare LF case
  // the empty line after SIX is skipped, so ":" is still read as the prefix and 6 as the number.
  const Case cases[] = {
      {"a whole entry",
       Entry(3, "ulla", "0", "36150000", "ULLA", "HAYES"),
       3,
       {"ULLA", "0", "36150000", "ULLA", "HAYES"}},
      {"colons for empty fields",
       Entry(17, "BOB", ":", "12", ":", ":"),
       17,
       {"BOB", "", "12", "", ""}},
      {"only the digits of the number",
       Entry(1, "A", ":", "(1) 45.67", ":", ":"),
       1,
       {"A", "", "1", "", ""}},
      {"a blank ends the token and its line",
       Entry(2, "X", ":", "01-23 45", "SRV", ":"),
       2,
       {"X", "", "0123", "SRV", ""}},
      {"values cut to their fields",
       Entry(4, "ABCDEFGHIJKL", "123456789", "1234567890123", "SERVICE123", "CONFIGURE"),
       4,
       {"ABCDE", "12345678", "1234567890", "SERVICE12", "CONFIGUR"}},
      {"the later of two entries wins",
       Entry(5, "UN", ":", "1", ":", ":") + Entry(5, "DEUX", ":", "2", ":", ":"),
       5,
       {"DEUX", "", "2", "", ""}},
      {"bare LF and blank lines", "junk\n\n#\n6\nSIX\n\n:\n6\n:\n:\n", 6, {"SIX", "", "6", "", ""}},
      {"a bad entry number looks for the next #",
       Entry(41, "NO", ":", "1", ":", ":") + Entry(0, "NO", ":", "1", ":", ":") +
           "#\r\nX7\r\nNO\r\n" + Entry(7, "YES", ":", "7", ":", ":"),
       7,
       {"YES", "", "7", "", ""}},
      {"a file cut short keeps what it gave",
       "#\r\n8\r\nHUIT\r\n0\r\n",
       8,
       {"HUIT", "0", "", "", ""}},
      {"nothing after a Ctrl-Z", "#\r\n9\r\nNEUF\r\n\x1A:\r\n99\r\n", 9, {"NEUF", "", "", "", ""}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ReadDirectoryText(k.text)[k.entry - 1], k.expected) << k.what;
  }
}

TEST(DirectoryText, OnlyTheEntriesAFileGives) {
  const Directory read =
      ReadDirectoryText(Entry(3, "C", ":", "3", ":", ":") + Entry(17, "Q", ":", "17", ":", ":"));
  for (size_t i = 0; i < kEntryCount; ++i) {
    // Indexes 2 and 16 hold entries 3 and 17.
    EXPECT_EQ(read[i].Empty(), i != 2 && i != 16) << "entry " << i + 1;
  }
}

TEST(DirectoryText, ReadingStopsOnceEntryFortyIsRead) {
  // Entry 1 is complete and valid, so it would show up in read[0] if reading went on past entry
  // 40.
  const Directory read = ReadDirectoryText(Entry(40, "LAST", ":", "40", ":", ":") +
                                           Entry(1, "AFTER", ":", "1", ":", ":"));
  EXPECT_EQ(read[39].name, "LAST");
  EXPECT_TRUE(read[0].Empty());
}

// DriveHolder has to stay the first base: bases are built in order, and the ToolkitTest
// constructor is given the path of its drive.
class DirectoryFileTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  explicit DirectoryFileTest(std::optional<unsigned long long> freeBytes = {})
      : ToolkitTest(Settings(drive.path(), freeBytes)) {}
  // Static because it runs while the bases are still being built, before there is a fixture object
  // to call it on.
  static pc::Settings Settings(const std::string& path, std::optional<unsigned long long> free) {
    pc::Settings settings = ui::testing::WithDrive(path);
    settings.driveFreeBytes[2] = free;
    return settings;
  }
  // Goes straight to the host directory, past the toolkit. Binary mode keeps CR LF and Ctrl-Z as
  // they are.
  void PutHostFile(const std::string& name, std::string_view bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The values are upper case and fit their fields, so reading them back changes nothing. Entry 2 is
// left empty between two used ones, and the number of entry 3 has the full 10 digits.
Directory Sample() {
  Directory entries;
  entries[0] = {"ULLA", "0", "3615", "ULLA", "HAYES"};
  entries[2] = {"BANK", "", "1234567890", "", ""};
  return entries;
}

TEST_F(DirectoryFileTest, SavedByteForByteAndReadBack) {
  std::string byHand = Entry(1, "ULLA", "0", "3615", "ULLA", "HAYES") +
                       Entry(2, ":", ":", ":", ":", ":") +
                       Entry(3, "BANK", ":", "1234567890", ":", ":");
  for (int n = 4; n <= 40; ++n) byHand += Entry(n, ":", ":", ":", ":", ":");
  // The Ctrl-Z is no part of DirectoryFileLines; the file writer adds it, so the expected bytes
  // need it here.
  byHand += "\x1A";
  ASSERT_EQ(WriteDirectoryFile(tk, "C:\\TEL.ANR", Sample()), 0);
  EXPECT_EQ(HostBytes("TEL.ANR"), byHand);
  Directory read;
  // A stale value in an entry the file leaves empty: the read has to replace the whole array, not
  // just fill in what the file names.
  read[5].name = "GONE";
  ASSERT_EQ(ReadDirectoryFile(tk, "C:\\TEL.ANR", &read), 0);
  EXPECT_EQ(read, Sample());
}

TEST_F(DirectoryFileTest, AMissingFileLeavesTheEntries) {
  Directory entries = Sample();
  EXPECT_NE(ReadDirectoryFile(tk, "C:\\NONE.ANR", &entries), 0);
  EXPECT_EQ(entries, Sample());
}

class FullDriveDirectoryFileTest : public DirectoryFileTest {
 protected:
  // 200 free bytes cannot hold a saved directory: its 280 lines take at least one character plus
  // CR LF each, 840 bytes in all.
  FullDriveDirectoryFileTest() : DirectoryFileTest(200) {}
};

TEST_F(FullDriveDirectoryFileTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = Entry(1, "OLD", ":", "1", ":", ":") + "\x1A";
  PutHostFile("TEL.ANR", old);
  EXPECT_NE(WriteDirectoryFile(tk, "C:\\TEL.ANR", Sample()), 0);
  // Comparing all the bytes also catches an old file that is still there but shortened or partly
  // overwritten.
  EXPECT_EQ(HostBytes("TEL.ANR"), old);
}

}  // namespace
}  // namespace formats::anr
