/*
 * Writes chosen bytes to a file on a temporary drive C: and compares the lines LogReader gives
 * with the ones expected. Lines does the whole round of opening, asking AtEnd and reading, on a
 * machine that the fixture sets up over that directory.
 */
#include "formats/log/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace formats::log {
namespace {

class LogReaderTest : public ::testing::Test {
 protected:
  static pc::Settings WithDrive(const std::string& path) {
    pc::Settings settings = pc::Settings::ForTest();
    // Index 2 is drive C:, which the paths below name.
    settings.drives[2] = path;
    return settings;
  }

  std::vector<std::string> Lines(const std::string& bytes) {
    suite_test::WriteFile(drive_.path() + "/LOG.INF", bytes);
    LogReader reader(machine_.dos());
    EXPECT_EQ(reader.Open("C:\\LOG.INF"), 0);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) {
      std::string line;
      EXPECT_EQ(reader.ReadLine(&line), 0);
      lines.push_back(line);
    }
    return lines;
  }

  // drive_ must stay declared before machine_: members are built in that order, and the machine's
  // settings need the directory's path.
  suite_test::TempDir drive_{"log_reader"};
  pc::Machine machine_{WithDrive(drive_.path())};
};

TEST_F(LogReaderTest, LinesAsDosTextReadingGivesThem) {
  using Lines_t = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    Lines_t lines;
  };
  const Case cases[] = {
      {"ended by 1Ah", "un\r\ndeux\r\n\x1A", {"un", "deux"}},
      {"without its 1Ah", "un\r\ndeux\r\n", {"un", "deux"}},
      {"last line without its end", "un\r\ndeux", {"un", "deux"}},
      {"bytes after the 1Ah are not read", "un\r\n\x1Atrois\r\n", {"un"}},
      {"a trailing empty line", "un\r\n\r\n\x1A", {"un", ""}},
      {"bare LF and lone CR", "un\ndeux\rtrois\r\n", {"un", "deux\rtrois"}},
      {"empty file", "", {}},
      {"only the end mark", "\x1A", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST_F(LogReaderTest, LongLineGivesItsFirst255CharactersAndIsReadToItsEnd) {
  const std::string longLine = std::string(255, 'a') + std::string(45, 'b');
  // The 45 b's must vanish without turning up as a line of their own, so "suite" is second.
  const std::vector<std::string> lines = Lines(longLine + "\r\nsuite\r\n\x1A");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'a'));
  EXPECT_EQ(lines[1], "suite");
}

TEST_F(LogReaderTest, LinesAcrossBlockBoundaries) {
  // Lines of 79 bytes with their CR LF do not divide the block: many of them straddle two.
  std::string bytes;
  std::vector<std::string> expected;
  // 500 lines of 79 bytes make 39500, more than four blocks of 8192. The first block holds 103
  // whole lines, 8137 bytes, and 55 bytes of the next.
  for (int i = 0; i < 500; ++i) {
    std::string line = std::to_string(i);
    line.resize(77, '.');
    expected.push_back(line);
    bytes += line + "\r\n";
  }
  EXPECT_EQ(Lines(bytes + "\x1A"), expected);
}

TEST_F(LogReaderTest, MissingFileIsADosError) {
  LogReader reader(machine_.dos());
  EXPECT_EQ(reader.Open("C:\\ABSENT.INF"), pc::dos::kFileNotFound);
  // With no file open there is nothing to fill from, so a reading loop would end at once.
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace formats::log
