// The side panel and the mode panel: the colour rules, the page asked and shown, the panel drawn
// or its failure shown, and the mode panel's cells for each way of driving the line and width.
#include "help/panels.h"

#include <gtest/gtest.h>

#include "help/help_test_support.h"
#include "ui/screen.h"
#include "videotex/screen_cells.h"

namespace help {
namespace {

using testing::HelpModuleTest;

// Covers each branch of the colour choice, including a monochrome screen, which ignores the header
// even when its colours are equal.
TEST(SidePanelRules, ColoursAreMadeReadable) {
  struct Case {
    uint8_t background, text;
    bool colour;
    ui::ColourPair shown;
  };
  // The inputs give the background first, while a ColourPair gives the text first: {3, 3} becomes
  // text 4 on background 3. Background 15 needs its own rule, since 16 would not fit in the four
  // bits of a colour.
  const Case cases[] = {
      {1, 14, true, {14, 1}}, {0, 0, true, {15, 0}},    {15, 15, true, {1, 15}},
      {3, 3, true, {4, 3}},   {14, 14, true, {15, 14}}, {1, 14, false, {15, 0}},
      {5, 5, false, {15, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SidePanelColours({c.background, c.text, 1}, c.colour), c.shown)
        << int(c.background) << "/" << int(c.text) << (c.colour ? "" : " monochrome");
  }
}

TEST(SidePanelRules, PagesWrap) {
  // Each case is the page asked, the page count and the page shown. The last one has no pages: 0
  // is returned as it is, because the test for 0 comes before the comparison with the count.
  const std::tuple<int, int, int> cases[] = {{0, 3, 3}, {1, 3, 1},   {3, 3, 3},
                                             {4, 3, 1}, {255, 3, 1}, {0, 0, 0}};
  for (const auto& [page, count, shown] : cases) {
    EXPECT_EQ(SidePanelPageShown(page, count), shown) << page << " of " << count;
  }
}

// Pads to 38 cells, the window's width, so that the next line starts at column 42 again. A text
// longer than 38 would be cut by the resize.
std::string Line(std::string text) {
  text.resize(38, ' ');
  return text + "\r\n";
}

// Three pages whose lines say "page n ligne k", with a "#", a Ctrl-Z and the "&" that ends them.
std::string PanelFile(const std::string& header) {
  // The header reads background, text, page count: "#1#14#3" is colour 14 on 1 with three pages.
  // Each page then opens with its own "@n" line.
  std::string file = Line(header);
  for (int n = 1; n <= 3; ++n) {
    file += Line("@" + std::to_string(n));
    for (int k = 1; k <= 2; ++k)
      file += Line("page " + std::to_string(n) + " ligne " + std::to_string(k));
    // The words after "&" must not reach the screen, which shows that drawing stops there and does
    // not run on into the next page.
    file += Line("#\x1A&cache");
  }
  return file;
}

class SidePanelTest : public HelpModuleTest {
 protected:
  // VideoTex on 80 columns meets both conditions for the side panel, so the tests here start from
  // a screen on which it is drawn.
  SidePanelTest() { Screen(state::kVideoTex, 80); }
};

TEST_F(SidePanelTest, ThePageAskedWithItsColours) {
  Put("PROG/A_DROITE.HPV", PanelFile("#1#14#3"));
  struct Case {
    uint8_t asked, shown;
  };
  // Pages 1 and 2 are shown as asked; 0 wraps to the last page, 3, and 4 wraps to the first.
  const Case cases[] = {{1, 1}, {2, 2}, {0, 3}, {4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.asked));
    state.SidePanelPage = c.asked;
    help.DrawSidePanel();
    // The state must hold the page shown, not the page asked.
    EXPECT_EQ(state.SidePanelPage, c.shown);
    const std::string n = std::to_string(c.shown);
    // Cells 52 to 67 are 16: eight for "Page n° ", one digit, the title's six blanks and one cell
    // beyond it.
    EXPECT_EQ(Text(1, 52, 67), "Page n° " + n + "       ");
    // "page 1 ligne 1" takes 14 cells, and 24 blanks complete the 38.
    EXPECT_EQ(Text(2, 42, 79), "page " + n + " ligne 1" + std::string(24, ' '));
    EXPECT_EQ(Text(3, 42, 79), "page " + n + " ligne 2" + std::string(24, ' '));
    EXPECT_EQ(Text(4, 42, 79), std::string(38, ' ')) << "#, Ctrl-Z and what follows & not shown";
    // Background 1 in the high four bits and text 14 in the low four make 0x1E.
    EXPECT_EQ(Attr(42, 2), 0x1E);
    // The window's bottom right cell gets the colours although text never reaches it, because the
    // fill covers the whole window.
    EXPECT_EQ(Attr(79, 25), 0x1E);
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Text(row, 41, 41), "▌") << row;
  // The attribute equals the information background alone, since that colour is used as the text
  // and the cell's own background is black, 0.
  EXPECT_EQ(Attr(41, 1), toolkit.palette.InUse(ui::Panel::kInfo).background);
}

TEST_F(SidePanelTest, EqualColoursAndMonochrome) {
  Put("PROG/A_DROITE.HPV", PanelFile("#3#3#3"));
  help.DrawSidePanel();
  // Text 3 on background 3 is moved to text 4, which gives 0x34.
  EXPECT_EQ(Attr(42, 2), 0x34);
  toolkit.flags.ColourScreen = 'N';
  help.DrawSidePanel();
  // The same file on a monochrome screen gives text 15 on background 0.
  EXPECT_EQ(Attr(42, 2), 0x0F);
}

TEST_F(SidePanelTest, AFullPageStopsBeforeTheWindowsLastCells) {
  std::string file = Line("#0#7#1") + Line("@1");
  // Thirty full lines are more than the 24 rows of the window, and the changing letter tells which
  // line landed on which row.
  for (int k = 0; k < 30; ++k) file += Line(std::string(38, char('A' + k)));
  Put("PROG/A_DROITE.HPV", file);
  help.DrawSidePanel();
  EXPECT_EQ(Text(2, 42, 79), std::string(38, 'A'));
  // Rows 2 to 24 hold 23 lines, so row 24 shows the 23rd letter, W.
  EXPECT_EQ(Text(24, 42, 79), std::string(38, 'W'));
  // The 24th line stops after column 77: 36 letters, then blanks in columns 78 and 79 of the
  // window and in column 80 beyond it.
  EXPECT_EQ(Text(25, 42, 80), std::string(36, 'X') + "   ");
  EXPECT_EQ(ui::CellAt(toolkit, 1, 1) & 0xFF, 255) << "the screen did not scroll";
}

// Each failure must fill the whole window with the shade and put its cause in the title.
TEST_F(SidePanelTest, FailuresAndTheModes) {
  struct Case {
    const char* what;
    uint8_t mode;
    std::string file;   // put as A_DROITE.HPV
    std::string title;  // cells 52..66 of row 1
    bool filled;
  };
  // The second case puts only the HPV file, so the HPT file that TeleInfo40 asks for is missing.
  // The third file has 70000 bytes, above the 65536 of 64 KB, and is reported as a lack of memory.
  const Case cases[] = {
      {"missing", state::kVideoTex, "", "?A_DROITE.HPV? ", true},
      {"TeleInfo40 reads HPT", state::kTeleInfo40, PanelFile("#0#7#3"), "?A_DROITE.HPT? ", true},
      {"64 KB", state::kVideoTex, std::string(70000, ' '), "Mémoire saturée", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before would otherwise still be found.
    std::filesystem::remove(drive.path() + "/PROG/A_DROITE.HPV");
    if (!c.file.empty()) Put("PROG/A_DROITE.HPV", c.file);
    Screen(c.mode, 80);
    help.DrawSidePanel();
    // Cells 52 to 66 are 15, the length of "Mémoire saturée"; the other titles have 14 characters
    // and one blank.
    EXPECT_EQ(Text(1, 52, 66), c.title);
    std::string shaded;
    for (int i = 0; i < 38; ++i) shaded += "▒";
    EXPECT_EQ(Text(2, 42, 79), shaded);
    EXPECT_EQ(Text(25, 79, 79), "▒") << "the last cell included";
    // The failure pattern is grey, 7, on black, 0.
    EXPECT_EQ(Attr(79, 25), 0x07);
  }
}

TEST_F(SidePanelTest, NothingOnFortyColumnsNorBesideAWideMode) {
  Put("PROG/A_DROITE.HPV", PanelFile("#1#14#3"));
  // The first pair fails the width test; the other two have the width but a mode that is not one
  // of the 40-column ones.
  for (const auto& [mode, columns] :
       {std::pair{state::kVideoTex, 40}, {state::kMixte, 80}, {state::kTeleInfo80, 80}}) {
    Screen(mode, uint8_t(columns));
    // Row 2 is the window's first row, so any drawing of the panel would change it.
    const std::string before = Text(2, 1, columns);
    help.DrawSidePanel();
    EXPECT_EQ(Text(2, 1, columns), before) << int(mode);
  }
}

class ModePanelTest : public HelpModuleTest {};

// A row inside the frame: two blanks, the text, blanks up to the 34 cells.
std::string Inside(const std::string& utf8) {
  // Counts characters instead of bytes by skipping UTF-8 continuation bytes, those of the form
  // 10xxxxxx: "é" is two bytes but one cell. The text must fit in 32 cells, because the
  // subtraction is unsigned.
  size_t cells = 0;
  for (char c : utf8) cells += (uint8_t(c) & 0xC0) != 0x80;
  return "║  " + utf8 + std::string(32 - cells, ' ') + "║";
}

// Runs each layout through the help module and checks the frame, every inner row, the main
// attributes and the empty row below the box.
TEST_F(ModePanelTest, CellsForEachDriverAndWidth) {
  const std::string cable = "Cas-1:Minitel relié par Câble:";
  const std::string hayes = "Cas-2:Utilisation modem HAYES:";
  const std::string lit = "Allumez le Minitel;appelez le";
  const std::string server = "serveur;\"F5\" dès la porteuse.";
  const std::string switchOver = "Alt-F8 + P + Enter; puis";
  const std::string dial = "Alt-F6 + N + <N°> + Enter";
  const std::string keys = "F10:AIDE ░ Alt(> 3 secs.):MENU";
  // The heading is drawn two cells further right than the other texts, hence the two blanks.
  const std::string title = "  POUR ÉTABLIR LA CONNEXION...";
  struct Case {
    uint8_t modem, mode, columns;
    int left;
    std::vector<std::string> rows;  // rows 9..17
  };
  // The position of switchOver tells the drivers apart: after the Hayes case for Minitel control,
  // after the cable case for Hayes control. TeleInfo40 on 80 columns keeps left at 3, since its
  // terminal is only 40 columns wide.
  const Case cases[] = {
      {state::kMinitelControl,
       state::kVideoTex,
       40,
       3,
       {"────────── VidéoTex ──────────", title, cable, lit, server, hayes, switchOver, dial,
        keys}},
      {state::kHayesControl,
       state::kMixte,
       80,
       23,
       {"──────────── Mixte ───────────", title, cable, switchOver, lit, server, hayes, dial,
        keys}},
      {state::kMinitelControl,
       state::kTeleInfo80,
       80,
       23,
       {"───── TéléInformatique80 ─────", title, cable, lit, server, hayes, switchOver, dial,
        keys}},
      {state::kMinitelControl,
       state::kTeleInfo40,
       80,
       3,
       {"───── TéléInformatique40 ─────", title, cable, lit, server, hayes, switchOver, dial,
        keys}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.modem) + " mode " + std::to_string(c.mode));
    state.modemControl = c.modem;
    Screen(c.mode, c.columns);
    help.DrawModePanel();
    EXPECT_TRUE(state.ModePanelShown);
    EXPECT_EQ(Text(8, c.left, c.left + 35), "╔══════════════════════════════════╗");
    // The vector's first entry is row 9, just under the top edge on row 8.
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(Text(9 + int(i), c.left, c.left + 35), Inside(c.rows[i])) << "row " << 9 + i;
    }
    EXPECT_EQ(Text(18, c.left, c.left + 35), "╚══════════════════════════════════╝");
    const ui::ColourPair info = toolkit.palette.InUse(ui::Panel::kInfo);
    EXPECT_EQ(Attr(c.left + 3, 17), ui::Attribute(info.background, info.text)) << "inverted";
    EXPECT_EQ(Attr(c.left + 3, 11), ui::Attribute(15, info.background)) << "Cas-1 highlighted";
    // "Cas-1:" takes six cells from left + 3, so left + 9 is the first cell back in the ordinary
    // colours.
    EXPECT_EQ(Attr(c.left + 9, 11), ui::Attribute(info));
    // Only the low four bits, the text colour, are compared: the rule uses the error background as
    // its text colour.
    EXPECT_EQ(Attr(c.left + 3, 9) & 0x0F, toolkit.palette.errorBackground);
    EXPECT_EQ(Text(19, c.left, c.left + 35), std::string(36, ' ')) << "nothing below the frame";
  }
}

TEST_F(ModePanelTest, NoPanelWithoutADriverAndAWhiteF10WithAMouse) {
  state.modemControl = state::kNoModemControl;
  Screen(state::kVideoTex, 40);
  help.DrawModePanel();
  EXPECT_FALSE(state.ModePanelShown);
  // A cleared cell is character 255 with attribute 7; column 3 of row 8 would hold the frame's
  // corner.
  EXPECT_EQ(ui::CellAt(toolkit, 3, 8), 0x07FF) << "nothing drawn on the cleared screen";

  state.modemControl = state::kMinitelControl;
  const ui::ColourPair info = toolkit.palette.InUse(ui::Panel::kInfo);
  struct Case {
    uint8_t mode, columns;
    int left;
    bool white;
  };
  // The last case differs from the first only by its 80 columns, which make room for the side
  // panel and so keep F10 in the inverted colours.
  const Case cases[] = {{state::kVideoTex, 40, 3, true},
                        {state::kMixte, 80, 23, true},
                        {state::kVideoTex, 80, 3, false}};  // beside the side panel
  for (const Case& c : cases) {
    state.MousePresent = true;
    Screen(c.mode, c.columns);
    help.DrawModePanel();
    EXPECT_EQ(Attr(c.left + 3, 17), ui::Attribute(c.white ? 15 : info.background, info.text))
        << int(c.mode) << "/" << int(c.columns);
    // "F10:AIDE" covers left + 3 to left + 10; the next cell must keep the inverted colours, mouse
    // or not.
    EXPECT_EQ(Attr(c.left + 11, 17), ui::Attribute(info.background, info.text));
  }
}

}  // namespace
}  // namespace help

namespace help {
namespace {

// The emulation screen emptied for a new start: the mode panel, the cursor at the page's first
// row, hidden in VideoTex (its own cursor is drawn by the page), a low block elsewhere.
TEST_F(ModePanelTest, ResettingTheTerminalScreen) {
  struct Case {
    uint8_t mode, columns;
    uint8_t cursorStart;  // scan lines start..7; 31 hides it
  };
  const Case cases[] = {{state::kVideoTex, 40, 31},
                        {state::kMixte, 80, 5},
                        {state::kTeleInfo40, 40, 5},
                        {state::kTeleInfo80, 80, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Screen(c.mode, c.columns);
    // Old text, a displaced cursor and a false flag are set up first, so that the checks below
    // cannot pass unless the reset does its work.
    ui::PutText(toolkit, 1, 12, "reste de page");
    videotex::SetCursor(terminal, 20, 20);
    state.ModePanelShown = false;
    help.ResetTerminalScreen();
    EXPECT_TRUE(state.ModePanelShown);
    // Columns 1 and 2 lie left of the frame, which starts at 3 or 23, so the panel cannot be what
    // covered the old text.
    EXPECT_EQ(Text(12, 1, 2), "  ") << "the page is gone";
    const ui::CursorShape shape = ui::GetCursorShape(toolkit);
    EXPECT_EQ(shape.start, c.cursorStart);
    EXPECT_EQ(shape.end, c.cursorStart == 31 ? 0 : 7);
    EXPECT_EQ(videotex::GetCursor(terminal).column, 1);
    EXPECT_EQ(videotex::GetCursor(terminal).row, 2);
  }
}

}  // namespace
}  // namespace help
