#include "platform/devices/pic.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace pc {
namespace {

// The controller alone, programmed as the POST programs it, driven through its ports.
class PicTest : public ::testing::Test {
 protected:
  PicTest() : machine_(Settings::ForTest()), pic_(machine_) {
    pic_.Out(0x20, 0x11);
    pic_.Out(0x21, 0x08);
    pic_.Out(0x21, 0x04);
    pic_.Out(0x21, 0x01);
    pic_.Out(0x21, 0x00);
    pic_.Out(0xA0, 0x11);
    pic_.Out(0xA1, 0x70);
    pic_.Out(0xA1, 0x02);
    pic_.Out(0xA1, 0x01);
    pic_.Out(0xA1, 0x00);
  }
  Machine machine_;
  Pic pic_;
};

TEST_F(PicTest, PriorityOrderPutsTheSlaveBetweenIrq1AndIrq3) {
  struct Case {
    std::vector<int> raised;
    int expected;
  };
  const Case cases[] = {
      {{4, 3}, 3}, {{3, 12}, 12}, {{12, 1}, 1},   {{7, 15}, 15},
      {{8, 9}, 8}, {{0, 8}, 0},   {{5, 6, 7}, 5},
  };
  for (const Case& c : cases) {
    Pic pic(machine_);
    pic.Out(0x21, 0x00);
    pic.Out(0xA1, 0x00);
    for (int irq : c.raised) pic.SetLine(irq, true);
    EXPECT_EQ(pic.PendingIrq(), c.expected);
  }
}

TEST_F(PicTest, InServiceBlocksEqualAndLowerUntilNonSpecificEoi) {
  pic_.SetLine(4, true);
  ASSERT_EQ(pic_.PendingIrq(), 4);
  EXPECT_EQ(pic_.Acknowledge(4), 0x0C);
  pic_.SetLine(3, true);  // higher priority: may nest
  EXPECT_EQ(pic_.PendingIrq(), 3);
  pic_.Acknowledge(3);
  pic_.SetLine(4, false);
  pic_.SetLine(4, true);  // a new request on IRQ 4 waits behind both
  pic_.SetLine(5, true);
  EXPECT_EQ(pic_.PendingIrq(), -1);
  pic_.Out(0x20, 0x20);  // ends IRQ 3, the highest in service
  EXPECT_EQ(pic_.isr(), 1u << 4);
  EXPECT_EQ(pic_.PendingIrq(), -1);
  pic_.Out(0x20, 0x20);
  EXPECT_EQ(pic_.PendingIrq(), 4);
}

TEST_F(PicTest, SpecificEoiAndMaskAndIsrRead) {
  pic_.Out(0x21, 0x10);  // mask IRQ 4
  pic_.SetLine(4, true);
  EXPECT_EQ(pic_.PendingIrq(), -1);
  EXPECT_EQ(pic_.In(0x20), 0x10);  // IRR read by default
  pic_.Out(0x21, 0x00);
  pic_.Acknowledge(pic_.PendingIrq());
  pic_.Out(0x20, 0x0B);  // OCW3: read ISR
  EXPECT_EQ(pic_.In(0x20), 0x10);
  pic_.Out(0x20, 0x60 | 4);  // specific EOI for level 4
  EXPECT_EQ(pic_.In(0x20), 0x00);
  EXPECT_EQ(pic_.In(0x21), 0x00);
}

TEST_F(PicTest, SlaveRequestNeedsBothEoisAndBlocksOtherSlaveLevels) {
  pic_.SetLine(12, true);
  EXPECT_EQ(pic_.Acknowledge(12), 0x74);
  pic_.SetLine(10, true);
  EXPECT_EQ(pic_.PendingIrq(), -1);  // the master's level 2 is in service
  pic_.SetLine(0, true);
  EXPECT_EQ(pic_.PendingIrq(), 0);
  pic_.SetLine(0, false);
  pic_.Out(0xA0, 0x20);
  pic_.Out(0x20, 0x20);
  EXPECT_EQ(pic_.PendingIrq(), 10);
}

TEST_F(PicTest, RequestWithdrawnBeforeAcknowledgeIsLost) {
  pic_.SetLine(3, true);
  pic_.SetLine(3, false);
  EXPECT_EQ(pic_.PendingIrq(), -1);
  pic_.Pulse(0);  // the timer's edge is latched
  EXPECT_EQ(pic_.PendingIrq(), 0);
}

TEST_F(PicTest, ResetReturnsToThePostProgrammingWithTheLinesStillDriven) {
  pic_.Out(0x21, 0xFF);
  pic_.SetLine(1, true);
  pic_.Out(0x21, 0x00);
  ASSERT_EQ(pic_.PendingIrq(), 1);
  pic_.Acknowledge(1);  // in service, never ended
  pic_.Out(0xA1, 0x00);
  pic_.Reset();
  EXPECT_EQ(pic_.imr(), 0xFFB8);
  EXPECT_EQ(pic_.isr(), 0);
  EXPECT_EQ(pic_.masterBase(), 0x08);
  EXPECT_EQ(pic_.slaveBase(), 0x70);
  // The keyboard still holds its line high, but the request it latched went with the reset.
  EXPECT_TRUE(pic_.LineHigh(1));
  EXPECT_EQ(pic_.PendingIrq(), -1);
}

}  // namespace
}  // namespace pc
