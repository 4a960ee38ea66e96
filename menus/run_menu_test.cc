/*
 * Checks placement, bar colours, help names and row moves as plain functions over tables, then
 * runs whole menus on the MenusTest fixture. RunMenu does not return until something ends it, so
 * keys, clicks and timed actions are set up before Open is called. Actions given to At look at the
 * screen or change state while the menu is open; the result, the restored screen and helpShown are
 * examined afterwards.
 */
#include "menus/run_menu.h"

#include <gtest/gtest.h>

#include "menus/menu_tables.h"
#include "menus/menus_test_support.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace menus {
namespace {

using testing::MenusTest;

TEST(MenuPlacement, PulledBackToTheScreen) {
  struct Case {
    int width, count;
    bool mouse;
    int column, row;
    MenuPlace expected;
  };
  // In the first case 35 + 19 passes 38, so left becomes 38 - 19 = 19. The last one shows that the
  // fixed place is pulled back too: 7 + 18 passes 24, so top becomes 6.
  const Case cases[] = {
      {19, 16, true, 35, 3, {19, 3}},    // left + width <= 38
      {19, 16, true, 5, 20, {5, 8}},     // top + count <= 24
      {19, 16, false, 35, 20, {12, 7}},  // no mouse: the fixed place
      {15, 11, true, 1, 1, {1, 1}},     {20, 18, false, 0, 0, {12, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceMenu(c.width, c.count, c.mouse, c.column, c.row), c.expected)
        << c.width << "x" << c.count << " at " << c.column << "," << c.row;
  }
}

TEST(MenuBar, InverseColoursAndTheVanishingCase) {
  struct Case {
    ui::ColourPair menu;
    bool mouse;
    ui::ColourPair bar;
  };
  // A background keeps three bits, so text 14 gives background 6. For the same reason text 9 on
  // background 1 collides, as 9 & 7 is 1.
  const Case cases[] = {
      {{3, 1}, false, {1, 3}},   {{14, 0}, true, {0, 6}},
      {{9, 1}, true, {0x81, 1}},  // blue on blue: blinks with a mouse
      {{9, 1}, false, {1, 2}},    // without one, the next background
      {{15, 7}, false, {7, 0}},   // white on grey: 7 on 7 wraps to black
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarColours(c.menu, c.mouse), c.bar)
        << int(c.menu.text) << "/" << int(c.menu.background);
  }
}

TEST(MenuHelpFiles, EightThreeNames) {
  struct Case {
    std::string_view menu, suffix, file;
  };
  // "COULEUR" has seven letters: it stays whole before "9" but loses its R before "10", where only
  // six places are left.
  const Case cases[] = {
      {"MAIN", "3", "MAIN3.HLP"},        {"COULEUR", "9", "COULEUR9.HLP"},
      {"COULEUR", "10", "COULEU10.HLP"}, {"COULEUR", "18", "COULEU18.HLP"},
      {"MSGCTRL", "2", "MSGCTRL2.HLP"},  {"APLICS", "18", "APLICS18.HLP"},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemHelpFile(c.menu, c.suffix), c.file);
}

TEST(MenuMoves, SeparatorsSkippedAndTheEscButtonInTheRound) {
  // Four rows, the second a separator; the "Esc" button is row 5.
  const bool selectable[] = {true, false, true, true};
  EXPECT_EQ(NextSelectable(selectable, 4, 1), 3);
  EXPECT_EQ(NextSelectable(selectable, 4, 4), 5);
  EXPECT_EQ(NextSelectable(selectable, 4, 5), 1);
  EXPECT_EQ(PreviousSelectable(selectable, 4, 3), 1);
  // Upwards the round leaves out the button: row 1 goes to row 4, not to 5.
  EXPECT_EQ(PreviousSelectable(selectable, 4, 1), 4);
  EXPECT_EQ(PreviousSelectable(selectable, 4, 5), 4);
  // Separators at both ends, so neither search may simply return the first or the last row.
  const bool lastIsLine[] = {false, true, true, false};
  EXPECT_EQ(FirstSelectable(lastIsLine, 4), 2);
  EXPECT_EQ(LastSelectable(lastIsLine, 4), 3);
}

class RunMenuTest : public MenusTest {
 protected:
  uint8_t Open(const MenuRecord& record, std::string_view name = "", int initial = 1,
               bool abort = false) {
    // The session refers to state.connected instead of copying it, so a change made by a timed
    // action reaches the running menu.
    MenuSession session{tk, state.connected, {}, {}, {}};
    session.menuName.Assign(name);
    // The callbacks only note the file name and return at once, so the menu goes on with the next
    // key.
    session.showItemHelp = [this](std::string_view file) { helpShown.emplace_back(file); };
    session.showMainHelp = [this] { helpShown.emplace_back("QUILMAR.HLP"); };
    return RunMenu(session, record, initial, abort);
  }
  // Grows over all the Open calls of one test; clear it before checking that nothing more was
  // shown.
  std::vector<std::string> helpShown;
};

TEST_F(RunMenuTest, DrawsTheBoxAndRestoresEverything) {
  ui::testing::FillScreen(tk);
  // A shape set beforehand, since the menu changes the cursor and must bring this one back.
  ui::SetCursorShape(tk, 6, 7);
  ui::GotoShifted(tk, 3, 4);
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  std::vector<std::string> box;
  // Rows 7 to 11 and columns 12 to 26, while the box covers 7 to 10 and 12 to 24. That is why five
  // lines come back and only the start of each is compared.
  SnapshotAt(250, &box, 7, 11, 12, 26);
  Keys({"Esc"});
  EXPECT_EQ(Open(kSaveModeMenu), 0);
  // RunMenu does not set this flag itself. It tells Esc from the other endings that also return 0.
  EXPECT_TRUE(state.EscapePressed);
  const std::vector<std::string> expected = {
      "╔═══════════╗",
      "║ Ajoute    ║",
      "║ Ecrase    ║",
      "╚FinMenu≡Esc╝",
  };
  ASSERT_EQ(box.size(), 5u);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(box[i].substr(0, expected[i].size()), expected[i]) << i;
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  const ui::CursorShape shape = ui::GetCursorShape(tk);
  EXPECT_EQ(shape.start, 6);
  EXPECT_EQ(shape.end, 7);
}

TEST_F(RunMenuTest, TheBarOnTheFirstItemInInverseColours) {
  const ui::ColourPair menu = tk.palette.InUse(ui::Panel::kMenus);
  uint8_t barAttr = 0, otherAttr = 0;
  At(250, [&] {
    // Column 13 is the first one inside the frame; row 8 holds the selected item and row 9 the
    // other.
    barAttr = ui::testing::AttrAt(tk, 13, 8);
    otherAttr = ui::testing::AttrAt(tk, 13, 9);
  });
  Keys({"Esc"});
  Open(kSaveModeMenu);
  EXPECT_EQ(barAttr, ui::Attribute(BarColours(menu, false)));
  EXPECT_EQ(otherAttr, ui::Attribute(menu));
}

TEST_F(RunMenuTest, MouseAtColumn35OpensA19WideMenuAtColumn19) {
  UseMouse();
  PointerAt(35, 3);
  std::vector<std::string> rows;
  // With left at 19 and a width of 19 the right border falls on column 39, so this line is exactly
  // the top border.
  SnapshotAt(250, &rows, 3, 3, 19, 39);
  Keys({"Esc"});
  Open(kFormatMenu, "FORMAT");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "╔═══════════════════╗");

  // The pointer is back where it was, free again.
  EXPECT_EQ(ui::MouseColumn(tk), 35);
  EXPECT_EQ(ui::MouseRow(tk), 3);
  // The menu had narrowed the range to the inside of the box; 40 shows that it was opened again.
  EXPECT_EQ(tk.mouse.MouseMaxColumn, 40);
}

TEST_F(RunMenuTest, DownFromTheLastItemGoesToTheEscButtonThenRound) {
  UseMouse();
  PointerAt(1, 1);
  // The box: frame rows 1..4, items on rows 2 and 3, the bottom border on row 4 with "Esc" at
  // its end (columns 10..12).
  const ui::ColourPair menu = tk.palette.InUse(ui::Panel::kMenus);
  const uint8_t bar = ui::Attribute(BarColours(menu, true));
  uint8_t onEsc = 0, onFirst = 0;
  At(1000, [&] { onEsc = ui::testing::AttrAt(tk, Abs(10), 4); });
  At(1300, [&] { onFirst = ui::testing::AttrAt(tk, Abs(2), 2); });
  // Two items: the second Down reaches the button before the look at 1000, and the third returns
  // to item 1 before the look at 1300.
  Keys({"Down", "Down", "Down", "Enter"}, 400);
  EXPECT_EQ(Open(kSaveModeMenu), 1);
  EXPECT_EQ(onEsc, bar);
  EXPECT_EQ(onFirst, bar);
}

TEST_F(RunMenuTest, EnterOnTheEscButtonAndAClickOnItLeaveAsEsc) {
  UseMouse();
  PointerAt(1, 1);
  // End goes to item 2 and Down to row 3, the button, where Enter gives 0.
  Keys({"End", "Down", "Enter"});
  EXPECT_EQ(Open(kSaveModeMenu), 0);
  // The first menu put the pointer back at 1,1, so this one opens at the same place and its bottom
  // border is again row 4.
  ClickAt(400, 10, 4);
  EXPECT_EQ(Open(kSaveModeMenu), 0);
}

TEST_F(RunMenuTest, AClickChoosesTheRowUnderThePointer) {
  UseMouse();
  PointerAt(1, 1);
  // The box top is row 1, so a click on row 4 is item 4 - 1 = 3.
  ClickAt(400, 5, 4);  // "Lf seul", the third row of the box at 1,1
  EXPECT_EQ(Open(kLineEndMenu), 3);
}

TEST_F(RunMenuTest, KeysMoveAndReturn) {
  struct Case {
    std::vector<std::string> keys;
    int initial;
    uint8_t expected;
  };
  // The menu has three items. From 2, Right and two Lefts pass through 3 and 2 to 1. Tab leaves
  // the bar where it is, so the Enter after it still gives 2. Alt-F5 is an extended key without a
  // meaning here, so its code ends the menu.
  const Case cases[] = {
      {{"Enter"}, 1, 1},
      {{"Enter"}, 3, 3},
      {{"Enter"}, 9, 1},  // out of range: the first
      {{"End", "Enter"}, 1, 3},
      {{"PgDn", "Home", "Enter"}, 1, 1},
      {{"Up", "Enter"}, 1, 3},  // wraps to the last
      {{"Right", "Left", "Left", "Enter"}, 2, 1},
      {{"x"}, 1, 'X'},  // letters come back upper-cased
      {{"Alt-F5"}, 1, 208},
      {{"Tab", "Enter"}, 2, 2},  // control characters are ignored
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(Open(kLineEndMenu, "ENDLIN", c.initial), c.expected) << c.keys.front();
  }
}

TEST_F(RunMenuTest, FirstSelectionStepsOverASeparator) {
  Keys({"Enter"});
  // Row 6 is a separator and yet has a number, so the item after it is returned as 7.
  EXPECT_EQ(Open(kColourMenu, "COULEUR", 6), 7);
}

TEST_F(RunMenuTest, HelpKeysStayInTheMenu) {
  // F1 comes on row 3, hence "MAIN3.HLP". Only the final Esc ends the menu, which shows that both
  // help keys return to the loop.
  Keys({"Down", "Down", "F1", "F10", "Esc"});
  EXPECT_EQ(Open(kMainMenu, "MAIN"), 0);
  EXPECT_EQ(helpShown, (std::vector<std::string>{"MAIN3.HLP", "QUILMAR.HLP"}));
  // Without a name F1 shows nothing, and on the "Esc" button neither.
  helpShown.clear();
  Keys({"F1", "Enter"});
  EXPECT_EQ(Open(kKeypadMenu, ""), 1);
  UseMouse();
  // End and Down put the selection on the button, which has no item and so no help file, although
  // the menu has a name.
  Keys({"End", "Down", "F1", "Esc"});
  Open(kSaveModeMenu, "SAVMOD");
  EXPECT_TRUE(helpShown.empty());
}

TEST_F(RunMenuTest, GivesUpOnAByteWithPriorityOnQuitAndConnectionChange) {
  bool byteWaiting = false;
  // The lambda refers to the local variable, so the timed action below can make a byte arrive
  // during the menu.
  tk.options.serialByteWaiting = [&] { return byteWaiting; };
  // A byte already waiting: the menu does not open.
  byteWaiting = true;
  state.MinitelPriority = true;
  ui::testing::FillScreen(tk);
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  EXPECT_EQ(Open(kMainMenu), 0);
  EXPECT_TRUE(state.Interrupted);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  // One arriving while it is open.
  byteWaiting = false;
  At(500, [&] { byteWaiting = true; });
  EXPECT_EQ(Open(kMainMenu), 0);
  // Not left over from the first call: RunMenu clears the flag before its loop, so this one was
  // set anew.
  EXPECT_TRUE(state.Interrupted);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  // Without priority the byte waits.
  state.MinitelPriority = false;
  // The byte is still waiting here. Enter comes after it and is nevertheless the key that decides.
  Keys({"Enter"}, 800);
  EXPECT_EQ(Open(kMainMenu), 1);
  // The connection changing, when the caller asks for it.
  At(500, [&] { state.connected = true; });
  // No key is queued, so the change of connection alone ends the menu.
  EXPECT_EQ(Open(kMainMenu, "MAIN", 1, true), 0);
  At(500, [&] { state.connected = false; });
  Keys({"Enter"}, 800);
  // The same kind of change, now from connected to not, is ignored without the request and Enter
  // chooses item 1.
  EXPECT_EQ(Open(kMainMenu, "MAIN", 1, false), 1);
  // Alt-X.
  Keys({"Alt-X"});
  // The quit request wins over the key code, which would otherwise be returned as for Alt-F5.
  EXPECT_EQ(Open(kMainMenu), 0);
  EXPECT_TRUE(state.QuitRequested);
}

TEST_F(RunMenuTest, AnEmptyMenuReturnsAtOnce) {
  // No key is queued: the call must return before it waits for one.
  EXPECT_EQ(Open(MenuRecord{}), 0);
}

TEST_F(RunMenuTest, ExplodingFramesEndAsTheSameBox) {
  state.ExplodingFrames = true;
  std::vector<std::string> box;
  // Taken at 900, shortly before the Esc at 1000, and cut exactly to the box, so whole lines are
  // compared.
  SnapshotAt(900, &box, 7, 10, 12, 24);
  Keys({"Esc"}, 1000);
  Open(kSaveModeMenu);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(box[0], "╔═══════════╗");
  EXPECT_EQ(box[3], "╚FinMenu≡Esc╝");
}

}  // namespace
}  // namespace menus
