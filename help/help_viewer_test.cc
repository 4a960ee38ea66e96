// The help viewer on a machine of its own: paging with wrap and the page it leaves, the footers
// with and without a mouse, the three banners, the help path's order, and the screen given back.
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui/block_letters.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace help {
namespace {

using ui::testing::RowText;

// A page's body of 11 lines "Pp Lk" padded with blanks to 38, each with "#" and `lineEnd`.
std::string Body(int page, std::string_view lineEnd) {
  // The text is padded to a fixed length before "#" is added, so the mark stands at the same
  // offset in every line, whether k has one digit or two.
  std::string body;
  for (int k = 1; k <= formats::kHelpBodyLines; ++k) {
    std::string line = "P" + std::to_string(page) + " L" + std::to_string(k);
    line.resize(formats::kHelpLineLength, ' ');
    body += line + "#" + std::string(lineEnd);
  }
  return body;
}

// Builds a whole help file: the "#n" count, then a quoted title (.T) and a quoted body (.P) for
// each page. HelpImage(2) gives #2, .T1, .P1, .T2, .P2. `lineEnd` goes only between the lines of
// the bodies; the count and the .T and .P entries keep "\r\n".
std::string HelpImage(int pages, std::string_view lineEnd = "\r\n") {
  std::string image = "#" + std::to_string(pages) + "\r\n";
  for (int n = 1; n <= pages; ++n) {
    std::string title = "Titre " + std::to_string(n);
    // The title is filled up with "#" to its fixed length. The filler must not reach the screen:
    // row 7 is expected to show "Titre 2" followed by blanks.
    title.resize(formats::kHelpTitleLength, '#');
    image += ".T" + std::to_string(n) + " \"" + title + "\"\r\n";
    image += ".P" + std::to_string(n) + " \"" + Body(n, lineEnd) + "\"\r\n";
  }
  return image;
}

struct Drive {
  suite_test::TempDir drive{"help"};
};

// The order of the bases matters. Drive comes first, so the temporary directory exists when its
// path is handed to ToolkitTest, and it is destroyed last, after the toolkit that works on it.
class HelpViewerTest : public Drive, public ui::testing::ToolkitTest {
 protected:
  HelpViewerTest() : ToolkitTest(ui::testing::WithDrive(drive.path())) {
    std::filesystem::create_directory(drive.path() + "/AIDE");
    std::filesystem::create_directory(drive.path() + "/PROG");
    Use40Columns();
  }

  // `name` is relative to the root of the drive, and a file already there is replaced. Binary mode
  // keeps the line ends exactly as the test wrote them, and the temporary stream is closed at the
  // end of the statement, so the file is complete before the viewer opens it.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }

  // Rows 6..21 of the screen as they stand `afterMs` from now.
  void Snap(uint32_t afterMs) {
    // The rows are read inside a timed action because the viewer gives the screen back before it
    // returns; afterwards there would be nothing left to check.
    At(afterMs, [this] {
      std::vector<std::string> rows;
      for (int row = 6; row <= 21; ++row) rows.push_back(RowText(tk, row));
      // The page cells go in as a seventeenth entry after rows 6..21. PageShown takes them with
      // back(), and Row finds row r at index r - 6.
      rows.push_back(RowText(tk, 7, 33, 38));
      snaps.push_back(rows);
    });
  }
  // The row of a snapshot (6..21), columns 1..40.
  std::string Row(size_t snap, int row) const { return snaps.at(snap).at(size_t(row - 6)); }
  // Cells 33..38 of row 7: the page number and count.
  std::string PageShown(size_t snap) const { return snaps.at(snap).back(); }

  // Returns the page the viewer leaves in its in-out argument. The call lasts until the viewer is
  // closed, so snapshots, keys and clicks have to be queued before it.
  int Show(const std::string& name, int page) {
    ShowHelpFile(tk, dirs, name, &page);
    return page;
  }

  // The two directories made by the constructor, as the program names them. A file put at the root
  // of the drive is in neither, and stands for one in the current directory.
  HelpDirectories dirs{"C:\\AIDE\\", "C:\\PROG\\"};
  std::vector<std::vector<std::string>> snaps;
};

TEST(HelpViewerRules, PagesWrapBothWays) {
  struct Case {
    int page, count;
    uint8_t key;
    int next;
  };
  // PgUp, Up and Left go back one page, and from 1 of 5 they wrap to 5. PgDn, Down and Right go
  // forward, and from 5 they wrap to 1. With a single page either way gives 1 again, and keys with
  // no meaning here, such as A or F1, keep the page.
  const Case cases[] = {
      {1, 5, ui::kKeyPgUp, 5},  {1, 5, ui::kKeyUp, 5},   {1, 5, ui::kKeyLeft, 5},
      {3, 5, ui::kKeyPgUp, 2},  {5, 5, ui::kKeyPgDn, 1}, {5, 5, ui::kKeyDown, 1},
      {5, 5, ui::kKeyRight, 1}, {2, 5, ui::kKeyPgDn, 3}, {4, 5, ui::kKeyHome, 1},
      {2, 5, ui::kKeyEnd, 5},   {1, 1, ui::kKeyPgDn, 1}, {1, 1, ui::kKeyPgUp, 1},
      {3, 5, 'A', 3},           {3, 5, ui::kKeyF1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TurnHelpPage(c.page, c.count, c.key), c.next)
        << c.page << "/" << c.count << " key " << int(c.key);
  }
}

TEST(HelpViewerRules, ClicksStandForKeys) {
  // Each footer word is tried at its first and last column: Home 22..25, End 27..29, Esc 34..36.
  // Columns 26, 33 and 37, just outside the words, must give 0, and so must column 22 one row
  // above the footer. Row 19, between the two arrows, gives 0 as well.
  const std::tuple<int, int, uint8_t> cases[] = {
      {40, 18, ui::kKeyPgUp},
      {40, 20, ui::kKeyPgDn},
      {40, 19, 0},
      {22, 21, ui::kKeyHome},
      {25, 21, ui::kKeyHome},
      {26, 21, 0},
      {27, 21, ui::kKeyEnd},
      {29, 21, ui::kKeyEnd},
      {33, 21, 0},
      {34, 21, ui::kKeyEsc},
      {36, 21, ui::kKeyEsc},
      {37, 21, 0},
      {22, 20, 0},
  };
  for (const auto& [column, row, key] : cases) {
    EXPECT_EQ(HelpClickKey(column, row), key) << column << "," << row;
  }
}

TEST_F(HelpViewerTest, KeysTurnThePagesAndTheLastOneShownIsKept) {
  Put("AIDE/A.HLP", HelpImage(4));
  const std::vector<std::string> keys = {"PgUp",  "PgUp", "Home", "End", "Down",
                                         "Right", "Left", "Up",   "a",   "PgDn"};
  // One entry more than the keys: shown[0] is the opening page and shown[i + 1] is what keys[i]
  // leads to. From 2, PgUp gives 1, the next PgUp wraps to 4, Home gives 1, End 4, Down wraps to
  // 1, Right gives 2, Left 1, Up wraps to 4, "a" stays there and PgDn wraps to 1.
  const std::vector<std::string> shown = {"2/4", "1/4", "4/4", "1/4", "4/4", "1/4",
                                          "2/4", "1/4", "4/4", "4/4", "1/4"};
  Snap(50);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Keys fall at 100, 200 and so on, each with its snapshot 50 ms later, so a page is read after
    // its own key and before the next one. Esc comes at 1100, after the last snapshot at 1050.
    Keys({keys[i]}, 100 + 100 * uint32_t(i));
    Snap(150 + 100 * uint32_t(i));
  }
  Keys({"Esc"}, 100 + 100 * uint32_t(keys.size()));
  // Opened on page 2 but left on 1, the last page shown, and that is the value given back.
  EXPECT_EQ(Show("A.HLP", 2), 1);
  ASSERT_EQ(snaps.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    // PageShown covers six cells, so the shorter "2/4" is padded to the same width before the
    // comparison.
    EXPECT_EQ(PageShown(i), shown[i] + std::string(6 - shown[i].size(), ' ')) << "step " << i;
  }
  EXPECT_EQ(Row(0, 7), "│Titre 2                        2/4    │");
  EXPECT_EQ(Row(0, 8), "│P2 L1                                 │");
  EXPECT_EQ(Row(0, 18), "│P2 L11                                │");
  // The 11 body lines fill rows 8..18, so row 19 must stay blank inside the frame.
  EXPECT_EQ(Row(0, 19), "│                                      │");
}

TEST_F(HelpViewerTest, APageAboveTheCountOpensOnTheLast) {
  Put("AIDE/A.HLP", HelpImage(5));
  Snap(50);
  Keys({"Esc"}, 100);
  // Page 7 of 5 is limited to 5 on opening. Esc turns nothing, so 5 is also what the caller gets
  // back.
  EXPECT_EQ(Show("A.HLP", 7), 5);
  EXPECT_EQ(PageShown(0), "5/5   ");
}

TEST_F(HelpViewerTest, EveryLineBreakShowsTheSamePage) {
  // The last form has no break at all: the lines are then told apart only by their fixed length
  // and the "#" that ends each one.
  const std::string forms[] = {"\r\n", "\r", "\n", ""};
  std::vector<std::vector<std::string>> screens;
  for (const std::string& form : forms) {
    Put("AIDE/A.HLP", HelpImage(3, form));
    snaps.clear();
    Snap(50);
    Keys({"Esc"}, 100);
    Show("A.HLP", 2);
    screens.push_back(snaps.at(0));
  }
  for (size_t i = 1; i < screens.size(); ++i) EXPECT_EQ(screens[i], screens[0]) << "form " << i;
  // Comparing the screens with each other would also pass if all four were wrong in the same way,
  // so the last body line is checked against its known text.
  EXPECT_EQ(screens[0][size_t(18 - 6)], "│P2 L11                                │");
}

TEST_F(HelpViewerTest, FootersWithAndWithoutAMouse) {
  struct Case {
    bool mouse;
    int pages;
    std::string footer;
  };
  const Case cases[] = {
      {false, 1, "└───Pour quitter la page d'aide: ESC───┘"},
      {false, 3, "└──PgUp,PgDn,↑,↓,←,→,Home,End OU Esc───┘"},
      {true, 1, "└───Pour quitter la page d'aide: ESC───┘"},
      {true, 3, "└──PgUp,PgDn,↑,↓,←,→,Home,End OU Esc───┘"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.mouse ? " with a mouse" : ""));
    // Each case starts with the flag cleared, so the cases with a mouse do not depend on what the
    // one before left behind.
    tk.flags.MousePresent = false;
    if (c.mouse) {
      ASSERT_TRUE(ui::MouseInit(tk));
    }
    Put("AIDE/A.HLP", HelpImage(c.pages));
    snaps.clear();
    uint8_t homeAttr = 0, escAttr = 0, upAttr = 0, frameAttr = 0;
    std::string upCell, downCell;
    // The locals are captured by reference. That holds because the action runs at 50 ms, inside
    // this iteration's Show, which lasts until the Esc at 100.
    At(50, [&] {
      upCell = RowText(tk, 18, 40, 40);
      downCell = RowText(tk, 20, 40, 40);
      homeAttr = ui::testing::AttrAt(tk, 22, 21);
      escAttr = ui::testing::AttrAt(tk, 34, 21);
      upAttr = ui::testing::AttrAt(tk, 40, 18);
      frameAttr = ui::testing::AttrAt(tk, 2, 21);
    });
    Snap(50);
    Keys({"Esc"}, 100);
    Show("A.HLP", 1);
    EXPECT_EQ(Row(0, 21), c.footer);
    // The words and arrows stand out only when there is a mouse to click them and more than one
    // page to turn. Otherwise their foreground, the low four bits of the attribute, equals that of
    // the frame cell at column 2, and the arrow cells show the plain border.
    const bool white = c.mouse && c.pages > 1;
    EXPECT_EQ(homeAttr & 0x0F, white ? 15 : frameAttr & 0x0F);
    EXPECT_EQ(escAttr & 0x0F, white ? 15 : frameAttr & 0x0F);
    EXPECT_EQ(upAttr & 0x0F, white ? 15 : frameAttr & 0x0F);
    EXPECT_EQ(upCell, white ? "↑" : "│");
    EXPECT_EQ(downCell, white ? "↓" : "│");
  }
}

TEST_F(HelpViewerTest, ClicksOnTheArrowsAndTheFooterWords) {
  ASSERT_TRUE(ui::MouseInit(tk));
  Put("AIDE/A.HLP", HelpImage(4));
  // (40,18) PgUp, (40,20) PgDn, End, Home, a click on nothing, then Esc.
  const std::tuple<int, int, std::string> clicks[] = {
      {40, 18, "4/4"}, {40, 20, "1/4"}, {28, 21, "4/4"}, {23, 21, "1/4"}, {10, 12, "1/4"}};
  // Clicks come 400 ms apart and each is read 300 ms later, before the next: 100 and 400, 500 and
  // 800, up to 1700 and 2000. The click on Esc follows at 2100. From page 1 of 4 the upper arrow
  // wraps to 4 and the lower one back to 1.
  uint32_t t = 100;
  for (const auto& [column, row, shown] : clicks) {
    ClickAt(t, column, row);
    Snap(t + 300);
    t += 400;
  }
  ClickAt(t, 35, 21);
  EXPECT_EQ(Show("A.HLP", 1), 1);
  ASSERT_EQ(snaps.size(), std::size(clicks));
  for (size_t i = 0; i < snaps.size(); ++i) {
    EXPECT_EQ(PageShown(i), std::get<2>(clicks[i]) + "   ") << "click " << i;
  }
}

TEST_F(HelpViewerTest, TheThreeBannersAndTheirFooters) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    HelpFailure failure;
  };
  // A file without pages counts as such both when its count is 0 and when the count line is
  // absent.
  const Case cases[] = {
      {"missing", "", HelpFailure::kMissing},
      {"64 KB", std::string(65536, ' '), HelpFailure::kTooLarge},
      {"no pages", "#0 .T1 \"x\"", HelpFailure::kNoPages},
      {"no count", ".T1 \"x\" .P1 \"y\"", HelpFailure::kNoPages},
  };
  for (bool mouse : {false, true}) {
    if (mouse) {
      ASSERT_TRUE(ui::MouseInit(tk));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mouse ? " with a mouse" : ""));
      // The file of the case before has to go, or "missing" would find it on the second pass of
      // the mouse loop. Removing a file that is not there is no error.
      std::filesystem::remove(drive.path() + "/AIDE/B.HLP");
      if (!c.bytes.empty()) Put("AIDE/B.HLP", c.bytes);
      snaps.clear();
      // The banner is built up in steps, so it is read twice: at 200 ms row 13 is still empty, at
      // 1000 the boxed name and the second word are there. The key at 1100 closes it.
      Snap(200);   // FICHIER alone
      Snap(1000);  // all three
      Keys({"Space"}, 1100);
      Show("B.HLP", 1);
      ASSERT_EQ(snaps.size(), 2u);
      const auto fichier = ui::BlockLetters("FICHIER");
      const auto banner = ui::BlockLetters(BannerWord(c.failure));
      // The block letters are CP437 while the rows read from the screen are UTF-8, so the letters
      // are converted before the search.
      EXPECT_NE(Row(0, 8).find(pc::Cp437StringToUtf8(fichier[0])), std::string::npos);
      EXPECT_EQ(Row(0, 13), "│                                      │") << "the name after 350 ms";
      EXPECT_NE(Row(1, 13).find("│B.HLP│"), std::string::npos);
      for (int r = 0; r < 3; ++r) {
        EXPECT_NE(Row(1, 16 + r).find(pc::Cp437StringToUtf8(banner[size_t(r)])), std::string::npos);
      }
      EXPECT_EQ(Row(1, 21), mouse ? "└Frappez une touche | cliquez la souris┘"
                                  : "└────Pressez une touche quelconque─────┘");
    }
  }
  EXPECT_NE(BannerWord(HelpFailure::kMissing), BannerWord(HelpFailure::kTooLarge));
  EXPECT_NE(BannerWord(HelpFailure::kMissing), BannerWord(HelpFailure::kNoPages));
}

TEST_F(HelpViewerTest, TheHelpDirectoryFirstThenTheCurrentThenTheProgramOne) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string row7;
  };
  const std::string one = HelpImage(1);
  const std::string two = HelpImage(2);
  const std::string three = HelpImage(3);
  // Each copy has a different page count, so the count on row 7 tells which directory the file
  // came from: 1 for help, 2 for the current one, 3 for the program's.
  const Case cases[] = {
      {"all three", {{"AIDE/C.HLP", one}, {"C.HLP", two}, {"PROG/C.HLP", three}}, "1/1"},
      {"current and program", {{"C.HLP", two}, {"PROG/C.HLP", three}}, "1/2"},
      {"program only", {{"PROG/C.HLP", three}}, "1/3"},
      // A file too large for memory stops the search: the next directory is not looked at.
      {"too large first", {{"AIDE/C.HLP", std::string(70000, '#')}, {"C.HLP", two}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"AIDE/C.HLP", "C.HLP", "PROG/C.HLP"}) {
      std::filesystem::remove(drive.path() + "/" + name);
    }
    for (const auto& [name, bytes] : c.files) Put(name, bytes);
    snaps.clear();
    Snap(900);
    Keys({"Esc"}, 1000);
    Show("C.HLP", 1);
    // An empty row7 stands for a failure banner instead of a page; its block letters must show on
    // row 16.
    if (c.row7.empty()) {
      EXPECT_NE(Row(0, 16).find("█"), std::string::npos);
    } else {
      EXPECT_EQ(PageShown(0), c.row7 + "   ");
    }
  }
}

TEST_F(HelpViewerTest, TheScreenCursorAndMouseComeBack) {
  ASSERT_TRUE(ui::MouseInit(tk));
  // The screen, cursor and column limits are given distinct values first, so that merely resetting
  // them to defaults would not pass.
  ui::testing::FillScreen(tk);
  ui::GotoShifted(tk, 3, 24);
  ui::SetCursorSize(tk, 7);
  ui::SetColumnLimits(tk, 5, 9);
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  const ui::ScreenState state = ui::SaveScreenState(tk);
  Put("AIDE/A.HLP", HelpImage(2));
  Keys({"PgDn", "Esc"});
  // Set beforehand, and Esc is also the key that closes the viewer, so the flag can be false at
  // the end only if it was cleared on the way out.
  tk.flags.EscapePressed = true;
  Show("A.HLP", 1);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  const ui::ScreenState after = ui::SaveScreenState(tk);
  EXPECT_EQ(after.cursorColumn, state.cursorColumn);
  EXPECT_EQ(after.cursorRow, state.cursorRow);
  EXPECT_EQ(after.cursorStart, state.cursorStart);
  EXPECT_EQ(after.mouse.minColumn, 5);
  EXPECT_EQ(after.mouse.maxColumn, 9);
  EXPECT_FALSE(tk.flags.EscapePressed);
}

}  // namespace
}  // namespace help
