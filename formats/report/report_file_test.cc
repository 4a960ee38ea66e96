/*
 * Checks the append on a drive backed by a temporary directory, by the bytes left in the host
 * file, and the cutting of graph rows on a screen held in memory.
 */
#include "formats/report/report_file.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace formats {
namespace {

TEST(ReportFile, TwoSavesAppendAfterEachOtherWithOneEndMark) {
  suite_test::TempDir drive("report_file");
  pc::Settings settings = pc::Settings::ForTest();
  // Index 2 is drive C, counting from A as 0.
  settings.drives[2] = drive.path();
  pc::Machine machine(settings);
  state::ToolkitFlags flags;
  ui::Toolkit tk(machine, flags);
  const std::vector<std::string> first = {"", "un"};
  const std::vector<std::string> second = {"deux"};
  ASSERT_EQ(AppendReport(tk, "C:\\BILAN.RPT", first), 0);
  ASSERT_EQ(AppendReport(tk, "C:\\BILAN.RPT", second), 0);
  EXPECT_EQ(suite_test::ReadFile(drive.path() + "/BILAN.RPT"), "\r\nun\r\ndeux\r\n\x1A");
}

TEST(ReportFile, GraphImageRowsAndTheBlankScreen) {
  // 25 rows of 80 characters.
  std::string screen(2000, ' ');
  EXPECT_TRUE(GraphImageLines(screen).empty());
  screen[79] = 'X';       // column 80 is not written
  screen[24 * 80] = 'Y';  // nor row 25
  EXPECT_TRUE(GraphImageLines(screen).empty());
  // Row 2, column 4: one visible character brings back all 24 rows, the blank ones included.
  screen[80 + 3] = 'Z';
  const std::vector<std::string> lines = GraphImageLines(screen);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], std::string(79, ' '));
  EXPECT_EQ(lines[1], "   Z" + std::string(75, ' '));
}

}  // namespace
}  // namespace formats
