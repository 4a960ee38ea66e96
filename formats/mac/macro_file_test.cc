// Macro files read from the lines people write by hand, written byte for byte as the editor
// saves them, and a save that fails on a full drive leaving the old file whole.
#include "formats/mac/macro_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui/ui_test_support.h"

namespace formats::mac {
namespace {

using Lines = std::vector<std::string>;

TEST(MacroLines, ReadAsFilesHoldThem) {
  struct Case {
    const char* what;
    Lines lines;
    size_t macro;  // 1..10
    std::string text;
  };
  const std::string sixty(60, 'A');
  const Case cases[] = {
      {"a plain line", {"CTRLS1=%G^%E"}, 1, "%G^%E"},
      {"macro 10 under CTRLS0", {"CTRLS0=3615"}, 10, "3615"},
      {"a blank after = is kept", {"CTRLS2= ULLA"}, 2, " ULLA"},
      {"lower case becomes capitals", {"ctrls3=annuaire%e"}, 3, "ANNUAIRE%E"},
      {"sixty characters cut to fifty", {"CTRLS4=" + sixty}, 4, std::string(50, 'A')},
      {"the key anywhere on the line", {"-- ma CTRLS5 est = 36 15"}, 5, " 36 15"},
      {"the first = after the key", {"CTRLS6=A=B"}, 6, "A=B"},
      {"an = before the key does not count", {"X=1 CTRLS7=Z"}, 7, "Z"},
      {"the later line wins", {"CTRLS8=UN", "CTRLS8=DEUX"}, 8, "DEUX"},
      {"the lower key is taken first", {"CTRLS9=X CTRLS1=Y"}, 1, "Y"},
      {"and the higher one is then left alone", {"CTRLS9=X CTRLS1=Y"}, 9, ""},
  };
  for (const Case& k : cases) {
    // Each row checks one macro, so the last two rows can look at the same line from both sides:
    // CTRLS1 is tried before CTRLS9 and ends the search, leaving macro 9 empty.
    EXPECT_EQ(ReadMacroLines(k.lines)[k.macro - 1], k.text) << k.what;
  }
}

TEST(MacroLines, LinesThatSetNothing) {
  const Lines cases[] = {
      {"CTRLS1 3615"},         // no "="
      {"CTRLS1="},             // nothing after it
      {"CTRLS1 ... CTRLS2="},  // the first key found has no text: the second is not tried
      {"CTRLS"},
      {">>> Fichier de macros-commandes pour QUILMAR <<<"},
  };
  for (const Lines& lines : cases) {
    // All ten texts are compared, so a line that set some other macro would fail as well.
    EXPECT_EQ(ReadMacroLines(lines), MacroTexts{}) << lines[0];
  }
}

TEST(MacroLines, ALongLineIsCutBeforeItIsSearched) {
  // 245 blanks and the 7 characters of "CTRLS1=" take 252 of the 254 searched, which leaves room
  // for "AB".
  const std::string line = std::string(245, ' ') + "CTRLS1=ABCDEFG";
  EXPECT_EQ(ReadMacroLines(Lines{line})[0], "AB") << "254 characters are searched";
}

// DriveHolder must stay the first base: bases are built in order, and the ToolkitTest constructor
// is given settings that need drive.path().
class MacroFileTest : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  explicit MacroFileTest(std::optional<unsigned long long> freeBytes = {})
      : ToolkitTest(Settings(drive.path(), freeBytes)) {}
  static pc::Settings Settings(const std::string& path, std::optional<unsigned long long> free) {
    pc::Settings settings = ui::testing::WithDrive(path);
    // Index 2 is drive C:, and an empty value sets no figure for its free space.
    settings.driveFreeBytes[2] = free;
    return settings;
  }
  // Binary mode here and in HostBytes keeps CR LF and 1Ah as they are on any host.
  void PutHostFile(const std::string& name, std::string_view bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Macros 1, 2 and 10 set, as the editor saves them.
constexpr std::string_view kSavedByHand =
    ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n"
    "\r\n"
    "CTRLS1=3615 ULLA%E\r\n"
    "CTRLS2= %G^%E\r\n"
    "CTRLS3=\r\n"
    "CTRLS4=\r\n"
    "CTRLS5=\r\n"
    "CTRLS6=\r\n"
    "CTRLS7=\r\n"
    "CTRLS8=\r\n"
    "CTRLS9=\r\n"
    "CTRLS0=%1%0\r\n"
    "\x1A";

// The macros whose file is kSavedByHand: the two must change together. Macro 10 sits at index 9
// and is written last, under CTRLS0.
MacroTexts Sample() {
  MacroTexts macros;
  macros[0] = "3615 ULLA%E";
  macros[1] = " %G^%E";
  macros[9] = "%1%0";
  return macros;
}

TEST_F(MacroFileTest, SavedByteForByteAndReadBack) {
  ASSERT_EQ(WriteMacroFile(tk, "C:\\M.MAC", Sample()), 0);
  EXPECT_EQ(HostBytes("M.MAC"), kSavedByHand);
  MacroTexts read;
  // An old text in macro 5, which the file leaves empty, shows that reading replaces the whole
  // array.
  read[4] = "gone";
  ASSERT_EQ(ReadMacroFile(tk, "C:\\M.MAC", &read), 0);
  EXPECT_EQ(read, Sample()) << "every macro the file does not set is emptied";
}

TEST_F(MacroFileTest, AMissingFileLeavesTheMacros) {
  MacroTexts macros = Sample();
  EXPECT_NE(ReadMacroFile(tk, "C:\\NONE.MAC", &macros), 0);
  EXPECT_EQ(macros, Sample());
}

class FullDriveMacroFileTest : public MacroFileTest {
 protected:
  // The sample's file takes 164 bytes: 52 for the header and blank line, 90 for ten keys with "="
  // and CR LF, 21 of text and the 1Ah. It cannot fit in 100.
  FullDriveMacroFileTest() : MacroFileTest(100) {}
};

TEST_F(FullDriveMacroFileTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "CTRLS1=OLD\r\n\x1A";
  PutHostFile("M.MAC", old);
  EXPECT_NE(WriteMacroFile(tk, "C:\\M.MAC", Sample()), 0);
  EXPECT_EQ(HostBytes("M.MAC"), old);
}

}  // namespace
}  // namespace formats::mac
