#include "ui/mouse.h"

#include <gtest/gtest.h>

#include "ui/ui_test_support.h"

namespace ui {
namespace {

TEST(MouseConversions, PixelsAndCells) {
  // 80 columns with the 40-column terminal on the left: the boxes' column 1 is pixel 320.
  EXPECT_EQ(PixelToColumn(320, 8, 40), 1);
  EXPECT_EQ(PixelToColumn(327, 8, 40), 1);
  EXPECT_EQ(PixelToColumn(0, 8, 0), 1);
  EXPECT_EQ(PixelToColumn(639, 8, 0), 80);
  EXPECT_EQ(PixelToColumn(639, 16, 0), 40);
  EXPECT_EQ(PixelToColumn(320, 8, 20), 21);
  EXPECT_EQ(ColumnToPixel(1, 8, 40), 320);
  EXPECT_EQ(ColumnToPixel(40, 16, 0), 624);
  EXPECT_EQ(PixelToRow(0), 1);
  EXPECT_EQ(PixelToRow(199), 25);
  EXPECT_EQ(RowToPixel(25), 192);
}

TEST(MouseConversions, LeftHandedSwap) {
  EXPECT_EQ(SwapButtons(kRightButton, true), kLeftButton);
  EXPECT_EQ(SwapButtons(kLeftButton, true), kRightButton);
  EXPECT_EQ(SwapButtons(kMiddleButton | kLeftButton, true), kMiddleButton | kRightButton);
  EXPECT_EQ(SwapButtons(kRightButton, false), kRightButton);
}

class MouseTest : public testing::ToolkitTest {};

TEST_F(MouseTest, NoDriverMeansNoMouseAndNoOperations) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.mouse = false;
  pc::Machine bare(settings);
  state::ToolkitFlags f;
  Toolkit t(bare, f);
  EXPECT_FALSE(MouseInit(t));
  EXPECT_FALSE(f.MousePresent);
  EXPECT_EQ(MouseColumn(t), 0);
  EXPECT_EQ(ReadButtons(t), 0);
  EXPECT_FALSE(ClickEvent(t));
}

TEST_F(MouseTest, InitSetsTheOffsetForTheScreenWidth) {
  ASSERT_TRUE(MouseInit(tk));
  EXPECT_EQ(flags.ColumnOffset, 40);
  EXPECT_GE(tk.mouse.ButtonCount, 2);
  Use40Columns();
  ASSERT_TRUE(MouseInit(tk));
  EXPECT_EQ(flags.ColumnOffset, 0);
  EXPECT_EQ(CellWidth(tk), 16);
}

TEST_F(MouseTest, PositionsAreCellsRelativeToTheOffset) {
  ASSERT_TRUE(MouseInit(tk));
  SetMousePosition(tk, 10, 5);
  EXPECT_EQ(MouseColumn(tk), 10);
  EXPECT_EQ(MouseRow(tk), 5);
  EXPECT_EQ(machine.mouse().PointerColumn(), 49);  // 0-based screen cell
  EXPECT_EQ(machine.mouse().PointerRow(), 4);
  // Limits hold the host's pointer inside them.
  SetColumnLimits(tk, 3, 29);
  SetRowLimits(tk, 24, 24);
  MouseAt(10, 1, 1, 0);
  machine.Delay(50);
  EXPECT_EQ(MouseColumn(tk), 3);
  EXPECT_EQ(MouseRow(tk), 24);
}

TEST_F(MouseTest, LeftHandedPhysicalRightButtonIsTheLeftOne) {
  ASSERT_TRUE(MouseInit(tk));
  flags.LeftHanded = true;
  MouseAt(10, 45, 10, kRightButton);
  machine.Delay(50);
  EXPECT_EQ(ReadButtons(tk), kLeftButton);
  EXPECT_TRUE(tk.mouse.LeftDown);
  EXPECT_FALSE(tk.mouse.RightDown);
}

TEST_F(MouseTest, MiddleButtonPressAndReleaseAreBothChanges) {
  ASSERT_TRUE(MouseInit(tk));
  EXPECT_FALSE(ButtonsChanged(tk));
  MouseAt(10, 45, 10, kMiddleButton);
  machine.Delay(50);
  EXPECT_TRUE(ButtonsChanged(tk));
  ReadButtons(tk);
  EXPECT_FALSE(ButtonsChanged(tk));
  MouseAt(10, 45, 10, 0);
  machine.Delay(50);
  EXPECT_TRUE(ButtonsChanged(tk));
}

TEST_F(MouseTest, AHeldButtonRepeatsOnlyWithAutoRepeat) {
  ASSERT_TRUE(MouseInit(tk));
  MouseAt(10, 45, 10, kLeftButton);
  machine.Delay(50);
  EXPECT_TRUE(ClickEvent(tk));   // the press
  EXPECT_FALSE(ClickEvent(tk));  // held, no repeat
  MouseAt(10, 45, 10, 0);
  machine.Delay(50);
  EXPECT_FALSE(ClickEvent(tk));  // a release is no click
  tk.mouse.AutoRepeat = true;
  MouseAt(10, 45, 10, kLeftButton);
  machine.Delay(50);
  const pc::Nanos pressed = machine.Now();
  EXPECT_TRUE(ClickEvent(tk));
  EXPECT_TRUE(ClickEvent(tk));  // first repeat after half a second
  EXPECT_GE(machine.Now() - pressed, 500 * pc::kNsPerMs);
  const pc::Nanos second = machine.Now();
  EXPECT_TRUE(ClickEvent(tk));  // then every 20 ms plus the read
  EXPECT_LT(machine.Now() - second, 100 * pc::kNsPerMs);
  MouseAt(10, 45, 10, 0);
  machine.Delay(50);
  EXPECT_FALSE(ClickEvent(tk));
  EXPECT_FALSE(tk.mouse.ButtonHeld);
}

// The event handler and timer hook every program of the suite installs, reduced to what the
// double click needs.
class DoubleClickTest : public MouseTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MouseInit(tk));
    handler_ = machine.InstallRoutine([this](pc::Regs&) { RecordMouseEvent(tk); });
    InstallEventHandler(tk, handler_, 0x7F);
    previousTimer_ = machine.GetVector(0x1C);
    timer_ = machine.InstallRoutine([this](pc::Regs& regs) {
      DoubleClickTick(tk);
      machine.CallFar(previousTimer_, regs);
    });
    machine.SetVector(0x1C, timer_);
  }
  void TearDown() override {
    RemoveEventHandler(tk, handler_);
    machine.SetVector(0x1C, previousTimer_);
  }

  pc::FarPtr handler_, timer_, previousTimer_;
};

TEST_F(DoubleClickTest, TwoPressesHalfASecondApartAreADoubleClick) {
  ClickAt(100, 45, 10);
  ClickAt(600, 45, 10);
  machine.Delay(1000);
  EXPECT_TRUE(DoubleClickPending(tk));
  EXPECT_FALSE(DoubleClickPending(tk));  // once, then cleared
  EXPECT_FALSE(tk.mouse.FirstClickSeen);
}

TEST_F(DoubleClickTest, PressesOneAndAHalfSecondsApartAreNot) {
  ClickAt(100, 45, 10);
  ClickAt(1600, 45, 10);
  machine.Delay(2000);
  EXPECT_FALSE(DoubleClickPending(tk));
  EXPECT_TRUE(tk.mouse.FirstClickSeen);  // the second press is a new first click
}

}  // namespace
}  // namespace ui
