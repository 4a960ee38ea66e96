/*
 * Checks the ports through a whole Machine, as a guest program would see them: the BIOS table and
 * equipment word, port reads and writes, PIC levels and INT 14h. Each test chooses far ends in the
 * settings before the Machine is built, then looks at what was set up. The last one also reads
 * back the log file once the machine is gone.
 */
#include "platform/devices/serial_ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/bios/bios_data.h"
#include "platform/devices/uart.h"
#include "platform/machine.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc {
namespace {

using host::testing::PortProbe;

// k is a slot of the packed table, so it matches the COM number just when no earlier port is
// missing.
uint16_t ComTable(Machine& m, int k) {
  return m.memory().PeekW(bda::kSegment, uint16_t(bda::kComBase + 2 * k));
}

TEST(SerialPorts, BiosTablePacksThePresentPorts) {
  Settings s = Settings::ForTest();
  s.com[1].farEnd = "file:/dev/null";
  s.com[3].farEnd = "sim:hayes";
  Machine m(s);
  EXPECT_EQ(m.serialPorts().uart(0), nullptr);
  ASSERT_NE(m.serialPorts().uart(1), nullptr);
  ASSERT_NE(m.serialPorts().uart(3), nullptr);
  EXPECT_EQ(ComTable(m, 0), 0x2F8);
  EXPECT_EQ(ComTable(m, 1), 0x2E8);
  EXPECT_EQ(ComTable(m, 2), 0);
  EXPECT_EQ(ComTable(m, 3), 0);
  EXPECT_EQ((m.memory().PeekW(bda::kSegment, bda::kEquipment) >> 9) & 7, 2);
  EXPECT_EQ(m.In(0x3F8 + 5), 0xFF) << "no UART where the far end is none";
  // 60h is an idle transmitter: holding register and shift register both empty, no data waiting,
  // no error.
  EXPECT_EQ(m.In(0x2F8 + 5), 0x60);

  // Only the serial count of the equipment word belongs to the ports.
  m.memory().PokeW(bda::kSegment, bda::kEquipment, 0xFFFF);
  m.serialPorts().Reset();
  // FFFFh with bits 9-11 cleared is F1FFh, and two ports put back 0400h.
  EXPECT_EQ(m.memory().PeekW(bda::kSegment, bda::kEquipment), 0xF5FF);
}

TEST(SerialPorts, Ps2PlacesComThreeAndFourElsewhere) {
  Settings s = Settings::ForTest();
  s.machine.machineClass = MachineClass::kPs2;
  s.com[2].farEnd = "file:/dev/null";
  s.com[3].farEnd = "file:/dev/null";
  Machine m(s);
  EXPECT_EQ(m.serialPorts().uart(2)->base(), 0x3220);
  EXPECT_EQ(m.serialPorts().uart(2)->irq(), 3);
  EXPECT_EQ(m.serialPorts().uart(3)->base(), 0x3228);
  EXPECT_EQ(m.serialPorts().uart(3)->irq(), 3);
  // Slots 0 and 1, since COM1 and COM2 have no far end here.
  EXPECT_EQ(ComTable(m, 0), 0x3220);
  EXPECT_EQ(ComTable(m, 1), 0x3228);
  EXPECT_EQ(m.In(0x3E8 + 5), 0xFF);
}

TEST(SerialPorts, PlacesGivenInTheSettingsWin) {
  // COM3 moved to 0370h on IRQ 5, COM2 absent: the table still packs in COM order.
  Settings s = Settings::ForTest();
  s.com[0].farEnd = "file:/dev/null";
  s.com[2].farEnd = "file:/dev/null";
  s.com[2].base = 0x370;
  s.com[2].irq = 5;
  s.com[3].farEnd = "file:/dev/null";
  s.com[3].base = 0x270;
  Machine m(s);
  EXPECT_EQ(m.serialPorts().uart(2)->base(), 0x370);
  EXPECT_EQ(m.serialPorts().uart(2)->irq(), 5);
  EXPECT_EQ(m.serialPorts().uart(3)->base(), 0x270);
  EXPECT_EQ(m.serialPorts().uart(3)->irq(), 3) << "the place's own line when only the base moves";
  EXPECT_EQ(ComTable(m, 0), 0x3F8);
  EXPECT_EQ(ComTable(m, 1), 0x370);
  EXPECT_EQ(ComTable(m, 2), 0x270);
  EXPECT_EQ(ComTable(m, 3), 0);
  EXPECT_EQ(m.In(0x3E8 + 5), 0xFF) << "nothing left at the usual place";
  EXPECT_EQ(m.In(0x370 + 5), 0x60);

  // OUT2 lets the UART's interrupt reach the bus, and the THR-empty interrupt is due as soon as it
  // is enabled, so the line rises without a byte being sent.
  m.Out(0x370 + 4, 0x08);
  m.Out(0x370 + 1, 0x02);
  EXPECT_TRUE(m.pic().LineHigh(5));
  EXPECT_FALSE(m.pic().LineHigh(4));
}

TEST(SerialPorts, TwoPortsShareAnInterruptLine) {
  Settings s = Settings::ForTest();
  s.com[0].farEnd = "file:/dev/null";
  s.com[2].farEnd = "file:/dev/null";
  Machine m(s);
  for (uint16_t base : {0x3F8, 0x3E8}) {
    m.Out(base + 4, 0x08);
    m.Out(base + 1, 0x02);  // THR empty, at once
  }
  EXPECT_TRUE(m.pic().LineHigh(4));
  // Reading the interrupt identification register withdraws a THR-empty request, so COM1 lets go
  // while COM3's bit keeps IRQ 4 high.
  m.In(0x3F8 + 2);  // COM1 acknowledged
  EXPECT_TRUE(m.pic().LineHigh(4)) << "COM3 still drives it";
  m.In(0x3E8 + 2);
  EXPECT_FALSE(m.pic().LineHigh(4));
}

TEST(SerialPorts, BiosServiceTalksToAModem) {
  Machine m(host::testing::PortSettings("sim:hayes"));
  Regs r;
  r.ax = 0x0083;  // initialise: 1200 bd, no parity, 1 stop bit, 8 data bits
  m.Int(0x14, r);
  EXPECT_EQ(r.AH() & 0x60, 0x60);
  EXPECT_EQ(r.AL() & 0x30, 0x30) << "the modem's CTS and DSR";
  // AL=83h selects divisor 60h, and 115200 / 96 = 1200.
  EXPECT_EQ(m.serialPorts().uart(0)->Format().BaudRate(), 1200u);
  EXPECT_EQ(m.serialPorts().uart(0)->Format().dataBits, 8);

  for (char c : std::string("AT\r")) {
    r = Regs{};
    r.ax = uint16_t(0x0100 | uint8_t(c));
    m.Int(0x14, r);
    EXPECT_EQ(r.AH() & 0x80, 0) << "sent";
  }
  std::string got;
  // Reads until the modem has nothing more to say: the loop ends on the first receive that times
  // out. DSR is up, so that wait is spent on the data-ready bit.
  for (;;) {
    r = Regs{};
    r.ax = 0x0200;
    const Nanos before = m.Now();
    m.Int(0x14, r);
    if (r.AH() & 0x80) {
      EXPECT_GE(m.Now() - before, SerialPorts::kBiosTimeoutUnitNs) << "waited its time-out";
      break;
    }
    EXPECT_EQ(r.AH() & 0x1E, 0);
    got += char(r.AL());
  }
  // The first AT and CR are the modem's echo of the command; the rest is its answer.
  EXPECT_EQ(got, "AT\r\r\nOK\r\n");

  r = Regs{};
  r.ax = 0x0300;
  m.Int(0x14, r);
  EXPECT_EQ(r.AH(), 0x60);

  r = Regs{};
  r.ax = 0x0300;
  r.dx = 1;  // no COM2: nothing done
  m.Int(0x14, r);
  // Slot 1 of the table is 0, so the service returns before it touches AX.
  EXPECT_EQ(r.ax, 0x0300);
}

TEST(SerialPorts, LogHoldsWhatWasSentButNotLoopBack) {
  char path[] = "/tmp/comlogXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the name is needed, as the machine opens the file itself and appends to it.
  close(fd);
  {
    Settings s = host::testing::PortSettings("file:/dev/null");
    s.com[0].logPath = path;
    Machine m(s);
    PortProbe port(m);
    port.Program(12, 0x03);
    port.SetMcr(0x03);
    port.Write("AB");
    // 13h is DTR and RTS plus bit 4, loop-back: what is written now turns around inside the UART
    // and must not reach the log.
    port.SetMcr(0x13);
    port.Write("loop");
    port.SetMcr(0x03);
    // A byte above 7Fh shows that the log holds raw bytes, and that logging resumes after
    // loop-back.
    port.Write("\xFF");
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "AB\xFF");
  std::remove(path);
}

}  // namespace
}  // namespace pc
