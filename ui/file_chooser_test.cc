// The file list, the chooser and the complete selection over a test drive.
#include "ui/file_chooser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ui/file_services.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using testing::AttrAt;
using testing::FillScreen;
using testing::RowText;
using testing::ScreenCells;

// C:\ holds A.CNF, B.CNF, NOTE.TXT and the directories SUB (with X.CNF) and OTHER (empty).
class ChooserTest : public testing::DriveHolder, public testing::ToolkitTest {
 protected:
  ChooserTest() : ToolkitTest(testing::WithDrive(drive.path())) {
    Put("A.CNF");
    Put("B.CNF");
    Put("NOTE.TXT");
    fs::create_directory(drive.path() + "/SUB");
    fs::create_directory(drive.path() + "/OTHER");
    Put("SUB/X.CNF");
    Use40Columns();
  }
  void Put(const std::string& name) { std::ofstream(drive.path() + "/" + name) << "x\x1A"; }
};

TEST_F(ChooserTest, TheListHoldsFilesThenDirectories) {
  ASSERT_EQ(BuildFileList(tk, "*.CNF"), 0);
  EXPECT_EQ(tk.files.FileList, (std::vector<std::string>{"A.CNF", "B.CNF", "OTHER\\", "SUB\\"}));
  ASSERT_EQ(BuildFileList(tk, "C:\\SUB\\*.CNF"), 0);
  EXPECT_EQ(tk.files.FileList, (std::vector<std::string>{"X.CNF", "..\\"}));
  ASSERT_EQ(BuildFileList(tk, "C:\\OTHER\\*.CNF"), 0);
  EXPECT_EQ(tk.files.FileList, (std::vector<std::string>{"..\\"}));
  EXPECT_NE(BuildFileList(tk, "C:\\NOWHERE\\*.CNF"), 0);
  EXPECT_TRUE(tk.files.FileList.empty());
}

TEST_F(ChooserTest, TheListStopsAt255Entries) {
  for (int i = 0; i < 300; ++i) Put("F" + std::to_string(1000 + i) + ".CNF");
  ASSERT_EQ(BuildFileList(tk, "F*.CNF"), 0);
  ASSERT_EQ(tk.files.FileList.size(), 255u);
  EXPECT_EQ(tk.files.FileList.front(), "F1000.CNF");
  EXPECT_EQ(tk.files.FileList.back(), "F1254.CNF");
}

TEST_F(ChooserTest, ParentDirectoriesNeverGoAboveTheRoot) {
  EXPECT_EQ(ParentDirectory(tk, "C:\\"), "C:\\");
  EXPECT_EQ(ParentDirectory(tk, ""), "C:\\");  // the current directory is the root
  EXPECT_EQ(ParentDirectory(tk, "C:\\SUB\\"), "C:\\");
  EXPECT_EQ(ParentDirectory(tk, "SUB\\"), "C:\\");
  EXPECT_EQ(ParentDirectory(tk, "C:\\A\\B\\"), "C:\\A\\");
  EXPECT_EQ(ParentDirectory(tk, "C:\\..\\..\\"), "C:\\");
  ASSERT_EQ(machine.dos().ChangeDirectory("C:\\SUB"), 0);
  EXPECT_EQ(ParentDirectory(tk, ""), "C:\\");
  EXPECT_EQ(ParentDirectory(tk, "C:"), "C:\\");
}

TEST_F(ChooserTest, PatternsTooLongAreShownByTheirEnd) {
  EXPECT_EQ(PatternForDisplay("C:\\SUB\\*.CNF"), "C:\\SUB\\*.CNF");
  const std::string longOne = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\*.CNF";
  EXPECT_EQ(PatternForDisplay(longOne), "..\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\*.CNF");
  EXPECT_LE(PatternForDisplay(std::string(60, 'X')).size(), 38u);
}

TEST_F(ChooserTest, KeysMoveAndEnterChooses) {
  FillScreen(tk);
  const std::vector<uint16_t> before = ScreenCells(tk);
  std::vector<std::string> rows;
  At(300, [&] {
    for (int row = 9; row <= 25; ++row) rows.push_back(RowText(tk, row, 7, 24));
    rows.push_back(RowText(tk, 25, 1, 40));
  });
  Keys({"Down", "Enter"}, 500);
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "B.CNF");
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[0], "┌────────────────┐");
  EXPECT_EQ(rows[1], "│ A.CNF          │");
  EXPECT_EQ(rows[2], "│ B.CNF          │");
  EXPECT_EQ(rows[3], "│ OTHER\\         │");
  EXPECT_EQ(rows[4], "│ SUB\\           │");
  EXPECT_EQ(rows[5], "│                │");
  EXPECT_EQ(rows[13], "└────────────────┘");
  EXPECT_EQ(rows[15], "           *.CNF  ");  // row 24, the pattern centred in columns 2..39
  EXPECT_EQ(rows[17], " PgUp,PgDn,↑,↓,←,→,Home,End,Enter | Esc ");
  EXPECT_EQ(ScreenCells(tk), before);
}

TEST_F(ChooserTest, TheHighlightIsInverted) {
  uint8_t current = 0, other = 0;
  At(300, [&] {
    current = AttrAt(tk, 9, 10);
    other = AttrAt(tk, 9, 11);
  });
  Keys({"Esc"}, 500);
  std::string name = "*.CNF";
  EXPECT_FALSE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "*.CNF");
  EXPECT_TRUE(flags.EscapePressed);
  EXPECT_EQ(other, 0x13);    // Lists: cyan on blue
  EXPECT_EQ(current, 0x31);  // inverted
}

TEST_F(ChooserTest, DirectoriesAreEnteredAndLeft) {
  // SUB (the fourth entry), then its X.CNF.
  Keys({"Down", "Down", "Down", "Enter", "Enter"}, 300);
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "SUB\\X.CNF");
  // In SUB: "..\" (the second entry) goes back to the root, then A.CNF.
  Keys({"End", "Enter", "Home", "Enter"}, 300);
  name = "SUB\\*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "C:\\A.CNF");
}

TEST_F(ChooserTest, AnEmptyDirectoryCanBeLeftAgain) {
  // OTHER holds only "..\".
  Keys({"Down", "Down", "Enter", "Enter", "Down", "Enter"}, 300);
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "C:\\B.CNF");
}

TEST_F(ChooserTest, NothingToListMeansNoBox) {
  FillScreen(tk);
  const std::vector<uint16_t> before = ScreenCells(tk);
  std::string name = "C:\\NOWHERE\\*.XYZ";
  const ChooseResult r = ChooseFile(tk, "XYZ", name);
  EXPECT_FALSE(r.chosen);
  EXPECT_EQ(r.error, 3);
  EXPECT_EQ(name, "C:\\NOWHERE\\*.XYZ");
  EXPECT_EQ(ScreenCells(tk), before);
}

TEST_F(ChooserTest, PageKeysScrollALongList) {
  for (int i = 0; i < 30; ++i) Put("F" + std::to_string(10 + i) + ".CNF");
  std::string top, bottomMark;
  At(1000, [&] {
    top = RowText(tk, 10, 7, 20);
    bottomMark = RowText(tk, 21, 7, 7);
  });
  Keys({"PgDn", "PgDn", "Up"}, 300);
  Keys({"Enter"}, 1500);
  std::string name = "F*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "F33.CNF");        // entry 24 - 1
  EXPECT_EQ(top, "↑ F23.CNF     ");  // scrolled: the first row shows entry 13
  EXPECT_EQ(bottomMark, "↓");
}

TEST_F(ChooserTest, ClicksOnEntriesAndBorderMarks) {
  ASSERT_TRUE(MouseInit(tk));  // 40 columns: no offset
  ClickAt(300, 12, 11);        // B.CNF
  ClickAt(800, 23, 22);        // "RC"
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "B.CNF");
  machine.Delay(500);
  ClickAt(300, 19, 22);  // "Esc"
  name = "*.CNF";
  EXPECT_FALSE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_TRUE(flags.EscapePressed);
}

TEST_F(ChooserTest, ADoubleClickOnAnEntryChoosesIt) {
  ASSERT_TRUE(MouseInit(tk));
  // The program's event handler marks the double click; here the test does.
  At(300, [&] { tk.mouse.DoubleClick = true; });
  ClickAt(310, 12, 11);  // B.CNF
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "B.CNF");
  EXPECT_FALSE(tk.mouse.DoubleClick);
}

TEST_F(ChooserTest, AButtonHeldOnAnArrowKeepsScrolling) {
  for (int i = 0; i < 30; ++i) Put("F" + std::to_string(10 + i) + ".CNF");
  ASSERT_TRUE(MouseInit(tk));
  MouseAt(300, 24, 21, kLeftButton);  // the down arrow of the right border
  MouseAt(1300, 24, 21, 0);
  Keys({"Enter"}, 2000);
  std::string name = "F*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  // One step at once, one after half a second, then one every 60 ms or so (the repeat's 20 ms
  // and two button reads): about nine in the second held. Without the repeat it would be one;
  // without the half-second pause, about sixteen.
  const int chosen = std::stoi(name.substr(1, 2)) - 10;
  EXPECT_GE(chosen, 6);
  EXPECT_LE(chosen, 12);
}

TEST_F(ChooserTest, ACompanionProgramsChooserHasItsOwnLook) {
  // The modem-file editor's chooser: black on cyan, the current entry white on black, the
  // border hints without a mouse, nothing on rows 24 and 25, and it reopens where it was left.
  tk.options.chooser = ChooserStyle{false, {0, 3}, {15, 0}, true, false, true};
  FillScreen(tk);
  const std::string row25 = RowText(tk, 25);
  std::string bottom;
  uint8_t frame = 0, current = 0, hint = 0;
  At(300, [&] {
    bottom = RowText(tk, 22, 7, 24);
    frame = AttrAt(tk, 7, 9);
    current = AttrAt(tk, 9, 10);
    hint = AttrAt(tk, 8, 22);
  });
  Keys({"Down", "Enter"}, 500);
  std::string name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "B.CNF");
  EXPECT_EQ(bottom, "└Home─End──Esc─RC┘");
  EXPECT_EQ(frame, 0x30);
  EXPECT_EQ(current, 0x0F);
  EXPECT_EQ(hint, 0x30);
  EXPECT_EQ(RowText(tk, 25), row25);
  // Reopened: still on B.CNF.
  Keys({"Enter"}, 300);
  name = "*.CNF";
  ASSERT_TRUE(ChooseFile(tk, "CNF", name).chosen);
  EXPECT_EQ(name, "B.CNF");
}

TEST_F(ChooserTest, SelectFileLooksInTheDefaultDirectory) {
  std::string proposal = "X";
  std::string name;
  ASSERT_TRUE(SelectFile(tk, false, "", 3, 4, "CNF", proposal, name, "C:\\SUB\\"));
  EXPECT_EQ(name, "C:\\SUB\\X.CNF");
  EXPECT_EQ(proposal, "C:\\SUB\\X.CNF");
  EXPECT_FALSE(tk.files.readOpen);  // closed again
}

TEST_F(ChooserTest, SelectFileOffersTheListForAPattern) {
  std::string proposal = "*.CNF";
  std::string name;
  Keys({"Enter"}, 300);
  ASSERT_TRUE(SelectFile(tk, false, "", 3, 4, "CNF", proposal, name, ""));
  EXPECT_EQ(name, "A.CNF");
}

TEST_F(ChooserTest, SelectFileAsksAndFailsBackToTheProposal) {
  std::string proposal = "A.CNF";
  std::string name;
  Type("absent", 300);
  Keys({"Enter"}, 1200);
  EXPECT_FALSE(SelectFile(tk, true, "Config: ", 3, 4, "CNF", proposal, name, "C:\\SUB\\"));
  EXPECT_EQ(proposal, "A.CNF");
  EXPECT_EQ(name, "A.CNF");
  EXPECT_FALSE(flags.EscapePressed);  // a failure, not a cancel
  Keys({"Enter"}, 300);
  EXPECT_TRUE(SelectFile(tk, true, "Config: ", 3, 4, "CNF", proposal, name, "C:\\SUB\\"));
  EXPECT_EQ(name, "A.CNF");
}

}  // namespace
}  // namespace ui
