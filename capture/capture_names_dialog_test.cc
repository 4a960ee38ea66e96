// The capture names dialog as the user sees it: its drawing, the rows its keys and clicks reach
// (only the ASCII ones outside VideoTex mode), the defaults it puts back, and a name edited.
#include "capture/capture_names_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_test_rig.h"
#include "ui/palette.h"

namespace capture {
namespace {

// Runs the dialog against scripted input on the machine's virtual clock and judges it by what it
// shows and what it leaves in the settings. Keys, clicks and screen snapshots are scheduled first;
// only then is the dialog called, and it returns once the script has closed it. Run does this for
// key-only tests and adds the closing Esc itself, while the click tests schedule their own times
// and close with a click on "Escape". Each test starts from the default names in C:\, and Custom
// swaps in names that differ from the defaults. The last test calls the row functions directly,
// without a screen.
class NamesDialogTest : public testing::CaptureRig {
 protected:
  NamesDialogTest() {
    module.captureDirectory = "C:\\";
    SetDefaultCaptureName(module.settings, 10, module.captureDirectory);
  }
  // The dialog run with `keys`, its rows 4..16 taken just before the last key.
  std::vector<std::string> Run(std::vector<std::string> keys, bool asciiOnly = false) {
    std::vector<std::string> shown;
    // The time is worked out before Esc joins the list, so it counts the caller's keys alone: two
    // keys put the snapshot at 250 ms. It writes through a pointer to a local, so it has to fire
    // before Run returns.
    RowsAt(100 * uint32_t(keys.size()) + 50, 4, 16, &shown);
    keys.push_back("Esc");
    Keys(keys);
    module.CaptureNamesDialog(asciiOnly);
    return shown;
  }
  // The name row the pointer marks, -1 when none.
  static int Marked(const std::vector<std::string>& rows) {
    // rows[0] is screen row 4, the top border, and separators lie between the names, so name row 5
    // is rows[11], screen row 15. The full snapshot of rows 4..16 is needed.
    for (size_t row = 0; row < 6; ++row) {
      if (rows[1 + 2 * row].starts_with("║»")) return int(row);
    }
    return -1;
  }
  // No name here equals its default, so a row that was reset can be told from one left alone. The
  // saved names are set too, because the tests also compare them.
  void Custom() {
    module.settings.names = {"C:\\A.ASC", "C:\\B.VTX", "C:\\C.ADR",
                             "C:\\D.ASC", "C:\\E.VTX", "C:\\F.ADR"};
    module.settings.savedNames = module.settings.names;
  }
};

TEST_F(NamesDialogTest, IsDrawnWithItsSixRowsAndPutsTheScreenBack) {
  // Every cell gets a known character, so a cell the dialog fails to put back shows up in the
  // comparison after it closes.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      videotex::WriteCellAt(terminal, column, row, '.', 0x07);
    }
  }
  const std::vector<uint16_t> before = ui::testing::ScreenCells(toolkit);
  // The directory is not shown and the rest is cut at kNamesShownLength: the 15 characters of
  // UN_NOM_LONG.ASC become the 12 of "UN_NOM_LONG.".
  module.settings.names[3] = "C:\\CAPTURES\\UN_NOM_LONG.ASC";
  EXPECT_EQ(Run({}), (std::vector<std::string>{
                         "╔<N>om standard;<R>appel noms standards╗",
                         "║» Mémo courante  ASCII: SCREEN.ASC    ║",
                         "╟──────────────────────────────────────╢",
                         "║  Mém courant VidéoTex: SCREEN.VTX    ║",
                         "╟──────────────────────────────────────╢",
                         "║  Mémo courante ADRESS: ADRESS.ADR    ║",
                         "╟──────────────────────────────────────╢",
                         "║  Sauvegardes en ASCII: UN_NOM_LONG.  ║",
                         "╟──────────────────────────────────────╢",
                         "║  Sauvegardes VidéoTex: CONTINU.VTX   ║",
                         "╟──────────────────────────────────────╢",
                         "║  Sauvegardes ADRESSES: CONTINU.ADR   ║",
                         "╚══════════════════════════════════════╝",
                     }));
  EXPECT_EQ(ui::testing::ScreenCells(toolkit), before);
}

TEST_F(NamesDialogTest, WithAMouseEscapeStandsInTheBottomBorder) {
  WithMouse();
  const std::vector<std::string> shown = Run({});
  // Index 12 is screen row 16, the bottom border. One corner and 16 line cells come first, which
  // puts the "E" in column 18, kNamesEscapeColumn.
  EXPECT_EQ(shown[12], "╚════════════════Escape════════════════╝");
}

struct MoveCase {
  std::vector<std::string> keys;
  bool asciiOnly;
  int marked;
};

TEST_F(NamesDialogTest, KeysMoveThePointerAndWrap) {
  const std::vector<MoveCase> cases = {
      {{}, false, 0},
      {{"Down"}, false, 1},
      {{"Right", "Right"}, false, 2},
      {{"Up"}, false, 5},
      {{"Left"}, false, 5},
      {{"Down", "Down", "Down", "Down", "Down", "Down"}, false, 0},
      {{"End"}, false, 5},
      {{"PgDn"}, false, 5},
      {{"End", "Home"}, false, 0},
      {{"End", "PgUp"}, false, 0},
      {{"Down", "Down", "Enter", "Esc", "Up"}, false, 1},  // an edit cancelled
      // Outside VideoTex mode only the two ASCII rows.
      {{}, true, 0},
      {{"Down"}, true, 3},
      {{"Down", "Down"}, true, 0},
      {{"Up"}, true, 3},
      {{"End"}, true, 3},
      {{"End", "Home"}, true, 0},
  };
  // Every case opens a new dialog, expected to start on row 0 wherever the one before ended. In
  // the cancelled edit the listed Esc leaves only the field, so the Up after it still moves the
  // pointer from row 2 to row 1.
  for (const MoveCase& c : cases) {
    EXPECT_EQ(Marked(Run(c.keys, c.asciiOnly)), c.marked)
        << ::testing::PrintToString(c.keys) << (c.asciiOnly ? " ascii only" : "");
  }
}

TEST_F(NamesDialogTest, NPutsBackTheCurrentDefaultAndRAllOfThem) {
  Custom();
  // Down makes row 1 current, so "n" may change only the Videotex name, in the current and the
  // saved names alike.
  Run({"Down", "n"});
  EXPECT_EQ(module.settings.names,
            (std::array<std::string, 6>{"C:\\A.ASC", "C:\\SCREEN.VTX", "C:\\C.ADR", "C:\\D.ASC",
                                        "C:\\E.VTX", "C:\\F.ADR"}));
  EXPECT_EQ(module.settings.savedNames, module.settings.names);

  Custom();
  Run({"R"});
  EXPECT_EQ(module.settings.names[5], "C:\\CONTINU.ADR");
  EXPECT_EQ(module.settings.names[1], "C:\\SCREEN.VTX");

  // The names are made custom again because the "R" before has reset them all; otherwise the rows
  // that must stay untouched could not be recognised.
  Custom();
  Run({"r"}, true);
  EXPECT_EQ(module.settings.names,
            (std::array<std::string, 6>{"C:\\SCREEN.ASC", "C:\\B.VTX", "C:\\C.ADR",
                                        "C:\\CONTINU.ASC", "C:\\E.VTX", "C:\\F.ADR"}))
      << "only the ASCII names outside VideoTex mode";
}

TEST_F(NamesDialogTest, ANameEditedGetsItsExtensionAndTheCaptureDirectory) {
  struct Case {
    // Presses of Down from row 0, hence also the index of the edited name.
    int downs;
    std::string typed;
    std::string name;  // what that row holds afterwards
  };
  // A typed extension gives way to the row's own (PAGES.TXT becomes PAGES.VTX), and the capture
  // directory is added only when none is typed, so A:\SUITE stays on A:.
  const std::vector<Case> cases = {
      {0, "JOURNAL", "C:\\JOURNAL.ASC"}, {1, "PAGES.TXT", "C:\\PAGES.VTX"},
      {2, "ANNU", "C:\\ANNU.ADR"},       {3, "A:\\SUITE", "A:\\SUITE.ASC"},
      {4, "UN NOM", "C:\\UNNOM.VTX"},  // spaces dropped
  };
  for (const Case& c : cases) {
    SetDefaultCaptureName(module.settings, 10, module.captureDirectory);
    std::vector<std::string> keys(size_t(c.downs), "Down");
    // The first Enter opens the field and the last accepts it. The typed text replaces the old
    // name instead of being added to it, as the expected names show.
    keys.push_back("Enter");
    for (const char ch : c.typed) keys.push_back(ch == ' ' ? "Space" : std::string(1, ch));
    keys.push_back("Enter");
    Run(keys);
    EXPECT_EQ(module.settings.names[size_t(c.downs)], c.name) << c.typed;
    EXPECT_EQ(module.settings.savedNames[size_t(c.downs)], c.name) << c.typed;
  }
}

TEST_F(NamesDialogTest, APatternGoesToTheChooserAndACancelKeepsTheOldName) {
  // This is the only file the test puts in the folder, so Enter in the list takes it without
  // moving.
  PutHostFile("ARCHIVE.ASC", "x");
  // Chosen from the list.
  Run({"Enter", "*", "Enter", "Enter"});
  EXPECT_EQ(module.settings.names[0], "C:\\ARCHIVE.ASC");
  // The list left with Esc, and the field itself left with Esc.
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"Enter", "*", "Enter", "Esc"},
        std::vector<std::string>{"Enter", "X", "Esc"}}) {
    // Back to SCREEN.ASC, since the choice above left ARCHIVE.ASC there. The Esc in each script
    // ends the list or the field, and the one Run adds closes the dialog.
    SetDefaultCaptureName(module.settings, 10, module.captureDirectory);
    Run(keys);
    EXPECT_EQ(module.settings.names[0], "C:\\SCREEN.ASC") << ::testing::PrintToString(keys);
  }
}

TEST_F(NamesDialogTest, ClicksSelectEditAndActLikeTheKeys) {
  WithMouse();
  Custom();
  // Screen row 9 is name row (9 - 5) / 2 = 2. Column 5 lies on the label, so the first click only
  // selects, and the second finds the row already current and edits it.
  ClickAt(100, 5, 9);  // the addresses row: selected
  ClickAt(500, 5, 9);  // clicked again: edited
  Keys({"Z", "Enter"}, 900);
  // Column 30 is within the name columns 26..36, so one click both selects row 1 and opens its
  // field, though row 2 was current.
  ClickAt(1300, 30, 7);  // on the Videotex name: edited at once
  Keys({"Y", "Enter"}, 1700);
  ClickAt(2100, 5, 13);  // continuous Videotex row
  // "N" acts on the current row, which the click before made row 4, and leaves the pointer there.
  ClickAt(2500, 3, 4);   // "N"
  std::vector<std::string> shown;
  RowsAt(2900, 4, 16, &shown);
  ClickAt(3000, 18, 16);  // "Escape"
  module.CaptureNamesDialog(false);
  EXPECT_EQ(Marked(shown), 4);
  EXPECT_EQ(module.settings.names,
            (std::array<std::string, 6>{"C:\\A.ASC", "C:\\Y.VTX", "C:\\Z.ADR", "C:\\D.ASC",
                                        "C:\\CONTINU.VTX", "C:\\F.ADR"}));

  Custom();
  ClickAt(500, 18, 4);   // "R", once the last click is over
  ClickAt(900, 18, 16);  // "Escape"
  module.CaptureNamesDialog(true);
  EXPECT_EQ(module.settings.names[0], "C:\\SCREEN.ASC");
  EXPECT_EQ(module.settings.names[1], "C:\\B.VTX");
}

TEST_F(NamesDialogTest, OutsideVideoTexTheOtherRowsAreGreyedAndDeaf) {
  WithMouse();
  Custom();
  // The same click edits the name in VideoTex mode. Here it must neither move the pointer nor open
  // a field.
  ClickAt(100, 30, 7);  // the Videotex name: not for this mode
  std::vector<std::string> shown;
  RowsAt(400, 4, 16, &shown);
  uint8_t videotexRow = 0, asciiRow = 0;
  // The colours are read while the dialog is up, because closing it puts the old screen back.
  // Column 4 is the first cell of a label; rows 7 and 5 are name rows 1 and 0.
  At(400, [&] {
    videotexRow = ui::testing::AttrAt(toolkit, 4, 7);
    asciiRow = ui::testing::AttrAt(toolkit, 4, 5);
  });
  ClickAt(500, 18, 16);
  module.CaptureNamesDialog(true);
  EXPECT_EQ(Marked(shown), 0);
  EXPECT_EQ(module.settings.names[1], "C:\\B.VTX");
  const ui::ColourPair info = toolkit.palette.InUse(ui::Panel::kInfo);
  EXPECT_EQ(asciiRow, ui::Attribute(info));
  // A greyed row takes the menus' text colour but keeps the dialog's own background.
  EXPECT_EQ(videotexRow,
            ui::Attribute(toolkit.palette.InUse(ui::Panel::kMenus).text, info.background));
}

TEST(NamesDialogRows, StepsSkipTheRowsThatCannotBeChosen) {
  EXPECT_EQ(StepNameRow(0, 1, false), 1);
  EXPECT_EQ(StepNameRow(5, 1, false), 0);
  EXPECT_EQ(StepNameRow(0, -1, false), 5);
  // Rows 1 and 2 are passed over, and from row 3 a further step wraps to 0 past rows 4 and 5.
  EXPECT_EQ(StepNameRow(0, 1, true), 3);
  EXPECT_EQ(StepNameRow(3, 1, true), 0);
  EXPECT_EQ(StepNameRow(0, -1, true), 3);
  EXPECT_EQ(NameRowAt(7, false), 1);
  EXPECT_EQ(NameRowAt(7, true), std::nullopt);
  EXPECT_EQ(NameRowAt(6, false), std::nullopt) << "a separator";
  // Row 17 is odd like the name rows but lies past the last of them, 15, so it tests the upper
  // limit and not the separator rule.
  EXPECT_EQ(NameRowAt(17, false), std::nullopt);
  EXPECT_EQ(NameRowAt(11, true), 3);
}

}  // namespace
}  // namespace capture
