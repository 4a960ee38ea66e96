// The price editor driven by keys and clicks, its screen compared with a literal drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "costs/costs_module.h"
#include "costs/costs_test_support.h"
#include "formats/prx/price_file.h"
#include "platform/bios/bios.h"
#include "ui/mouse.h"

namespace costs {
namespace {

class PriceEditor : public testing::CostsTest {
 protected:
  PriceEditor() {
    // BIOS mode 1 is 40-column text, the layout in which the editor's columns need no shift.
    pc::bios::SetVideoMode(machine, 1);
    ui::MouseInit(toolkit);
    ui::ShowPointer(toolkit);
    costs.InitConnectionLog(false);
  }

  // The editor's rows, columns 1 to 39.
  std::vector<std::string> Drawing() {
    std::vector<std::string> rows;
    for (int row = 7; row <= 19; ++row) rows.push_back(RowText(row, 1, 39));
    return rows;
  }
  // The row of the line marked as selected, 0 when none.
  int MarkedRow() {
    int marked = 0;
    for (int row = 11; row <= 17; ++row) {
      // 0xAF is the marker's character in CP437, written \257 in the editor. A second marked row
      // turns the result into -1, so a mark left behind on the old line fails the comparison.
      if ((ui::CellAt(toolkit, 3, row) & 0xFF) == 0xAF) marked = marked == 0 ? row : -1;
    }
    return marked;
  }
  // Opens the editor; `during` runs at `atMs`, then Esc closes it.
  void Edit(uint32_t atMs, const std::function<void()>& during) {
    At(atMs, during);
    Keys({"Esc"}, atMs + 50);
    costs.EditPrices();
  }
};

// The rates are those of the default table, which the other tests rely on as well: 0.35 francs is
// rate 1 at 35 centimes.
const std::vector<std::string> kEditorDrawing = {
    "╔═════════════════════════════════════╗", "║MISE-A-JOUR des PRIX DE COMMUNICATION║",
    "╟─────────────────────────────────────╢", "║         [Francs par minute]         ║",
    "║ » 36-11...................  0.35    ║", "║   36-13...................  0.13    ║",
    "║   36-14...................  0.37    ║", "║   36-15...................  0.98    ║",
    "║   36-16...................  1.25    ║", "║   36-17...................  2.19    ║",
    "║   Tout autre service......  1.00    ║", "║    r<E>stitue init.   sa<U>ve init. ║",
    "╚══↑↓←,Up,Dn,Hm,Ed;Choix:RC;Fin:═Esc══╝",
};

TEST_F(PriceEditor, TheScreenAndItsColoursAndWhatItLeaves) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      // The letter changes with row and column, so a box put back one cell off would show in the
      // comparison with the text before.
      ui::SetCellAt(toolkit, column, row, uint8_t('a' + (row + column) % 26), 0x17);
    }
  }
  const std::string before = ScreenText();
  std::vector<std::string> drawing;
  std::vector<uint8_t> attributes;
  // The limits are copied while the editor is open, because it sets them back to the whole screen
  // before it returns.
  int maxColumn = 0, maxRow = 0, minRow = 0;
  Edit(100, [&] {
    drawing = Drawing();
    // Frame and text, the buttons turned over, their letters and Esc.
    for (auto [column, row] : {std::pair{1, 7}, {5, 11}, {6, 18}, {8, 18}, {28, 18}, {34, 19}}) {
      attributes.push_back(AttrAt(column, row));
    }
    maxColumn = toolkit.mouse.MouseMaxColumn;
    minRow = toolkit.mouse.MouseMinRow;
    maxRow = toolkit.mouse.MouseMaxRow;
  });
  EXPECT_EQ(drawing, kEditorDrawing);
  // Low digit text, high digit background: 0x30 is the panel, 0x03 the same pair swapped for a
  // button, 0x0E a yellow letter on the button's background and 0x3F the white Esc on the panel's.
  EXPECT_EQ(attributes, (std::vector<uint8_t>{0x30, 0x30, 0x03, 0x0E, 0x0E, 0x3F}));
  EXPECT_EQ(maxColumn, 38);
  EXPECT_EQ(minRow, 11);
  EXPECT_EQ(maxRow, 19);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(toolkit.mouse.MouseMaxRow, 25) << "the whole screen for the pointer again";
}

// On an 80-column screen the editor stands ColumnOffset columns to the right, and so do its
// clicks.
TEST_F(PriceEditor, ShiftedOnAnEightyColumnScreen) {
  // BIOS mode 3 is 80-column text. The mouse is set up again after the change, as the fixture did
  // for mode 1.
  pc::bios::SetVideoMode(machine, 3);
  ui::MouseInit(toolkit);
  ui::ShowPointer(toolkit);
  state.ColumnOffset = 20;
  std::vector<std::string> drawing;
  At(100, [&] {
    for (int row = 7; row <= 19; ++row) drawing.push_back(RowText(row, 21, 59));
  });
  ClickAt(200, 20 + 31, 12);  // on the 3613 rate
  Keys({"5", "Enter"}, 500);
  ClickAt(800, 20 + 35, 19);  // Esc
  costs.EditPrices();
  EXPECT_EQ(drawing, kEditorDrawing);
  EXPECT_EQ(costs.Prices().Rate(2), 5);
  EXPECT_LT(machine.Now(), 2000 * pc::kNsPerMs) << "closed by the click on Esc";
}

// The hints end at column 32; with no Esc drawn over columns 34 to 36 the frame's double line
// simply runs on to the corner.
TEST_F(PriceEditor, WithoutAMouseNoEscButton) {
  state.MousePresent = false;
  std::string row19;
  Edit(100, [&] { row19 = RowText(19, 1, 39); });
  EXPECT_EQ(row19, "╚══↑↓←,Up,Dn,Hm,Ed;Choix:RC;Fin:══════╝");
}

// The row is 11 plus the line, and the line wraps at both ends: two Lefts go from 0 to 6 to 5, so
// row 16, and End then Down goes from 6 back to 0, so row 11. Keys without an action, such as x
// and F1, leave the mark alone.
TEST_F(PriceEditor, KeysMoveTheSelectionRound) {
  struct Case {
    std::vector<std::string> keys;
    int row;
  };
  const Case cases[] = {
      {{}, 11},
      {{"Up"}, 17},
      {{"Left", "Left"}, 16},
      {{"Down", "Down", "Right"}, 14},
      {{"End", "Down"}, 11},
      {{"PgDn"}, 17},
      {{"Down", "Down", "Home"}, 11},
      {{"Up", "PgUp"}, 11},
      {{"Down", "x", "F1"}, 12},
  };
  for (const Case& c : cases) {
    int row = 0;
    const uint32_t after = Keys(c.keys);
    Edit(after, [&] { row = MarkedRow(); });
    EXPECT_EQ(row, c.row) << c.keys.size();
  }
}

TEST_F(PriceEditor, EnterEditsTheSelectedRateInCentimes) {
  costs.SelectService(4);
  std::string during, after, units;
  Keys({"Down", "Down", "Down", "Enter", "1", "5", "0"});
  // Sampled between the last digit and the Enter at 800 ms, while the typed number stands
  // left-aligned in the field and the prompt asks for centimes.
  At(750, [&] { during = RowText(10, 1, 39) + RowText(14, 1, 39); });
  Keys({"Enter"}, 800);
  Edit(900, [&] {
    after = RowText(14, 1, 39);
    units = RowText(10, 1, 39);
  });
  EXPECT_EQ(during,
            "║     [Saisir en centimes/minute]     ║"
            "║ » 36-15................... 150      ║");
  EXPECT_EQ(after, "║ » 36-15...................  1.50    ║");
  EXPECT_EQ(units, "║         [Francs par minute]         ║");
  EXPECT_EQ(costs.Prices().Rate(4), 150);
  EXPECT_EQ(costs.CurrentRate(), 150) << "the running connection's service";
}

// The first round types a digit and leaves with Esc, the second confirms an empty field. Neither
// yields a number, so the cleared field gets its old 0.35 back. The Esc that closes the editor is
// the one Edit adds.
TEST_F(PriceEditor, AnEditLeftWithEscOrEmptyKeepsTheRate) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"Enter", "7", "Esc"}, {"Enter", "Enter"}}) {
    std::string row;
    Edit(Keys(keys) + 100, [&] { row = RowText(11, 1, 39); });
    EXPECT_EQ(row, "║ » 36-11...................  0.35    ║");
    EXPECT_EQ(costs.Prices().Rate(1), 35);
  }
  EXPECT_EQ(costs.CurrentRate(), 0) << "no connection: no current rate";
}

TEST_F(PriceEditor, ClicksSelectEditAndClose) {
  // A click selects; a second on the same line edits; one on a rate edits at once.
  ClickAt(100, 10, 17);
  int marked = 0;
  At(400, [&] { marked = MarkedRow(); });
  ClickAt(500, 10, 17);
  // Zero is a number like another, unlike an empty field: rate 7 goes from 100 to 0 and is drawn
  // as 0.00.
  Keys({"0", "Enter"}, 800);
  ClickAt(1100, 32, 12);
  Keys({"2", "0", "Enter"}, 1400);
  std::string rows;
  At(1800, [&] { rows = RowText(12, 1, 39) + RowText(17, 1, 39); });
  ClickAt(1900, 35, 19);
  costs.EditPrices();
  EXPECT_EQ(marked, 17);
  EXPECT_EQ(rows,
            "║ » 36-13...................  0.20    ║"
            "║   Tout autre service......  0.00    ║");
  EXPECT_EQ(costs.Prices().Rate(7), 0);
  EXPECT_EQ(costs.Prices().Rate(2), 20);
  EXPECT_LT(machine.Now(), 3000 * pc::kNsPerMs) << "closed by the click on Esc";
}

// The bytes a file of this table should have, for writing a file to load and for checking a saved
// one.
std::string FileOf(const formats::prx::PriceTable& table) {
  const formats::prx::PriceFileBytes bytes = formats::prx::BuildPriceFile(table);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(PriceEditor, RestoreLoadsAFileByKeyOrClick) {
  struct Case {
    bool click;
    double rate;
    const char* row;
  };
  const Case cases[] = {
      {false, 150, "║   36-15...................  1.50    ║"},
      {true, 175, "║   36-15...................  1.75    ║"},
  };
  // Both rounds use the same module, so the second starts from the first one's 150; the different
  // 175 shows that the click really loaded the file again.
  for (const Case& c : cases) {
    formats::prx::PriceTable table = formats::prx::DefaultPriceTable();
    table.SetRate(4, c.rate);
    PutHostFile("TARIF.PRX", FileOf(table));
    if (c.click) {
      ClickAt(100, 10, 18);
    } else {
      Keys({"E"});
    }
    std::string prompt;
    At(400, [&] { prompt = ScreenText(); });
    // The name is typed without an extension, and the module then reports it as TARIF.PRX.
    Keys({"T", "A", "R", "I", "F", "Enter"}, 500);
    std::string row;
    Edit(1400, [&] { row = RowText(14, 1, 39); });
    EXPECT_NE(prompt.find("Prix: "), std::string::npos) << prompt;
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(costs.Prices().Rate(4), c.rate);
    EXPECT_EQ(costs.PriceFileName(), "TARIF.PRX");
  }
}

TEST_F(PriceEditor, SaveAsksTheNameAndBeforeOverwriting) {
  costs.SelectService(4);
  Keys({"Enter", "9", "Enter", "U", "N", "E", "U", "F", "Enter"});
  Edit(1300, [] {});
  formats::prx::PriceTable expected = formats::prx::DefaultPriceTable();
  expected.SetRate(1, 9);
  EXPECT_EQ(HostBytes("NEUF.PRX"), FileOf(expected));

  // Again under the same name: the old file goes only on "O".
  PutHostFile("NEUF.PRX", "old");
  std::string question;
  // Enter alone accepts the name left from the first save, so the question about the existing file
  // comes at once.
  Keys({"U", "Enter"});
  At(400, [&] { question = ScreenText(); });
  Keys({"N"}, 500);
  Edit(700, [] {});
  EXPECT_NE(question.find("Écraser l'ancien ?  (O/N)"), std::string::npos) << question;
  EXPECT_EQ(HostBytes("NEUF.PRX"), "old");
  EXPECT_EQ(costs.PriceFileName(), "NEUF.PRX");

  Keys({"U", "Enter", "O"});
  Edit(600, [] {});
  EXPECT_EQ(HostBytes("NEUF.PRX"), FileOf(expected));

  // A click on the question's "O" answers yes too; one beside it does not.
  for (const auto& [column, overwritten] : {std::pair{24, false}, {25, true}}) {
    PutHostFile("NEUF.PRX", "old");
    Keys({"U", "Enter"});
    ClickAt(400, column, 24);
    Edit(800, [] {});
    EXPECT_EQ(HostBytes("NEUF.PRX"), overwritten ? FileOf(expected) : "old") << column;
  }
}

TEST_F(PriceEditor, AltXClosesItAndStaysAsked) {
  const std::string before = ScreenText();
  // No Esc is scheduled here: the quit request alone has to end the loop, and the box must still
  // be put back on that way out.
  Keys({"Down", "Alt-X"});
  costs.EditPrices();
  EXPECT_TRUE(state.QuitRequested);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_LT(machine.Now(), 1000 * pc::kNsPerMs);
}

TEST_F(PriceEditor, ABytePendingWithPriorityKeepsItClosed) {
  toolkit.options.serialByteWaiting = [] { return true; };
  state.MinitelPriority = true;
  const std::string before = ScreenText();
  const pc::Nanos start = machine.Now();
  costs.EditPrices();
  EXPECT_EQ(ScreenText(), before);
  // The virtual clock has not moved, so the call returned without waiting for a key.
  EXPECT_EQ(machine.Now(), start);
}

}  // namespace
}  // namespace costs
