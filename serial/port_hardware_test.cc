// Changing a port's address, IRQ and FIFO set-up, shared status registers, and enabling and
// disabling ports.
#include <gtest/gtest.h>

#include "platform/bios/bios_data.h"
#include "serial/driver.h"
#include "serial/driver_fixture.h"

namespace serial {
namespace {

using testing::DriverFixture;

class HardwareTest : public DriverFixture {
 protected:
  pc::Regs Set(uint16_t port, uint16_t base, uint8_t irq, uint8_t fifo) {
    return Call(kPortHardware, 1, port, [&](pc::Regs& r) {
      r.bx = base;
      r.SetCH(irq);
      r.SetCL(fifo);
    });
  }
};

TEST_F(HardwareTest, AnAddressGivenToAnotherPortTakesItFromTheFirst) {
  AddPort(0);
  Install();
  ASSERT_EQ(Record(1).present, 0);
  const pc::Regs r = Set(1, 0x3F8, 4, 0x8E);
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(Record(1).present, 1);
  EXPECT_EQ(Record(1).base, 0x3F8);
  EXPECT_EQ(Record(1).irq, 4);
  EXPECT_EQ(Record(1).fifoTrigger, 0x80);
  EXPECT_EQ(Record(1).txBurst, 14);
  EXPECT_EQ(Record(0).present, 0);
  EXPECT_EQ(Record(0).base, 0);
  EXPECT_EQ(m.memory().PeekW(pc::bda::kSegment, 2), 0x3F8);
  // The port answers at its new number.
  EXPECT_EQ(Activate(1).AH(), kDone);
  ports[0]->line.Send("moved");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(1, 10), "moved");
  const pc::Regs q = Call(kPortHardware, 0, 1);
  EXPECT_EQ(q.AL(), 2);
  EXPECT_EQ(q.bx, 0x3F8);
  EXPECT_EQ(q.CH(), 4);
  EXPECT_EQ(q.CL(), 0x8E);
  // Hardware cannot change under an active port.
  EXPECT_EQ(Set(1, 0x2F8, 3, 0).AH(), kPortActive);
}

TEST_F(HardwareTest, RefusedAddressesAndMissingUartsKeepThePortAsItWas) {
  AddPort(0);
  Install();
  EXPECT_EQ(Set(0, 0x3F0, 4, 0).AH(), kAddressRefused);
  EXPECT_EQ(Set(0, 0x2E8, 4, 0).AH(), kAddressRefused);  // nothing there
  EXPECT_EQ(Record(0).base, 0x3F8);
  EXPECT_EQ(Record(0).present, 1);
  EXPECT_EQ(Record(0).fifoPresent, 1);
  EXPECT_EQ(Call(kPortHardware, 0, 0).AH(), kDone);
  EXPECT_EQ(Call(kPortHardware, 0, 2).AH(), kPortAbsent);
}

TEST_F(HardwareTest, IrqDetectionFindsTheLineOrKeepsThePreviousOne) {
  AddPort(0, pc::UartType::k16550A, 5);  // a card jumpered to IRQ 5
  AddPort(1, pc::UartType::k16550A, 6);  // one whose interrupt reaches no candidate line
  const pc::FarPtr irq3 = m.GetVector(0x0B), irq4 = m.GetVector(0x0C), irq10 = m.GetVector(0x72);
  Install();
  EXPECT_EQ(Set(0, 0x3F8, 'A', 0).AH(), kDone);
  EXPECT_EQ(Record(0).irq, 5);
  EXPECT_EQ(Record(0).fifoUse, 0);
  EXPECT_EQ(Set(1, 0x2F8, 'a', 0).AH(), kDone);
  EXPECT_EQ(Record(1).irq, 3);
  // An AT refuses IRQ 2 and keeps what the port had.
  EXPECT_EQ(Set(1, 0x2F8, 2, 0).AH(), kDone);
  EXPECT_EQ(Record(1).irq, 3);
  EXPECT_EQ(Set(1, 0x2F8, 10, 0).AH(), kDone);
  EXPECT_EQ(Record(1).irq, 10);
  // Each port's old vector went back once no port used it; the new ones are the driver's.
  EXPECT_EQ(m.GetVector(0x0C), irq4);
  EXPECT_EQ(m.GetVector(0x0B), irq3);
  EXPECT_NE(m.GetVector(0x0D), pc::FarPtr{});
  EXPECT_NE(m.GetVector(0x72), irq10);
  // The detected line works: COM1 on IRQ 5 interrupts and receives.
  Activate(0);
  ports[0]->line.Send("irq5");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 10), "irq5");
}

TEST_F(HardwareTest, ABusyHardwareChangeAnswersEveryCallAtOnce) {
  AddPort(0);
  Install();
  // A routine that runs during the change (here the temporary handler path is not needed: the
  // busy flag is visible to any call made from an interrupt during the change).
  uint16_t answer = 0;
  const pc::FarPtr probe = m.InstallRoutine([&](pc::Regs&) {
    pc::Regs r;
    r.ax = kIdentify << 8;
    m.Int(0x14, r);
    answer = r.ax;
  });
  const pc::FarPtr previous = m.GetVector(0x1C);
  m.SetVector(0x1C, probe);
  // The change lasts a few milliseconds (the existence test's delay loop and its polls): the
  // timer is made to tick every millisecond meanwhile, so that a tick surely comes during it.
  m.Out(0x43, 0x36);
  m.Out(0x40, 0xA9);  // 1193 counts: 1 kHz
  m.Out(0x40, 0x04);
  Set(0, 0x3F8, 4, 0x8E);
  m.Out(0x43, 0x36);
  m.Out(0x40, 0);
  m.Out(0x40, 0);
  m.SetVector(0x1C, previous);
  EXPECT_EQ(answer, kBusyAnswer);
}

TEST_F(HardwareTest, SharedStatusRegistersAreDescribedPerPolarity) {
  AddPort(0);
  AddPort(1);
  Install();
  auto share = [&](uint16_t port, uint16_t reg, uint8_t polarity, uint8_t bit) {
    return Call(kPortHardware, 3, port,
                [&](pc::Regs& r) {
                  r.bx = reg;
                  r.SetCL(polarity);
                  r.SetCH(bit);
                })
        .AH();
  };
  EXPECT_EQ(share(0, 0x2BF, 1, 0x01), kDone);
  EXPECT_EQ(share(1, 0x2BF, 0, 0x02), kSharedPolarity);
  EXPECT_EQ(share(1, 0x2BF, 1, 0x02), kDone);
  pc::Regs q = Call(kPortHardware, 2, 1);
  EXPECT_EQ(q.AL(), 1);
  EXPECT_EQ(q.bx, 0x2BF);
  EXPECT_EQ(q.CH(), 0x02);
  EXPECT_EQ(q.CL(), 1);
  EXPECT_EQ(share(2, 0x1BF, 0, 0x01), kDone);
  EXPECT_EQ(share(3, 0x3BF, 1, 0x04), kDone);
  // Three registers in use; COM1 shares 2BFh with COM2, so moving it frees nothing.
  EXPECT_EQ(share(0, 0x4BF, 1, 0x01), kNoSharedEntry);
  EXPECT_EQ(Call(kPortHardware, 2, 0).bx, 0x2BF);
  EXPECT_EQ(share(3, 0, 0, 0), kDone);
  EXPECT_EQ(Call(kPortHardware, 2, 3).AL(), 0);
  EXPECT_EQ(share(0, 0x4BF, 1, 0x01), kDone);
  // A register polled after each pass of the routine does not stop reception. Nothing answers at
  // these addresses, so they read FFh and keep signalling; the routine goes round a bounded
  // number of times.
  Activate(1);
  ports[1]->line.Send("s");
  Drain(*ports[1]);
  EXPECT_EQ(ReadBlock(1, 5), "s");
}

TEST_F(HardwareTest, DisabledPortIsAbsentUntilEnabledAgain) {
  AddPort(0);
  Install();
  Activate(0);
  EXPECT_EQ(Call(kPortEnable, 0, 0).AH(), kDone);
  EXPECT_EQ(Record(0).present, 0);
  EXPECT_EQ(Record(0).interruptMode, 0);
  EXPECT_EQ(Call(kReceiveCount, 0, 0).AH(), kPortAbsent);
  EXPECT_EQ(Call(kPortEnable, 1, 0).AH(), kDone);
  EXPECT_EQ(Activate(0).AH(), kDone);
  // Enabling a running port leaves it running.
  EXPECT_EQ(Call(kPortEnable, 1, 0).AH(), kDone);
  ports[0]->line.Send("on");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 5), "on");
  // No UART: enabling fails.
  EXPECT_EQ(Call(kPortEnable, 1, 1).AH(), kPortAbsent);
  // A vector someone else took over blocks enabling.
  Call(kPortEnable, 0, 0);
  m.SetVector(0x0C, m.InstallRoutine([](pc::Regs&) {}));
  EXPECT_EQ(Call(kPortEnable, 1, 0).AH(), kPortAbsent);
}

TEST_F(HardwareTest, LocksKeepSpeedOrFormat) {
  AddPort(0);
  Install();
  Call(kPortEnable, 3, 0);
  EXPECT_EQ(Call(kPortEnable, 6, 0).AL(), 3);
  SetLine(0, 4, 0x1A);
  EXPECT_EQ(Record(0).baudCode, 7);
  EXPECT_EQ(Record(0).lcr, 0x1A);
  Call(kPortEnable, 4, 0);
  SetLine(0, 4, 0x03);
  EXPECT_EQ(Record(0).baudCode, 4);
  EXPECT_EQ(Record(0).lcr, 0x1A);
  Call(kPortEnable, 5, 0);
  EXPECT_EQ(Call(kPortEnable, 6, 0).AL(), 5);
  Call(kPortEnable, 2, 0);
  EXPECT_EQ(Call(kPortEnable, 6, 0).AL(), 2);
  SetLine(0, 13, 0x03);  // above the table: 9600 bd
  EXPECT_EQ(Record(0).baudCode, 7);
  EXPECT_EQ(ports[0]->line.format.BaudRate(), 9600u);
}

TEST_F(HardwareTest, MachineClassIsReadAndCanBeSet) {
  AddPort(0);
  Install();
  EXPECT_EQ(Call(kMachineClassCall, 0).AL(), 3);  // the test machine is an AT
  EXPECT_EQ(Call(kMachineClassCall, 1, 0, [](pc::Regs& r) { r.SetBL(2); }).AL(), 2);
  EXPECT_EQ(Call(kMachineClassCall, 1, 0, [](pc::Regs& r) { r.SetBL(4); }).AH(), kInvalid);
}

}  // namespace
}  // namespace serial
