/*
 * Drives the INT 33h mouse driver of a complete Machine from both ends: reports go in as the host
 * would send them, and the results are read back through driver calls, the pointer getters and a
 * recording event handler. A report is queued until a service point with interrupts on, so time
 * must pass, or interrupts be enabled again, before its effect is checked. Positions go in as text
 * cells and come back as virtual pixels. The case without a driver builds its own machine, as the
 * setting must be in place before construction.
 */
#include "platform/devices/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/bios.h"
#include "platform/machine.h"

namespace pc {
namespace {

class MouseTest : public ::testing::Test {
 protected:
  MouseTest() : m_(Settings::ForTest()) {}

  // Returns the registers as the driver leaves them. ES cannot be passed, so functions that take a
  // far pointer fill their own Regs.
  Regs Call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = function;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m_.Int(0x33, r);
    return r;
  }
  // The buttons are those held now (bit 0 left, bit 1 right), not changes: a press or release
  // shows up as a difference from the report before.
  void Host(int column, int row, uint8_t buttons) {
    m_.mouse().HostMouse({column, row, buttons});
    m_.Delay(1);  // a service point: the IRQ 12 handler runs
  }

  struct Call33 {
    uint16_t ax, bx, cx, dx;
    int16_t si, di;
  };
  // The mask picks the conditions that cause a call: 01h motion, 02h left press, 04h left release,
  // 08h right press, 10h right release.
  void InstallHandler(uint16_t mask) {
    const FarPtr handler = m_.InstallRoutine([this](Regs& r) {
      calls_.push_back({r.ax, r.bx, r.cx, r.dx, int16_t(r.si), int16_t(r.di)});
    });
    Regs r;
    r.ax = 0x0C;
    r.cx = mask;
    r.es = handler.seg;
    r.dx = handler.off;
    m_.Int(0x33, r);
  }

  Machine m_;
  std::vector<Call33> calls_;
};

TEST_F(MouseTest, ResetAnswersPresentWithTwoButtonsHiddenAndCentred) {
  const Regs r = Call(0x00);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(m_.mouse().PointerVisible());
  const Regs p = Call(0x03);
  EXPECT_EQ(p.cx, 320);
  EXPECT_EQ(p.dx, 96) << "100 on the character grid";
  EXPECT_EQ(m_.mouse().PointerColumn(), 40);
  EXPECT_EQ(m_.mouse().PointerRow(), 12);
}

TEST_F(MouseTest, ShowAndHideCountLikeTheDriver) {
  Call(0x00);
  Call(0x01);
  EXPECT_TRUE(m_.mouse().PointerVisible());
  Call(0x01);  // already shown: the counter stays at 0
  Call(0x02);
  EXPECT_FALSE(m_.mouse().PointerVisible());
  Call(0x02);
  Call(0x01);
  // The counter went from 0 to -2 with the two hides; one show brings it to -1, still hidden.
  EXPECT_FALSE(m_.mouse().PointerVisible()) << "two hides need two shows";
  Call(0x01);
  EXPECT_TRUE(m_.mouse().PointerVisible());
  Call(0x00);
  EXPECT_FALSE(m_.mouse().PointerVisible()) << "a reset hides the pointer";
}

TEST_F(MouseTest, PixelsPerCellFollowTheScreenWidth) {
  struct Case {
    uint8_t mode;
    int cellWidth;
  };
  for (const Case c : {Case{3, 8}, Case{1, 16}}) {
    bios::SetVideoMode(m_, c.mode);
    Call(0x00);
    Host(10, 5, 0);
    Regs p = Call(0x03);
    EXPECT_EQ(p.cx, 10 * c.cellWidth) << int(c.mode);
    EXPECT_EQ(p.dx, 40) << int(c.mode);
    EXPECT_EQ(m_.mouse().PointerColumn(), 10);
    EXPECT_EQ(m_.mouse().PointerRow(), 5);
    // A position set inside a cell is reported on the grid and survives a report of that cell.
    Call(0x04, 0, uint16_t(20 * c.cellWidth + 3), 83);
    // In 80 columns x was set to 163 and reads 160; in 40 columns 323 reads 320. Row pixel 83
    // reads 80 in both.
    p = Call(0x03);
    EXPECT_EQ(p.cx, 20 * c.cellWidth);
    EXPECT_EQ(p.dx, 80);
    EXPECT_EQ(m_.mouse().PointerColumn(), 20);
  }
}

TEST_F(MouseTest, HandlerIsCalledOnlyForEventsInItsMask) {
  Call(0x00);
  InstallHandler(0x02 | 0x10);  // left pressed, right released
  Host(3, 4, 0);                // a move: not in the mask
  Host(3, 4, 1);                // left down
  Host(3, 4, 0);                // left up: not in the mask
  Host(3, 4, 2);                // right down: not in the mask
  Host(5, 6, 0);                // right up, with a move
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].ax, 0x02);
  EXPECT_EQ(calls_[0].bx, 1);
  EXPECT_EQ(calls_[0].cx, 24);
  EXPECT_EQ(calls_[0].dx, 32);
  EXPECT_EQ(calls_[1].ax, 0x10) << "only the bits of the mask";
  EXPECT_EQ(calls_[1].bx, 0);
  EXPECT_EQ(calls_[1].cx, 40);
  EXPECT_EQ(calls_[1].si, 16) << "2 cells right: 16 pixels at 8 mickeys per 8 pixels";
  EXPECT_EQ(calls_[1].di, 32) << "2 rows down: 16 pixels at 16 mickeys per 8 pixels";
  // Acknowledging IRQ 12 sets in-service bits 12 and 2, so zero means both controllers got their
  // EOI; a bit left set would block the next mouse interrupt.
  EXPECT_EQ(m_.pic().isr(), 0);

  Call(0x00);  // a reset removes the handler
  Host(7, 7, 1);
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(MouseTest, ThePointerWaitsForTheServicePoint) {
  Call(0x00);
  InstallHandler(0x7F);
  m_.Cli();
  // Not through Host(), whose delay is meant to run the handler; both reports must still be queued
  // when interrupts come back on.
  m_.mouse().HostMouse({1, 1, 1});
  m_.mouse().HostMouse({1, 1, 0});
  m_.In(0x80);
  EXPECT_TRUE(calls_.empty()) << "no handler call with interrupts off";
  m_.Sti();
  ASSERT_EQ(calls_.size(), 2u);
  // The first report moves the pointer off the centre and presses left (01h + 02h); the second
  // only releases left.
  EXPECT_EQ(calls_[0].ax, 0x03);
  EXPECT_EQ(calls_[1].ax, 0x04);
}

TEST_F(MouseTest, PressAndReleaseCountsAreReadOnce) {
  Call(0x00);
  Host(2, 2, 1);
  Host(2, 2, 0);
  Host(4, 3, 1);
  Host(4, 3, 3);  // right too
  Regs r = Call(0x05, 0);
  EXPECT_EQ(r.ax, 3) << "both buttons down now";
  // Left went down at (2,2) and (4,3); the report that added the right button is no new left
  // press. The position is that of the last press, 4 * 8 and 3 * 8.
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 32);
  EXPECT_EQ(r.dx, 24);
  EXPECT_EQ(Call(0x05, 0).bx, 0) << "the count was cleared";
  EXPECT_EQ(Call(0x05, 1).bx, 1);
  r = Call(0x06, 0);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 16);
}

TEST_F(MouseTest, LimitsConfineThePointer) {
  Call(0x00);
  Call(0x07, 0, 400, 80);  // given the wrong way round
  Call(0x08, 0, 16, 40);
  Host(79, 24, 0);
  Regs p = Call(0x03);
  // Cell (79,24) would be pixel (632,192), so both axes stop at their upper limits.
  EXPECT_EQ(p.cx, 400);
  EXPECT_EQ(p.dx, 40);
  Host(0, 0, 0);
  p = Call(0x03);
  EXPECT_EQ(p.cx, 80);
  EXPECT_EQ(p.dx, 16);
}

TEST_F(MouseTest, SwapHandlerReturnsThePreviousOne) {
  Call(0x00);
  InstallHandler(0x7F);
  const FarPtr other = m_.InstallRoutine([](Regs&) {});
  Regs r;
  r.ax = 0x14;
  r.cx = 0x02;
  r.es = other.seg;
  r.dx = other.off;
  m_.Int(0x33, r);
  EXPECT_EQ(r.cx, 0x7F);
  EXPECT_FALSE((FarPtr{r.es, r.dx}).IsNull());
  Host(1, 1, 0);
  // Only the first handler writes to the list, so it stays empty once that one is replaced.
  EXPECT_TRUE(calls_.empty()) << "the new handler only wants left presses";
}

TEST(MouseOffTest, NoDriverLeavesTheVectorNull) {
  Settings s = Settings::ForTest();
  s.mouse = false;
  Machine m(s);
  EXPECT_TRUE(m.GetVector(0x33).IsNull());
  m.mouse().HostMouse({5, 5, 1});
  EXPECT_FALSE(m.mouse().PointerVisible());
  const Regs r = m.Int(0x33, 0x0000);
  // AX comes back as it went in, where a driver would answer FFFFh.
  EXPECT_EQ(r.ax, 0) << "nothing answers the reset";
}

}  // namespace
}  // namespace pc
