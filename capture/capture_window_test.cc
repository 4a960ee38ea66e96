// The ASCII capture window: its frame as drawn, the editor's keys and mouse moves with their
// limits, and the window set directly.
#include "capture/capture_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_test_rig.h"
#include "platform/host/cp437.h"
#include "ui/keys.h"

namespace capture {
namespace {

// The frame's cells drawn over `rows` rows of `columns` dots, as UTF-8.
std::vector<std::string> Drawn(CaptureWindow w, int lastColumn, int rows, int columns) {
  // One byte stands for one cell here, so a cell's column is also its index in the row's string.
  std::vector<std::string> grid(size_t(rows), std::string(size_t(columns), '.'));
  for (const FrameCell& cell : CaptureFrameCells(w, lastColumn)) {
    // Cells past the grid are dropped, so a test can ask for just the corner of the screen it
    // looks at.
    if (cell.row < rows && cell.column < columns) {
      grid[size_t(cell.row)][size_t(cell.column)] = char(cell.character);
    }
  }
  // The conversion comes last: a line-drawing character takes several bytes in UTF-8, and
  // converting earlier would shift the columns still to be written.
  for (std::string& row : grid) row = pc::Cp437StringToUtf8(row);
  return grid;
}

TEST(CaptureFrame, OutsideTheWindowWhenItHasRoomElseOnItsBorder) {
  // Both corners belong to the window: columns 2 to 6 and rows 2 to 4 are captured, so the frame
  // stands on columns 1 to 7 and rows 1 to 5.
  EXPECT_EQ(Drawn({2, 2, 6, 4}, 39, 7, 9), (std::vector<std::string>{
                                               ".........",
                                               ".┌─────┐.",
                                               ".│.....│.",
                                               ".│.....│.",
                                               ".│.....│.",
                                               ".└─────┘.",
                                               ".........",
                                           }));
  // On the first row and column.
  EXPECT_EQ(Drawn({0, 0, 4, 2}, 39, 4, 6), (std::vector<std::string>{
                                               "┌---┐.",
                                               "|...|.",
                                               "└---┘.",
                                               "......",
                                           }));
  // Against the last column of a 40-column screen, but not of an 80-column one.
  const std::vector<std::string> last40 = Drawn({35, 2, 39, 3}, 39, 5, 40);
  // With no room on the right, all four sides move onto the window's own border, even the left
  // one, which had room. Cutting at 35 is exact because the cells before it are one-byte dots.
  EXPECT_EQ(last40[2].substr(35), "┌---┐");
  EXPECT_EQ(last40[3].substr(35), "└---┘");
  // With 79 as the last column there is room again: the frame runs from column 34 to 40, hence a
  // grid 41 wide, and its top is back on row 1, above the window.
  const std::vector<std::string> last80 = Drawn({35, 2, 39, 3}, 79, 5, 41);
  EXPECT_EQ(last80[1],
            pc::Cp437StringToUtf8(std::string(34, '.') + "\xDA\xC4\xC4\xC4\xC4\xC4\xBF"));
  // Against the last row.
  const std::vector<std::string> bottom = Drawn({1, 22, 3, 24}, 39, 25, 5);
  // Row 24 is the last, so the frame covers the window's own columns 1 to 3 and rows 22 to 24.
  // Horizontal sides drawn on the border are hyphens, not line-drawing characters.
  EXPECT_EQ(bottom[22], ".┌-┐.");
  EXPECT_EQ(bottom[24], ".└-┘.");
}

// One key press: the window before it, the key with its Shift state, the screen's last column, and
// the window expected after it.
struct KeyCase {
  CaptureWindow from;
  uint8_t key;
  bool shift;
  int lastColumn;
  CaptureWindow to;
};

TEST(CaptureWindowEditor, KeysMoveACornerOrTheWholeWindowWithinTheirLimits) {
  constexpr CaptureWindow w{5, 5, 20, 15};
  // The cases fix the limits: each corner stays on the screen, and right - left and bottom - top
  // stop shrinking at 3, as with {5, 5, 8, 15} and {17, 5, 20, 15}. A whole-window move that would
  // cross an edge does nothing, so the size is kept. Only the right limit depends on the screen's
  // width.
  const std::vector<KeyCase> cases = {
      // Plain arrows: the bottom-right corner.
      {w, ui::kKeyRight, false, 39, {5, 5, 21, 15}},
      {w, ui::kKeyLeft, false, 39, {5, 5, 19, 15}},
      {w, ui::kKeyDown, false, 39, {5, 5, 20, 16}},
      {w, ui::kKeyUp, false, 39, {5, 5, 20, 14}},
      {{5, 5, 39, 15}, ui::kKeyRight, false, 39, {5, 5, 39, 15}},
      {{5, 5, 39, 15}, ui::kKeyRight, false, 79, {5, 5, 40, 15}},
      {{5, 5, 8, 15}, ui::kKeyLeft, false, 39, {5, 5, 8, 15}},
      {{5, 5, 9, 15}, ui::kKeyLeft, false, 39, {5, 5, 8, 15}},
      {{5, 5, 20, 24}, ui::kKeyDown, false, 39, {5, 5, 20, 24}},
      {{5, 5, 20, 8}, ui::kKeyUp, false, 39, {5, 5, 20, 8}},
      // With Shift: the top-left corner.
      {w, ui::kKeyLeft, true, 39, {4, 5, 20, 15}},
      {w, ui::kKeyRight, true, 39, {6, 5, 20, 15}},
      {w, ui::kKeyUp, true, 39, {5, 4, 20, 15}},
      {w, ui::kKeyDown, true, 39, {5, 6, 20, 15}},
      {{0, 0, 20, 15}, ui::kKeyLeft, true, 39, {0, 0, 20, 15}},
      {{0, 0, 20, 15}, ui::kKeyUp, true, 39, {0, 0, 20, 15}},
      {{17, 5, 20, 15}, ui::kKeyRight, true, 39, {17, 5, 20, 15}},
      {{5, 12, 20, 15}, ui::kKeyDown, true, 39, {5, 12, 20, 15}},
      // With Ctrl: the whole window, while it stays on the screen.
      {w, ui::kKeyCtrlLeft, false, 39, {4, 5, 19, 15}},
      {w, ui::kKeyCtrlRight, false, 39, {6, 5, 21, 15}},
      {w, kKeyCtrlHome, false, 39, {5, 4, 20, 14}},
      {w, kKeyCtrlPgUp, false, 39, {5, 4, 20, 14}},
      {w, kKeyCtrlEnd, false, 39, {5, 6, 20, 16}},
      {w, kKeyCtrlPgDn, false, 39, {5, 6, 20, 16}},
      {{0, 5, 20, 15}, ui::kKeyCtrlLeft, false, 39, {0, 5, 20, 15}},
      {{5, 5, 39, 15}, ui::kKeyCtrlRight, false, 39, {5, 5, 39, 15}},
      {{5, 5, 39, 15}, ui::kKeyCtrlRight, false, 79, {6, 5, 40, 15}},
      {{5, 0, 20, 15}, kKeyCtrlHome, false, 39, {5, 0, 20, 15}},
      {{5, 5, 20, 24}, kKeyCtrlPgDn, false, 39, {5, 5, 20, 24}},
      // Anything else leaves it.
      {w, ui::kKeyHome, false, 39, w},
      {w, ui::kKeyPgDn, false, 39, w},
  };
  for (const KeyCase& c : cases) {
    // The whole window is compared, so a key that also disturbed a side it should leave alone
    // fails too.
    EXPECT_EQ(EditWindowKey(c.from, c.key, c.shift, c.lastColumn), c.to)
        << int(c.key) << (c.shift ? " shifted" : "") << " from " << c.from.left << "," << c.from.top
        << "," << c.from.right << "," << c.from.bottom;
  }
}

// Keys, mouse events and screen readings are queued at machine times first; the blocking call to
// the module then plays them. Whatever a reading stores is valid only after that call returns.
class WindowEditorTest : public testing::CaptureRig {
 protected:
  // The bytes are stored as given, without the bounds SetCaptureWindow applies, so a test can
  // start from a window that does not fit the screen.
  void SetWindow(CaptureWindow w) {
    module.settings.windowLeft = uint8_t(w.left);
    module.settings.windowTop = uint8_t(w.top);
    module.settings.windowRight = uint8_t(w.right);
    module.settings.windowBottom = uint8_t(w.bottom);
  }
  CaptureWindow Stored() const {
    const CaptureSettings& s = module.settings;
    return {s.windowLeft, s.windowTop, s.windowRight, s.windowBottom};
  }
  // A screen of dots, so that the frame shows and what it covered can be checked.
  void Dots() {
    // Cell writes count columns and rows from 1, while the window's own numbers count from 0.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= videotex::ScreenWidth(terminal); ++column) {
        videotex::WriteCellAt(terminal, column, row, '.', 0x07);
      }
    }
  }
};

TEST_F(WindowEditorTest, KeysDrawTheFrameAndEnterStoresTheWindow) {
  Dots();
  SetWindow({2, 2, 10, 8});
  const std::vector<uint16_t> before = ui::testing::ScreenCells(toolkit);
  // From {2, 2, 10, 8}: two Rights bring the right side to 12, Shift-Down the top to 3, and
  // Ctrl-Left moves the whole to {1, 3, 11, 8}.
  Keys({"Right", "Right", "Shift-Down", "Ctrl-Left", "Enter"});
  std::vector<std::string> shown;
  // Taken after the two Rights and before Shift-Down: the rows show the frame of {2, 2, 12, 8},
  // one cell outside it.
  RowsAt(250, 1, 11, &shown, 16);
  uint8_t frameAttribute = 0;
  // Cell (2, 2) counted from 1 is the frame's top-left corner, at column 1 and row 1 from 0.
  At(250, [&] { frameAttribute = ui::testing::AttrAt(toolkit, 2, 2); });
  module.AdjustCaptureWindow();
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "................",
                       ".┌───────────┐..",
                       ".│...........│..",
                       ".│...........│..",
                       ".│...........│..",
                       ".│...........│..",
                       ".│...........│..",
                       ".│...........│..",
                       ".│...........│..",
                       ".└───────────┘..",
                       "................",
                   }));
  EXPECT_EQ(frameAttribute, 0x0E) << "the capture frame's colours, yellow on black";
  EXPECT_EQ(Stored(), (CaptureWindow{1, 3, 11, 8}));
  // Leaving the editor must put back every cell the frame covered at each of its positions.
  EXPECT_EQ(ui::testing::ScreenCells(toolkit), before);
}

TEST_F(WindowEditorTest, EscLeavesTheSettingsAndAWindowOutOfBoundsIsBroughtIn) {
  // On this 40-column screen the editor starts from {0, 0, 39, 24}, and Left then brings the right
  // side to 38.
  SetWindow({0, 0, 200, 255});
  Keys({"Left", "Esc"});
  std::vector<std::string> shown;
  // Read between Left and Esc, while the frame is still up; shown[1] is the screen's last row.
  RowsAt(150, 24, 25, &shown);
  module.AdjustCaptureWindow();
  // Brought within the screen, then one column narrower; drawn on its own border.
  EXPECT_EQ(shown[1], "└-------------------------------------┘ ");
  // Bringing the window within the screen changes just the editor's copy: after Esc even the
  // oversized bytes are still stored.
  EXPECT_EQ(Stored(), (CaptureWindow{0, 0, 200, 255}));
}

TEST_F(WindowEditorTest, ThePointerDrivesTheActiveCornerAndTheRightButtonDragsOrSwaps) {
  WithMouse();
  SetWindow({2, 2, 12, 8});
  // The active corner follows the pointer, whose position counts from 1, so the window becomes {2,
  // 2, 20, 10}.
  MouseAt(100, 21, 11, 0);                 // bottom-right to (20, 10)
  ClickAt(300, 21, 11, ui::kRightButton);  // released without moving: top-left now
  MouseAt(700, 5, 4, 0);                   // top-left to (4, 3)
  // Dragging shifts both corners by the pointer's move, here 2 columns and 1 row: {4, 3, 20, 10}
  // becomes {6, 4, 22, 11}.
  MouseAt(1000, 5, 4, ui::kRightButton);   // held and moved: the whole window
  MouseAt(1100, 7, 5, ui::kRightButton);
  MouseAt(1200, 7, 5, 0);
  std::vector<std::string> shown;
  // Queued after the later mouse moves but played at 900, between the top-left corner's move and
  // the drag.
  RowsAt(900, 3, 4, &shown, 8);
  ClickAt(1400, 7, 5, ui::kLeftButton);  // accepts
  module.AdjustCaptureWindow();
  // Top-left at (4, 3): the frame one cell outside it.
  EXPECT_EQ(shown, (std::vector<std::string>{"   ┌────", "   │    "}));
  EXPECT_EQ(Stored(), (CaptureWindow{6, 4, 22, 11}));
}

TEST_F(WindowEditorTest, BothButtonsOrTheMiddleOneCancel) {
  // Left alone accepts and right alone swaps corners, so the two together must be told apart from
  // either.
  for (const uint8_t buttons : {uint8_t(ui::kLeftButton | ui::kRightButton), ui::kMiddleButton}) {
    WithMouse();
    SetWindow({2, 2, 12, 8});
    // The corner is moved first: had the buttons accepted, {2, 2, 20, 10} would be stored.
    MouseAt(100, 21, 11, 0);
    ClickAt(300, 21, 11, buttons);
    module.AdjustCaptureWindow();
    EXPECT_EQ(Stored(), (CaptureWindow{2, 2, 12, 8})) << int(buttons);
  }
}

TEST_F(WindowEditorTest, OnAnEightyColumnScreenTheWindowReachesItsLastColumn) {
  Screen(80);
  SetWindow({5, 5, 39, 15});
  // Both keys would be refused at column 39 of a 40-column screen; here the right side goes to 40,
  // then the whole window moves to {6, 5, 41, 15}.
  Keys({"Right", "Ctrl-Right", "Enter"});
  module.AdjustCaptureWindow();
  EXPECT_EQ(Stored(), (CaptureWindow{6, 5, 41, 15}));
  SetWindow({70, 5, 78, 15});
  // The first Right reaches column 79; the second and the Ctrl-Right are both refused there,
  // leaving the left side at 70.
  Keys({"Right", "Right", "Ctrl-Right", "Enter"});
  module.AdjustCaptureWindow();
  EXPECT_EQ(Stored(), (CaptureWindow{70, 5, 79, 15}));
}

TEST_F(WindowEditorTest, OnAnEightyColumnScreenThePointerCountsFromTheFirstColumn) {
  Screen(80);
  WithMouse();
  SetWindow({5, 5, 39, 15});
  MouseAt(100, 61, 11, 0);  // 1-based: the corner to column 60, row 10
  // The click comes on the cell the pointer already holds, so it accepts without moving the corner
  // again.
  ClickAt(400, 61, 11, ui::kLeftButton);
  module.AdjustCaptureWindow();
  EXPECT_EQ(Stored(), (CaptureWindow{5, 5, 60, 10}));
}

TEST_F(WindowEditorTest, ACaptureFlashesTheFrameInGreyThenPutsTheScreenBack) {
  Dots();
  SetWindow({2, 2, 10, 8});
  module.settings.names[0] = "C:\\S.ASC";
  const std::vector<uint16_t> before = ui::testing::ScreenCells(toolkit);
  std::vector<std::string> shown;
  // The frame stays up for 200 ms of machine time, so a reading at 100 falls in the middle of it.
  RowsAt(100, 2, 3, &shown, 12);
  uint16_t corner = 0;
  At(100, [&] { corner = ui::CellAt(toolkit, 2, 2); });
  module.CaptureAsciiScreen(false);
  EXPECT_EQ(shown, (std::vector<std::string>{".┌─────────┐", ".│.........│"}));
  // The high byte is the attribute, 0x07, and the low byte the character, 0xDA, the frame's
  // top-left corner.
  EXPECT_EQ(corner, 0x07DA) << "grey on black";
  EXPECT_EQ(ui::testing::ScreenCells(toolkit), before);
  // Columns 2 to 10 give nine dots, and with the line end the first line is 11 bytes long.
  EXPECT_EQ(HostBytes("S.ASC").substr(0, 11), ".........\r\n");
}

TEST_F(WindowEditorTest, TheWindowSetDirectlyIsKeptOnTheWidestScreen) {
  struct Case {
    CaptureWindow given, kept;
  };
  // Right and bottom are cut first, then a left or top not below them becomes 0: with {3, 30, 10,
  // 255} the bottom is 24 and the top 0. The bottom of -1 shows that bounding comes before the
  // narrowing to a byte: narrowed first, it would be 255 and end as 24.
  const std::vector<Case> cases = {
      {{0, 0, 79, 24}, {0, 0, 79, 24}},   {{0, 0, 39, 24}, {0, 0, 39, 24}},
      {{5, 5, 200, 300}, {5, 5, 79, 24}}, {{50, 3, 10, 20}, {0, 3, 10, 20}},
      {{-3, -2, 10, 10}, {0, 0, 10, 10}}, {{3, 30, 10, 255}, {3, 0, 10, 24}},
      {{3, 20, 10, -1}, {3, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    module.SetCaptureWindow(c.given.left, c.given.top, c.given.right, c.given.bottom);
    EXPECT_EQ(Stored(), c.kept) << c.given.left << "," << c.given.top << "," << c.given.right << ","
                                << c.given.bottom;
  }
}

}  // namespace
}  // namespace capture
