/*
 * Drives the menus from outside: keys, clicks and snapshots are scheduled first, then a menu is
 * opened and runs until it closes, and the requests recorded by the fake peers are compared with
 * the expected ones. Most tests are tables of cases run in one fixture, so a setting made by one
 * case is still there for the next, and several tests check the sum of them after the loop. Unless
 * a test turns chainedMenus off, one action closes every menu, which is why most key lists need no
 * closing Esc. Screen rows count from the top border of the box, so item k shown is k rows below
 * it.
 */
#include "menus/menus_module.h"

#include <gtest/gtest.h>

#include "menus/colour_schemes.h"
#include "menus/menu_tables.h"
#include "menus/menus_test_support.h"
#include "menus/run_menu.h"
#include "ui/mouse.h"

namespace menus {
namespace {

using Calls = std::vector<std::string>;

class MenusModuleTest : public testing::MenusTest {
 protected:
  // Opens `menu` with the keys given, and gives the requests made.
  Calls Run(std::string_view menu, std::vector<std::string> keys) {
    // Requests from an earlier opening are dropped, so the result holds those of this one alone.
    peers.calls.clear();
    // Queued before the menu opens, because OpenMenu does not return until the menus have closed.
    Keys(std::move(keys));
    menus.OpenMenu(menu);
    return peers.calls;
  }
  // Clicks at the 40-column cells given, one every 400 ms, on menus that open at (1, 1).
  void Clicks(std::vector<std::pair<int, int>> cells) {
    uint32_t t = 400;
    for (auto [column, row] : cells) {
      ClickAt(t, column, row);
      t += 400;
    }
  }
  // Without Hayes control the modem item is hidden and OpenMenu refuses "MODEMS", so tests that
  // reach the modem menu call this first.
  void Hayes() { state.modemControl = state::kHayesControl; }
};

// --- Main menu ----------------------------------------------------------------------------------

TEST_F(MenusModuleTest, MainMenuByKeys) {
  // Makes the modem item visible, which gives the 16 rows the arrow case at the end of the table
  // counts on.
  Hayes();
  struct Case {
    std::vector<std::string> keys;
    Calls calls;
  };
  // Each list holds the keys for one opening. F5 then G sends F1, scan code 59 + 100 = 159. P then
  // Esc makes no request, since the palette menu only changes colours. In the last case PgDn goes
  // to row 16 and five Ups to row 11, the help.
  const Case cases[] = {
      {{"Alt-F1"}, {"ResetTerminalScreen"}},
      {{"F2"}, {"ToggleScreenWidth"}},
      {{"Alt-F3"}, {"NextMode"}},
      {{"F5", "G"}, {"EncodeKey 0 159"}},
      {{"Alt-F6", "R"}, {"ModemCommand 14"}},
      {{"n"}, {"OpenDirectory"}},
      {{"F7"}, {"ShowInformation"}},
      {{"Alt-F8"}, {"ConfigurationScreen"}},
      {{"F9"}, {"EditPrices"}},
      {{"O"}, {"EditMacros"}},
      {{"Alt-F10"}, {"ShowMainHelp"}},
      {{"p", "Esc"}, {}},
      {{"E"}, {"RunProgram"}},
      {{"a", "C"}, {"AdjustCaptureWindow"}},
      {{"Alt-S"}, {"OpenShell"}},
      {{"q"}, {"QuitPrompt"}},
      // By the arrows and Enter: the eleventh item.
      {{"PgDn", "Up", "Up", "Up", "Up", "Up", "Enter"}, {"ShowMainHelp"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run("MAIN", c.keys), c.calls) << c.keys.front();
}

// F4 has no row in the menu, so the key is the only way to the toggle; both of its forms are
// tried, one to switch the echo off and one to switch it on again.
TEST_F(MenusModuleTest, MainMenuF4TogglesTheLocalEcho) {
  state.localEcho = true;
  Run("MAIN", {"F4"});
  EXPECT_FALSE(state.localEcho);
  Run("MAIN", {"Alt-F4"});
  EXPECT_TRUE(state.localEcho);
}

TEST_F(MenusModuleTest, MainMenuByClicks) {
  // With the modem row shown as well, nothing is hidden and the row clicked is the record item +
  // 1.
  Hayes();
  UseMouse();
  // The box opens at (1, 1): item k of those shown is on row k + 1. A sub-menu opens once the
  // main menu has put the pointer back, so at (1, 1) too.
  struct Case {
    std::vector<std::pair<int, int>> cells;
    Calls calls;
  };
  // The second cell of a pair falls in the sub-menu. In {5, 6}, {7, 16} the first click takes item
  // 5, the modem menu, and the second its 15th row. That is record item 16, because the redial
  // item before it is hidden.
  const Case cases[] = {
      {{{5, 2}}, {"ResetTerminalScreen"}},
      {{{5, 3}}, {"ToggleScreenWidth"}},
      {{{5, 4}}, {"NextMode"}},
      {{{5, 5}, {7, 2}}, {"EncodeKey 0 159"}},
      {{{5, 6}, {7, 16}}, {"ModemCommand 14"}},  // no last number: 15 shown
      {{{5, 7}}, {"OpenDirectory"}},
      {{{5, 8}}, {"ShowInformation"}},
      {{{5, 9}}, {"ConfigurationScreen"}},
      {{{5, 10}}, {"EditPrices"}},
      {{{5, 11}}, {"EditMacros"}},
      {{{5, 12}}, {"ShowMainHelp"}},
      {{{5, 14}}, {"RunProgram"}},
      {{{5, 15}, {7, 6}}, {"AdjustCaptureWindow"}},
      {{{5, 16}}, {"OpenShell"}},
      {{{5, 17}}, {"QuitPrompt"}},
  };
  for (const Case& c : cases) {
    // The pointer goes back to the corner for every case: the box opens where it stands, and the
    // last click has moved it.
    PointerAt(1, 1);
    peers.calls.clear();
    Clicks(c.cells);
    menus.OpenMenu("MAIN");
    EXPECT_EQ(peers.calls, c.calls) << c.cells.front().second;
  }
}

// Enter answers with a row number, so these cases test the step from visible rows to record items.
// The modem item is hidden in all of them as well.
TEST_F(MenusModuleTest, HiddenItemsAndTheCorrectedNumbers) {
  struct Case {
    uint8_t mode;
    bool connected;
    int downs;  // Enter on the item after this many Down presses
    Calls calls;
  };
  // In TeleInfo-80, not connected, the rows are items 1, 3, 4, 6 and so on: one Down reaches 3,
  // the next mode, and three reach 6, the directory. In TeleInfo-40, connected, they are 2, 3, 4,
  // 6, 7, so four Downs reach the information screen.
  const Case cases[] = {
      {state::kVideoTex, false, 1, {"ToggleScreenWidth"}},
      {state::kTeleInfo80, false, 1, {"NextMode"}},  // "Mode40<-->Mode80 F2" hidden
      {state::kTeleInfo80, false, 3, {"OpenDirectory"}},
      {state::kMixte, false, 4, {"ShowInformation"}},
      {state::kVideoTex, true, 0, {"ToggleScreenWidth"}},  // "Vide l'écran" hidden
      {state::kTeleInfo40, true, 4, {"ShowInformation"}},
  };
  for (const Case& c : cases) {
    state.mode = c.mode;
    state.connected = c.connected;
    std::vector<std::string> keys(c.downs, "Down");
    keys.push_back("Enter");
    EXPECT_EQ(Run("MAIN", keys), c.calls) << int(c.mode) << " " << c.downs;
  }
}

TEST_F(MenusModuleTest, MainMenuAsDrawn) {
  struct Case {
    uint8_t mode;
    bool connected;
    bool hayes;
    char colour;
    std::vector<std::string> box;
  };
  // The two cases show opposite states. The first hides only the modem row and has 15 items; the
  // second hides the clear-screen and width rows but shows the modem, which leaves 14. Its palette
  // row, without colour, is drawn as a separator and keeps its place.
  const Case cases[] = {
      {state::kVideoTex,
       false,
       false,
       'O',
       {
           "╔═══════════════════╗",
           "║Vide l'écran Alt-F1║",
           "║Mode40<-->Mode80 F2║",
           "║Mode    MIXTE    F3║",
           "║Touches MINITEL  F5║",
           "║AnNuaire d'appel->N║",
           "║ Infos système   F7║",
           "║Config programme F8║",
           "║Définition prix  F9║",
           "║Macro-commandes ->O║",
           "║ Pages d'AIDE   F10║",
           "║Palette couleurs->P║",
           "║Editeur de texte->E║",
           "║  Applications  ->A║",
           "║ accès Système  ->S║",
           "║    Quitter     ->Q║",
           "╚════FinMenu≡Esc════╝",
       }},
      {state::kTeleInfo80,
       true,
       true,
       'N',
       {
           "╔═══════════════════╗",
           "║Mode  VidéoTex   F3║",
           "║Touches TERMINAL F5║",
           "║ Contrôle Modem  F6║",
           "║AnNuaire d'appel->N║",
           "║ Infos système   F7║",
           "║Config programme F8║",
           "║Définition prix  F9║",
           "║Macro-commandes ->O║",
           "║ Pages d'AIDE   F10║",
           "║───────────────────║",
           "║Editeur de texte->E║",
           "║  Applications  ->A║",
           "║ accès Système  ->S║",
           "║    Quitter     ->Q║",
           "╚════FinMenu≡Esc════╝",
       }},
  };
  for (const Case& c : cases) {
    state.mode = c.mode;
    state.connected = c.connected;
    state.modemControl = c.hayes ? state::kHayesControl : state::kMinitelControl;
    state.ColourScreen = c.colour;
    std::vector<std::string> box;
    // Scheduled before the menu opens, for a moment when the box is still up. The last row follows
    // from the expected text: 17 lines starting at row 7 end at row 23.
    SnapshotAt(250, &box, 7, 7 + static_cast<int>(c.box.size()) - 1, 12, 32);
    Run("MAIN", {"Esc"});
    EXPECT_EQ(box, c.box) << int(c.mode);
  }
}

TEST_F(MenusModuleTest, MainMenuNextModeTexts) {
  const std::pair<uint8_t, std::string> cases[] = {
      {state::kVideoTex, "║Mode    MIXTE    F3║"},
      {state::kMixte, "║Mode TéléInfo-40 F3║"},
      {state::kTeleInfo40, "║Mode TéléInfo-80 F3║"},
      {state::kTeleInfo80, "║Mode  VidéoTex   F3║"},
  };
  state.connected = true;  // the first row shown is the next mode, or after it in 40 columns
  for (const auto& [mode, text] : cases) {
    state.mode = mode;
    std::vector<std::string> rows;
    // Row 7 is the border. The width toggle takes row 8 in VideoTex and TeleInfo-40 and pushes the
    // next mode to row 9; in Mixte and TeleInfo-80 the next mode is itself on row 8.
    SnapshotAt(250, &rows, 8, 9, 12, 32);
    Run("MAIN", {"Esc"});
    ASSERT_EQ(rows.size(), 2u);
    // Either row may hold the text, since its place depends on the mode.
    EXPECT_TRUE(rows[0] == text || rows[1] == text) << int(mode);
  }
}

// --- Menu styles ---------------------------------------------------------------------------------

TEST_F(MenusModuleTest, ChainedMenusCloseAfterTheInformationScreen) {
  // F7 alone ends the call: the main menu did not open again (it would wait for ever).
  ui::testing::FillScreen(tk);
  // The filled screen is kept for comparison: equal cells at the end mean that the menu put back
  // everything it had covered.
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  EXPECT_EQ(Run("MAIN", {"F7"}), Calls{"ShowInformation"});
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
}

TEST_F(MenusModuleTest, PullDownMenusComeBackWithTheItemUsedSelected) {
  // With pull-down menus the main loop opens the menu again after the information screen, so an
  // Esc is needed to end it.
  menus.settings.chainedMenus = false;
  const uint8_t bar = ui::Attribute(BarColours(tk.palette.InUse(ui::Panel::kMenus), false));
  // Not connected, no Hayes modem: " Infos système   F7" is the sixth row shown, on row 13.
  uint8_t infoRow = 0;
  // Read after F7 has done its work and before Esc closes the menu. The box starts on row 7, and
  // the sixth row shown is 7 + 6 = 13.
  At(1000, [&] { infoRow = ui::testing::AttrAt(tk, Abs(13), 13); });
  Keys({"F7", "Esc"}, 300, 1200);
  peers.calls.clear();
  menus.OpenMenu("MAIN");
  EXPECT_EQ(peers.calls, Calls{"ShowInformation"});
  EXPECT_EQ(infoRow, bar);
}

TEST_F(MenusModuleTest, EscInTheModemMenu) {
  Hayes();
  // Pull-down: back in the main menu, which a second Esc closes.
  menus.settings.chainedMenus = false;
  // The first Esc makes Leave return false in the modem menu, so the main menu is drawn again and
  // can take F7.
  Run("MAIN", {"F6", "Esc", "F7", "Esc"});
  EXPECT_EQ(peers.calls, Calls{"ShowInformation"});
  // Chained: Esc closes both; F7 then reaches nobody.
  menus.settings.chainedMenus = true;
  // Queued for a time after both menus should have closed. If Esc had closed only the modem menu,
  // the main menu would take this key and record a request.
  Keys({"F7"}, 1200);
  EXPECT_EQ(Run("MAIN", {"F6", "Esc"}), Calls{});
  // Lets the time of the late F7 go by before the requests are checked again.
  machine.Delay(1500);
  EXPECT_TRUE(peers.calls.empty());
}

TEST_F(MenusModuleTest, PullDownMainMenuAfterItsScreensAndTheQuitPrompt) {
  menus.settings.chainedMenus = false;
  // The Esc that closes the palette menu leaves the main menu open; so does a quit prompt
  // answered no. One answered yes closes it.
  Keys({"P", "Esc", "Q", "F7", "Esc"}, 300, 400);
  peers.calls.clear();
  menus.OpenMenu("MAIN");
  EXPECT_EQ(peers.calls, (Calls{"QuitPrompt", "ShowInformation"}));
  // The fake prompt answered no until here. With yes, RunMainItem returns true and the menu closes
  // without an Esc, although the menus are still pull-down ones.
  peers.quitAnswer = true;
  EXPECT_EQ(Run("MAIN", {"Q"}), Calls{"QuitPrompt"});
}

TEST_F(MenusModuleTest, PanelColoursThroughTheChooser) {
  const ui::ColourPair before = tk.palette.configured[0];
  // "Panneaux d'infos": the chooser opens on the current pair; Right takes the next text colour.
  Keys({"Enter", "Right", "Enter"}, 300, 400);
  menus.OpenMenu("COULEUR");
  EXPECT_NE(tk.palette.configured[0], before);
  // ApplyPalette must have copied the accepted pair into the colours in use, not just left it in
  // the configuration.
  EXPECT_EQ(tk.palette.inUse[0], tk.palette.configured[0]);
  // Cancelled: nothing changes.
  const ui::ColourPair chosen = tk.palette.configured[1];
  // Down moves to the second panel, index 1. The Esc after Right leaves the chooser with a changed
  // but unaccepted colour, which must not stay in the palette.
  Keys({"Down", "Enter", "Right", "Esc", "Esc"}, 300, 400);
  menus.OpenMenu("COULEUR");
  EXPECT_EQ(tk.palette.configured[1], chosen);
}

TEST_F(MenusModuleTest, AByteWithPriorityClosesEveryLevel) {
  Hayes();
  bool byteWaiting = false;
  // The menus ask this hook while they wait. It refers to the local variable, so the change
  // scheduled below is seen in the middle of a menu.
  tk.options.serialByteWaiting = [&] { return byteWaiting; };
  state.MinitelPriority = true;
  // Tried in both styles because Leave must return true on an interruption even when chainedMenus
  // is false.
  for (bool chained : {true, false}) {
    menus.settings.chainedMenus = chained;
    // Must be off again before the second pass, or the menus would be interrupted before all three
    // levels are open.
    byteWaiting = false;
    ui::testing::FillScreen(tk);
    const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
    At(1200, [&] { byteWaiting = true; });
    EXPECT_EQ(Run("MAIN", {"F6", "H"}), Calls{}) << chained;  // main, MODEMS, HPETAT open
    EXPECT_TRUE(state.Interrupted);
    // Three boxes lay over one another; the original cells come back only if every level restored
    // its own part.
    EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  }
}

// --- Function keys -------------------------------------------------------------------------------

TEST_F(MenusModuleTest, FunctionKeyMenuSendsTheMinitelKeys) {
  struct Case {
    uint8_t mode;
    std::vector<std::string> keys;
    Calls calls;
  };
  // The letter S sends Suite, while Sommaire needs F2 or its row. U outside TeleInfo names the
  // hidden item 12 and ends the menu without a request. In TeleInfo-80, End and Enter twice take
  // the last row of each menu: the keypad, then digit 9, which is 194 + 8 = 202.
  const Case cases[] = {
      {state::kVideoTex, {"g"}, {"EncodeKey 0 159"}},
      {state::kVideoTex, {"F2"}, {"EncodeKey 0 160"}},  // Sommaire
      {state::kVideoTex, {"Down", "Enter"}, {"EncodeKey 0 160"}},
      {state::kVideoTex, {"R"}, {"EncodeKey 0 161"}},
      {state::kVideoTex, {"E"}, {"EncodeKey 13 0"}},
      {state::kVideoTex, {"C"}, {"EncodeKey 0 163"}},
      {state::kVideoTex, {"D"}, {"EncodeKey 0 164"}},
      {state::kVideoTex, {"F"}, {"EncodeKey 0 165"}},
      {state::kVideoTex, {"O"}, {"EncodeKey 8 0"}},
      {state::kVideoTex, {"A"}, {"EncodeKey 0 183"}},
      {state::kVideoTex, {"T"}, {"EncodeKey 0 115"}},
      {state::kVideoTex, {"S"}, {"EncodeKey 9 0"}},  // Suite
      {state::kVideoTex, {"U"}, {}},                 // no keypad outside TeleInfo
      {state::kTeleInfo40, {"U", "0"}, {"EncodeKey 0 203"}},
      {state::kTeleInfo80, {"U", "5"}, {"EncodeKey 0 198"}},
      {state::kTeleInfo80, {"End", "Enter", "End", "Enter"}, {"EncodeKey 0 202"}},
      {state::kTeleInfo80, {"U", "Esc"}, {}},
  };
  for (const Case& c : cases) {
    state.mode = c.mode;
    EXPECT_EQ(Run("TCHTEL", c.keys), c.calls) << c.keys.front();
  }
}

TEST_F(MenusModuleTest, FunctionKeyMenuByClicks) {
  UseMouse();
  // A TeleInfo mode shows item 12 as well, which the keypad clicks in the second half need.
  state.mode = state::kTeleInfo40;
  // The extended codes of items 1 to 11. The zeros at 4, 8 and 11 are not compared: these items
  // send a character instead, and the expression below gives their text.
  const uint8_t sent[] = {159, 160, 161, 0, 163, 164, 165, 0, 183, 115, 0};
  for (int item = 1; item <= 11; ++item) {
    PointerAt(1, 1);
    peers.calls.clear();
    Clicks({{5, item + 1}});
    menus.FunctionKeyMenu();
    const std::string expected = item == 4    ? "EncodeKey 13 0"
                                 : item == 8  ? "EncodeKey 8 0"
                                 : item == 11 ? "EncodeKey 9 0"
                                              : "EncodeKey 0 " + std::to_string(sent[item - 1]);
    EXPECT_EQ(peers.calls, Calls{expected}) << item;
  }
  // The keypad opens where the menu did: digit d on row d + 2.
  for (int digit = 0; digit <= 9; ++digit) {
    PointerAt(1, 1);
    peers.calls.clear();
    // Row 13 is item 12, the keypad; the second click lands in the box that opens in the same
    // place.
    Clicks({{5, 13}, {7, digit + 2}});
    menus.FunctionKeyMenu();
    // Digit 0 comes last in the series, at 203; digits 1 to 9 run from 194 to 202.
    const int ext = digit == 0 ? 203 : 194 + digit - 1;
    EXPECT_EQ(peers.calls, Calls{"EncodeKey 0 " + std::to_string(ext)}) << digit;
  }
}

// --- Modem
// ----------------------------------------------------------------------------------------

TEST_F(MenusModuleTest, ModemMenuByKeys) {
  Hayes();
  // A last number must be set, or the redial item would be hidden and B would do nothing.
  peers.modem.lastNumber.Assign("3615");
  peers.modem.escapeDefined = true;
  struct Case {
    std::vector<std::string> keys;
    Calls calls;
  };
  // The order matters, because the cases share one modem state. H then T sets the speaker to 6;
  // the next H opens on that setting, so Down and Enter give 7. S then 5 dials a service, 3615,
  // while N takes the digits typed.
  const Case cases[] = {
      {{"P"}, {"SelectModemDriver ask"}},
      {{"E", "Z", "Enter"}, {"ModemCommand 0 Z"}},
      {{"E", "Enter"}, {}},  // just "AT": nothing sent
      {{"I"}, {"ModemCommand 1"}},
      {{"H", "T"}, {"ModemCommand 6"}},
      {{"H", "Down", "Enter"}, {"ModemCommand 7"}},
      {{"V"}, {"ModemCommand 8"}},
      {{"M", "Down", "Enter"}, {}},
      {{"O", "Enter"}, {"ModemCommand 9"}},
      {{"D", "0", "Enter"}, {}},
      {{"S", "5"}, {"ModemCommand 12 3615"}},
      {{"N", "3", "6", "1", "1", "Enter"}, {"ModemCommand 12 3611"}},
      {{"B"}, {"ModemCommand 13"}},
      {{"C"}, {"ModemCommand 11"}},
      {{"R"}, {"ModemCommand 14"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run("MODEMS", c.keys), c.calls) << c.keys.front();
  // These checks collect what the cases without a request have left behind, such as the tone
  // dialling chosen under M and the prefix typed under D, along with the settings that went with a
  // command.
  EXPECT_FALSE(peers.modem.pulse);
  EXPECT_EQ(peers.modem.dialPrefix.view(), "0");
  EXPECT_TRUE(peers.modem.answerMode);
  EXPECT_EQ(peers.modem.speakerCommand, 7);
  EXPECT_EQ(peers.modem.level, '0');
}

TEST_F(MenusModuleTest, ModemMenuByClicks) {
  Hayes();
  UseMouse();
  peers.modem.lastNumber.Assign("3615");
  peers.modem.escapeDefined = true;
  // 16 items shown, the box at (1, 1): item k on row k + 1, and so in the sub-menus.
  struct Case {
    std::vector<std::pair<int, int>> cells;
    Calls calls;
  };
  // With the redial item visible, reset-type items sit one row lower than in the main menu test:
  // command 14 is on row 17 here and on row 16 there. In the service menu row k + 1 dials 361k, so
  // row 4 gives 3613.
  const Case cases[] = {
      {{{5, 2}}, {"SelectModemDriver ask"}},   {{{5, 4}}, {"ModemCommand 2"}},
      {{{5, 6}}, {"ModemCommand 1"}},          {{{5, 7}, {7, 2}}, {"ModemCommand 4"}},
      {{{5, 8}}, {"ModemCommand 8"}},          {{{5, 9}, {7, 3}}, {}},  // NUMROT: Multifréq.
      {{{5, 10}, {7, 2}}, {"ModemCommand 9"}}, {{{5, 13}, {7, 4}}, {"ModemCommand 12 3613"}},
      {{{5, 15}}, {"ModemCommand 13"}},        {{{5, 16}}, {"ModemCommand 11"}},
      {{{5, 17}}, {"ModemCommand 14"}},
  };
  for (const Case& c : cases) {
    PointerAt(1, 1);
    peers.calls.clear();
    Clicks(c.cells);
    menus.OpenMenu("MODEMS");
    EXPECT_EQ(peers.calls, c.calls) << c.cells.front().second;
  }
  EXPECT_FALSE(peers.modem.pulse);
}

// One item serves both directions: the command sent depends on the state before the key, and the
// flag changes with it.
TEST_F(MenusModuleTest, DebugModeOnSendsTwoOffSendsThree) {
  Hayes();
  EXPECT_EQ(Run("MODEMS", {"U"}), Calls{"ModemCommand 2"});
  EXPECT_TRUE(peers.modem.debug);
  std::vector<std::string> row;
  // Item 3 is on row 7 + 3 = 10. The picture is taken in the second opening before the key acts,
  // so it must still say ON. The angle brackets in the text mark the highlighted letter.
  SnapshotAt(250, &row, 10, 10, 12, 33);
  EXPECT_EQ(Run("MODEMS", {"U"}), Calls{"ModemCommand 3"});
  EXPECT_FALSE(peers.modem.debug);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], "║  Mode deb<U>g: ON  ║");
}

TEST_F(MenusModuleTest, ModemMenuShowsTheLevelAndTheRedialItem) {
  Hayes();
  // Set to a known digit so that the text of the level item can be compared.
  peers.modem.level = '2';
  std::vector<std::string> rows;
  // No last number: the redial item hidden, 15 rows from row 7.
  SnapshotAt(250, &rows, 7, 23, 12, 33);
  Run("MODEMS", {"Esc"});
  // 15 rows and two borders. The index in rows is the row number within the box: item 13 is at 13,
  // but item 15 is at 14 because item 14, the redial, is hidden.
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[7], "║ Ni<V>eau sonore: 2 ║");
  EXPECT_EQ(rows[13], "║  Appel du <N>°...  ║");
  EXPECT_EQ(rows[14], "║<C>onnexion-réponse ║");
  EXPECT_EQ(rows[16], "╚════FinMenu≡Esc═════╝");
  // B names the hidden redial item and starts nothing without a number; the Esc is there to close
  // a menu that stays open.
  EXPECT_EQ(Run("MODEMS", {"B", "Esc"}), Calls{});

  struct Case {
    std::string_view number, text;
  };
  // The text fills 18 columns on the screen, the two brackets not counted. "Bis " and 14 digits
  // use them all, so a number of 15 digits gives way to the general wording. A short number is
  // centred, 3615 with five blanks on each side.
  const Case cases[] = {
      {"3615", "     <B>is 3615     "},
      {"01234567890123", "<B>is 01234567890123"},
      {"012345678901234", "<B>is du dernier N\370 "},
  };
  for (const Case& c : cases) EXPECT_EQ(RedialItemText(c.number), c.text);
}

// The second choice of the O menu needs an escape prefix. Without one nothing is sent and
// dtrCommand stays true; the same keys succeed once escapeDefined is set.
TEST_F(MenusModuleTest, EscapeControlWithoutAPrefixIsRefused) {
  Hayes();
  peers.modem.escapeDefined = false;
  EXPECT_EQ(Run("MODEMS", {"O", "Down", "Enter"}), Calls{});
  EXPECT_TRUE(peers.modem.dtrCommand);
  peers.modem.escapeDefined = true;
  EXPECT_EQ(Run("MODEMS", {"O", "Down", "Enter"}), Calls{"ModemCommand 9"});
  EXPECT_FALSE(peers.modem.dtrCommand);
}

// The test for Hayes control stands in OpenMenu itself, so the menu cannot be opened by name
// either.
TEST_F(MenusModuleTest, ModemMenuOnlyWithAHayesModem) {
  EXPECT_EQ(Run("MODEMS", {"R"}), Calls{});
  Hayes();
  EXPECT_EQ(Run("MODEMS", {"R"}), Calls{"ModemCommand 14"});
}

// --- Colours
// --------------------------------------------------------------------------------------

TEST(ColourSchemes, EveryPairReadable) {
  for (const ColourScheme& scheme : kColourSchemes) {
    // A text-mode attribute has room for 16 text colours and 8 background colours; equal values
    // would make the text vanish.
    for (const ui::ColourPair pair : scheme) {
      EXPECT_LT(pair.text, 16);
      EXPECT_LT(pair.background, 8);
      EXPECT_NE(pair.text, pair.background);
    }
  }
  // The first is the configuration's defaults.
  for (int panel = 0; panel < ui::kPanelCount; ++panel) {
    // Keeps the first scheme equal to the panel defaults, so choosing it restores the colours of a
    // fresh configuration. A change to one table must be made in the other.
    EXPECT_EQ(kColourSchemes[0][panel], ui::kPanels[panel].defaults);
  }
}

TEST_F(MenusModuleTest, ColourMenuAppliesSchemesAndPalettes) {
  struct Case {
    int item;  // Enter after item - 1 Down presses (the separators are stepped over)
    uint8_t mode;
    Calls calls;
  };
  for (int scheme = 0; scheme < 6; ++scheme) {
    // Scheme 0 is item 7. From item 1, four Downs reach item 5 and the fifth steps over the
    // separator at 6, hence 5 + scheme.
    std::vector<std::string> keys(static_cast<size_t>(5 + scheme), "Down");
    keys.push_back("Enter");
    Run("COULEUR", keys);
    EXPECT_EQ(tk.palette.configured, kColourSchemes[scheme]) << scheme;
    EXPECT_EQ(tk.palette.inUse, kColourSchemes[scheme]) << scheme;
  }
  const Case cases[] = {
      {14, state::kVideoTex, {"SelectVideotexPalette 1", "RedrawPage"}},
      {18, state::kMixte, {"SelectVideotexPalette 5", "RedrawPage"}},
      {16, state::kTeleInfo40, {}},
  };
  for (const Case& c : cases) {
    state.mode = c.mode;
    // Both separators, 6 and 13, lie on the way, so item n takes n - 3 Downs: item 14 takes 11. In
    // TeleInfo-40 the choice is refused before either request is made.
    std::vector<std::string> keys(static_cast<size_t>(c.item - 3), "Down");
    keys.push_back("Enter");
    EXPECT_EQ(Run("COULEUR", keys), c.calls) << c.item;
  }
}

TEST_F(MenusModuleTest, ColourMenuRedrawsThePanelSeparator) {
  state.mode = state::kVideoTex;
  ASSERT_EQ(ui::ScreenWidth(tk), 80);
  // The column gets a different character first, so the test fails if the separator is left alone.
  for (int row = 1; row <= 25; ++row) ui::SetCellAt(tk, 41, row, 'x', 7);
  // The last item selects a Videotex palette. The page redraw is only recorded by the fake, so the
  // new characters come from the separator redraw.
  Run("COULEUR", {"End", "Enter"});
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ui::CellAt(tk, 41, row) & 0xFF, 221) << row;
}

TEST_F(MenusModuleTest, ColourMenuOnlyOnAColourScreen) {
  state.ColourScreen = 'N';
  const auto before = tk.palette.configured;
  // On an open menu these keys would apply the scheme of item 9 and change the palette; unchanged
  // colours show that OpenMenu refused it.
  Run("COULEUR", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
  EXPECT_EQ(tk.palette.configured, before);
}

// --- Applications --------------------------------------------------------------------------------

TEST_F(MenusModuleTest, ApplicationsMenuByKeys) {
  struct Case {
    uint8_t mode;
    std::vector<std::string> keys;
    Calls calls;
  };
  // Digits, letters and their Alt forms are mixed so that both kinds of key are tried. In the last
  // Mixte case End is on item 18 and three Ups pass 17 and 15 to reach 13, because 14 and 16 are
  // hidden there.
  const Case cases[] = {
      {state::kVideoTex, {"0"}, {"CaptureNamesDialog"}},
      {state::kMixte, {"Alt-0"}, {"CaptureNamesDialog ascii"}},
      {state::kVideoTex, {"O", "Down", "Enter"}, {}},
      {state::kVideoTex, {"F", "End", "Enter"}, {}},
      {state::kVideoTex, {"D", "4"}, {}},
      {state::kVideoTex, {"Alt-C"}, {"AdjustCaptureWindow"}},
      {state::kVideoTex, {"1"}, {"CaptureAsciiScreen 0"}},
      {state::kVideoTex, {"Alt-2"}, {"CaptureVtxPage 0"}},
      {state::kVideoTex, {"3"}, {"CaptureAddresses 0"}},
      {state::kVideoTex, {"5"}, {"StopContinuous 1"}},
      {state::kVideoTex, {"6"}, {"EmptyPageBuffer"}},
      {state::kVideoTex, {"7"}, {"StopContinuous 2"}},
      {state::kVideoTex, {"9"}, {"StopContinuous 3"}},
      {state::kVideoTex, {"R"}, {"ReplayVtx"}},
      {state::kVideoTex, {"M", "E"}, {"StartSending"}},
      {state::kVideoTex, {"V"}, {}},
      // Outside VideoTex the Videotex items are hidden and their keys do nothing.
      {state::kMixte, {"2", "3", "D", "Esc"}, {}},
      // Items shown in Mixte: 1 2 3 5 (6) 7 10 11 13 15 17 18: the fourth is "Ecran de Capture".
      {state::kMixte, {"Down", "Down", "Down", "Enter"}, {"AdjustCaptureWindow"}},
      {state::kMixte, {"End", "Up", "Up", "Up", "Enter"}, {"StopContinuous 2"}},
  };
  for (const Case& c : cases) {
    state.mode = c.mode;
    EXPECT_EQ(Run("APLICS", c.keys), c.calls) << c.keys.front();
  }
  // The cases with an empty request list changed settings instead, and those are checked here:
  // overwriting from O, line end 3 from F, address format 4 from D. Line end 2 for sending comes
  // from M then E, and the continuous capture from key 6.
  EXPECT_TRUE(peers.capture.overwrite);
  EXPECT_EQ(tk.flags.CaptureEol, 3);
  EXPECT_EQ(peers.capture.addressFormat, 4);
  EXPECT_EQ(peers.capture.sendLineEnd, 2);
  EXPECT_TRUE(state.ContinuousVtx);
}

TEST_F(MenusModuleTest, ContinuousCapturesAreSwitchedOnOnce) {
  Run("APLICS", {"4"});
  // The continuous address capture asks for the extension of its file first; a cancel leaves
  // it off and the extension as it was.
  peers.capture.addressExtension.Assign("ADR");
  EXPECT_EQ(Run("APLICS", {"8", "Esc"}), Calls{});
  EXPECT_FALSE(state.ContinuousAddresses);
  EXPECT_EQ(peers.capture.addressExtension.view(), "ADR");
  // Three Dels remove the old "ADR" before the new letters are typed. The lower-case input must be
  // stored in capitals, and the file names are derived once.
  EXPECT_EQ(Run("APLICS", {"Alt-8", "Del", "Del", "Del", "s", "o", "c", "Enter"}),
            Calls{"DeriveAddressFileNames"});
  EXPECT_TRUE(state.ContinuousAscii);
  EXPECT_TRUE(state.ContinuousAddresses);
  EXPECT_EQ(peers.capture.addressExtension.view(), "SOC");
  // Once on, the item asks nothing more.
  EXPECT_EQ(Run("APLICS", {"8"}), Calls{});
  state.mode = state::kMixte;
  // In Mixte this item is hidden and its Alt key must have no effect, so the Esc is needed to
  // leave the menu.
  Run("APLICS", {"Alt-6", "Esc"});
  EXPECT_FALSE(state.ContinuousVtx);
}

TEST_F(MenusModuleTest, ApplicationsMenuByClicks) {
  UseMouse();
  // 18 items shown at (1, 1): item k on row k + 1.
  struct Case {
    std::vector<std::pair<int, int>> cells;
    Calls calls;
  };
  // The requests with StopContinuous belong to the rows just below their starting items: row 12
  // stops capture 1, row 14 capture 2 and row 16 capture 3. Row 18 opens the sending menus, where
  // the second click takes the first choice.
  const Case cases[] = {
      {{{5, 2}}, {"CaptureNamesDialog"}},
      {{{5, 6}}, {"AdjustCaptureWindow"}},
      {{{5, 8}}, {"CaptureAsciiScreen 0"}},
      {{{5, 9}}, {"CaptureVtxPage 0"}},
      {{{5, 10}}, {"CaptureAddresses 0"}},
      {{{5, 12}}, {"StopContinuous 1"}},
      {{{5, 14}}, {"StopContinuous 2"}},
      {{{5, 16}}, {"StopContinuous 3"}},
      {{{5, 17}}, {"ReplayVtx"}},
      {{{5, 18}, {7, 2}}, {"StartSending"}},  // then Suite in MSGCTRL
  };
  for (const Case& c : cases) {
    PointerAt(1, 1);
    peers.calls.clear();
    Clicks(c.cells);
    menus.OpenMenu("APLICS");
    EXPECT_EQ(peers.calls, c.calls) << c.cells.front().second;
  }
  // The last case took the first row of the line-end menu, so the value is 1.
  EXPECT_EQ(peers.capture.sendLineEnd, 1);
}

TEST_F(MenusModuleTest, ApplicationsSettingsByClicks) {
  UseMouse();
  // Sub-menus open where the applications menu did: their item k on row k + 1 too.
  PointerAt(1, 1);
  // The same cell twice: the first click opens the sub-menu at item 2, and the second takes item 2
  // of the box that now covers it.
  Clicks({{5, 3}, {5, 3}});  // "MOde sauvegarde", " Ecrase"
  menus.OpenMenu("APLICS");
  EXPECT_TRUE(peers.capture.overwrite);
  PointerAt(1, 1);
  Clicks({{5, 4}, {5, 3}});  // "Fin ligne ASCII", " Rc seul"
  menus.OpenMenu("APLICS");
  EXPECT_EQ(tk.flags.CaptureEol, 2);
  PointerAt(1, 1);
  // The format menu starts with the extension, so its third row is format 2.
  Clicks({{5, 5}, {5, 4}});  // "Format mémo aDres.", "format "VIRGULE""
  menus.OpenMenu("APLICS");
  EXPECT_EQ(peers.capture.addressFormat, 2);
  PointerAt(1, 1);
  Clicks({{5, 11}});  // "Activ. sauve ASC"
  menus.OpenMenu("APLICS");
  EXPECT_TRUE(state.ContinuousAscii);
  PointerAt(1, 1);
  Clicks({{5, 15}});  // "Activ. mémo adres", then the extension kept
  // The click opens the extension prompt first; Enter comes later and accepts the extension
  // already there.
  Keys({"Enter"}, 1200);
  menus.OpenMenu("APLICS");
  EXPECT_TRUE(state.ContinuousAddresses);
  PointerAt(1, 1);
  Clicks({{5, 13}});  // "Activ. sauve VTX"
  // Cleared after the click is queued but before the menu runs, so the list below holds this
  // opening only.
  peers.calls.clear();
  menus.OpenMenu("APLICS");
  EXPECT_EQ(peers.calls, Calls{"EmptyPageBuffer"});
  PointerAt(1, 1);
  Clicks({{5, 19}});  // "Vider buf. d'ems.": nothing waits, the notice only
  peers.calls.clear();
  menus.OpenMenu("APLICS");
  EXPECT_EQ(peers.calls, Calls{});
}

TEST_F(MenusModuleTest, ColourMenuByClicks) {
  UseMouse();
  for (int scheme = 0; scheme < 6; ++scheme) {
    PointerAt(1, 1);
    // Scheme 0 is item 7 and so on row 8; the separator above it takes a row of its own.
    Clicks({{5, 8 + scheme}});
    menus.OpenMenu("COULEUR");
    EXPECT_EQ(tk.palette.configured, kColourSchemes[scheme]) << scheme;
  }
  for (int palette = 1; palette <= 5; ++palette) {
    PointerAt(1, 1);
    // Palette 1 is item 14 on row 15, since a second separator lies between the schemes and the
    // palettes.
    Clicks({{5, 14 + palette}});
    peers.calls.clear();
    menus.OpenMenu("COULEUR");
    EXPECT_EQ(peers.calls,
              (Calls{"SelectVideotexPalette " + std::to_string(palette), "RedrawPage"}));
  }
  // A separator takes no click: the menu stays as it was (no colour chooser over it), and Esc
  // closes it.
  PointerAt(1, 1);
  Clicks({{5, 7}});
  std::vector<std::string> rows;
  // Taken after the click and before Esc. A colour chooser opened by mistake would cover this
  // first row.
  SnapshotAt(1000, &rows, 2, 2, 1, 18);
  Keys({"Esc"}, 1200);
  peers.calls.clear();
  menus.OpenMenu("COULEUR");
  EXPECT_EQ(peers.calls, Calls{});
  EXPECT_EQ(rows, std::vector<std::string>{"║Panneaux d'infos║"});
}

TEST_F(MenusModuleTest, OptionMenusMarkTheCurrentSetting) {
  Hayes();
  peers.modem.speakerCommand = 6;  // always
  peers.capture.overwrite = true;
  tk.flags.CaptureEol = 3;
  peers.capture.addressFormat = 2;
  peers.capture.addressExtension.Assign("ADR");
  struct Case {
    std::string menu;
    std::vector<std::string> keys;  // the keys that open the option menu
    int firstRow, lastRow, lastColumn;
    std::vector<std::string> box;
  };
  // The star must stand on the row of the value set above: command 6 is the third speaker choice,
  // line end 3 the third row and format 2 the second format. In "FORMAT" the extension comes
  // before the formats, so the stored "ADR" shows on row 8 and the star on row 10.
  const Case cases[] = {
      {"MODEMS",
       {"H"},
       8,
       11,
       27,
       {"║  <J>amais    ║", "║ au <D>ébut   ║", "║ <T>oujours  *║", "║au <R>outage  ║"}},
      {"APLICS", {"O"}, 8, 9, 24, {"║ Ajoute    ║", "║ Ecrase   *║"}},
      {"APLICS", {"F"}, 8, 10, 24, {"║ Rc et Lf  ║", "║ Rc seul   ║", "║ Lf seul  *║"}},
      {"FORMAT",
       {},
       8,
       12,
       32,
       {"║Extension: ADR... E║", "║format \"RC_LF\"    1║", "║format \"VIRGULE\" *2║",
        "║format \"BLANC\"    3║", "║format \"ASCII\"    4║"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    // "FORMAT" opens directly and can be read at 200 ms; the other menus need a key first to open
    // the option box, so they are read later.
    SnapshotAt(c.keys.empty() ? 200 : 500, &rows, c.firstRow, c.lastRow, 12, c.lastColumn);
    std::vector<std::string> keys = c.keys;
    keys.push_back("Esc");  // chained menus: closes every level
    Run(c.menu, keys);
    EXPECT_EQ(rows, c.box) << c.menu << " " << (c.keys.empty() ? "" : c.keys[0]);
  }
}

TEST_F(MenusModuleTest, SendingMenuStopsOrStartsAgain) {
  // With a message already being sent, M leads to the choice between stopping and starting again;
  // otherwise it starts the sending at once.
  state.messageSending = true;
  EXPECT_EQ(Run("APLICS", {"M", "A"}), (Calls{"StopSending"}));
  EXPECT_FALSE(state.messageSending);
  state.messageSending = true;
  // Starting again has to stop the running message first, so the order of the two requests is part
  // of the test.
  EXPECT_EQ(Run("SENDMSG", {"E", "N"}), (Calls{"StopSending", "StartSending"}));
  EXPECT_EQ(peers.capture.sendLineEnd, 3);
  // A cancelled choice turns the sending off again.
  state.messageSending = false;
  // The sending starts before the line end is asked for. Esc at that question only clears the
  // flag, and no StopSending request is made.
  EXPECT_EQ(Run("APLICS", {"M", "Esc"}), Calls{"StartSending"});
  EXPECT_FALSE(state.messageSending);
}

TEST_F(MenusModuleTest, FormatMenuExtensionAndFormats) {
  struct Case {
    std::string_view typed, extension;
  };
  // Characters other than letters are dropped before padding: "a1b" keeps two letters and gets one
  // blank, "x.yz" keeps exactly three, and nothing typed gives three blanks.
  const Case cases[] = {{"adr", "ADR"}, {"a1b", "AB "}, {"", "   "}, {"x.yz", "XYZ"}};
  for (const Case& c : cases) EXPECT_EQ(AddressExtension(c.typed), c.extension);

  EXPECT_EQ(Run("FORMAT", {"E", "a", "1", "b", "Enter"}), Calls{"DeriveAddressFileNames"});
  // The blank that pads the extension is stored with it, so the field keeps its three characters.
  EXPECT_EQ(peers.capture.addressExtension.view(), "AB ");
  Run("FORMAT", {"4"});
  EXPECT_EQ(peers.capture.addressFormat, 4);
  state.mode = state::kMixte;
  EXPECT_EQ(Run("FORMAT", {"E"}), Calls{});  // VideoTex only: no menu, the key stays unread
}

}  // namespace
}  // namespace menus
