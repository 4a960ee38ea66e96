// Alt-F2 as a user meets it on the demonstration page: the 40-column page moves onto an
// 80-column screen with the side panel of the Minitel keys beside it, and back, the page and the
// cursor kept each way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

struct Screen {
  std::string header;
  std::vector<std::string> rows;  // UTF-8
};

// The screens the dumps wrote.
std::vector<Screen> Screens(const std::string& dumps) {
  std::vector<Screen> screens;
  size_t at = 0;
  while ((at = dumps.find("--- screen", at)) != std::string::npos) {
    Screen s;
    size_t end = dumps.find('\n', at);
    s.header = dumps.substr(at, end - at);
    at = end + 1;
    for (int row = 0; row < 25 && at < dumps.size(); ++row) {
      end = dumps.find('\n', at);
      s.rows.push_back(dumps.substr(at, end - at));
      at = end + 1;
    }
    screens.push_back(s);
  }
  return screens;
}

// The first `cells` characters of a UTF-8 row.
std::string Cells(const std::string& row, size_t cells) {
  size_t at = 0;
  for (size_t n = 0; n < cells && at < row.size(); ++n) {
    ++at;
    while (at < row.size() && (uint8_t(row[at]) & 0xC0) == 0x80) ++at;
  }
  return row.substr(0, at);
}
std::string CellsFrom(const std::string& row, size_t first) {
  return row.substr(Cells(row, first).size());
}

TEST(ScreenWidth, AltF2ShowsThePageOnEightyColumnsWithTheSidePanelAndBack) {
  suite_test::TempDir dir{"screen_width"};
  const std::string page = suite_test::DistPath("DEMO.VTX");
  ASSERT_EQ(access(page.c_str(), R_OK), 0) << page << " is not built";
  std::filesystem::copy_file(page, dir / "DEMO.VTX");
  std::filesystem::copy_file(suite_test::DistPath("A_DROITE.HPV"), dir / "A_DROITE.HPV");
  suite_test::WriteFile(dir / "keys.txt",
                        "until \"SUITE\" 20000\nwait 1000\ndump\nkey Alt-F2\nwait 1000\ndump\n"
                        "key Alt-F2\nwait 1000\ndump\nkey Alt-X\n");
  suite_test::ProgramRun run;
  run.program = suite_test::DistPath("QUILMAR.EXE");
  run.args = {"/C-"};
  run.workingDirectory = dir.path();
  run.env = {{"PC_CLOCK", "virtual"},       {"PC_TIMEOUT", "60"},
             {"PC_DRIVE_C", dir.path()},    {"PC_COM1", "file:DEMO.VTX"},
             {"PC_KEYS", dir / "keys.txt"}, {"PC_SCREEN_TEXT", dir / "screen.txt"}};
  const suite_test::ProgramResult r = suite_test::Run(run);
  ASSERT_EQ(r.status, 0) << r.err;

  const std::vector<Screen> screens = Screens(suite_test::ReadFile(dir / "screen.txt"));
  ASSERT_GE(screens.size(), 3u);
  const Screen& before = screens[0];
  const Screen& wide = screens[1];
  const Screen& back = screens[2];
  EXPECT_EQ(before.header, "--- screen 40x25 mode 1 cursor 31,25");
  EXPECT_EQ(wide.header, "--- screen 80x25 mode 3 cursor 31,25");
  EXPECT_EQ(back.header, "--- screen 40x25 mode 1 cursor 31,25");
  ASSERT_EQ(before.rows.size(), 25u);
  ASSERT_EQ(wide.rows.size(), 25u);
  ASSERT_EQ(back.rows.size(), 25u);
  EXPECT_NE(before.rows[24].find("Pour entrer, appuyez sur SUITE"), std::string::npos);
  for (size_t row = 1; row < 25; ++row) {
    EXPECT_EQ(Cells(wide.rows[row], 40), Cells(before.rows[row], 40)) << "row " << row + 1;
    EXPECT_EQ(back.rows[row], before.rows[row]) << "row " << row + 1;
  }
  // The side panel: the bar of column 41, its page number, then page 1 of the file.
  for (size_t row = 0; row < 25; ++row) {
    EXPECT_EQ(Cells(CellsFrom(wide.rows[row], 40), 1), "▌") << "row " << row + 1;
  }
  EXPECT_NE(wide.rows[0].find("Page n° 1"), std::string::npos) << wide.rows[0];
  EXPECT_NE(wide.rows[1].find("TOUCHES DU MINITEL  :  CLAVIER PC"), std::string::npos)
      << wide.rows[1];
}

}  // namespace
}  // namespace core
