#include "serial/port_record.h"

#include <gtest/gtest.h>

namespace serial {
namespace {

TEST(PortRecordTest, AddressesInsideOrAtTheEndOfAForbiddenRangeAreRefused) {
  struct Case {
    uint16_t address;
    bool ps2;
    bool allowed;
  };
  const Case cases[] = {
      {0x0000, false, false}, {0x00DF, false, false}, {0x00E0, false, true},
      {0x0170, false, false}, {0x0177, false, false}, {0x0178, false, true},
      {0x0204, false, false}, {0x0205, false, true},  {0x02F8, false, true},
      {0x03EF, false, true},  {0x03F0, false, false}, {0x03F7, false, false},
      {0x03F8, false, true},  {0x03E8, false, true},  {0x0FFF, false, true},
      {0x1000, false, false}, {0x3220, false, false}, {0x3220, true, true},
      {0x0106, true, false},  {0x0107, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressAllowed(c.address, c.ps2), c.allowed)
        << std::hex << c.address << (c.ps2 ? " on a PS/2" : "");
  }
}

TEST(PortRecordTest, MachineClassFollowsTheModelByteAndSubModel) {
  struct Case {
    uint8_t model;
    int subModel;
    MachineKind kind;
  };
  const Case cases[] = {
      {0xFF, -1, {1, false}}, {0xFD, -1, {1, false}}, {0xF9, -1, {1, false}},
      {0x12, -1, {1, false}}, {0xFE, -1, {2, false}}, {0xFB, -1, {2, false}},
      {0xFA, -1, {2, true}},  {0xF8, -1, {3, true}},  {0xFC, -1, {3, false}},
      {0xFC, 0, {3, false}},  {0xFC, 1, {3, false}},  {0xFC, 2, {2, false}},
      {0xFC, 4, {3, true}},   {0xFC, 5, {3, true}},   {0xFC, 9, {3, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyMachine(c.model, c.subModel), c.kind)
        << std::hex << int{c.model} << " sub " << c.subModel;
  }
}

TEST(PortRecordTest, IrqChoicesDependOnTheMachineClass) {
  const MachineKind pc{1, false}, xt{2, false}, at{3, false};
  for (uint8_t irq : {3, 4, 7}) {
    EXPECT_TRUE(IrqAcceptable(irq, pc));
    EXPECT_TRUE(IrqAcceptable(irq, xt));
    EXPECT_TRUE(IrqAcceptable(irq, at));
  }
  EXPECT_FALSE(IrqAcceptable(2, at));
  EXPECT_TRUE(IrqAcceptable(2, pc));
  EXPECT_FALSE(IrqAcceptable(5, xt));
  EXPECT_TRUE(IrqAcceptable(5, at));
  for (uint8_t irq : {10, 11, 12, 15}) {
    EXPECT_TRUE(IrqAcceptable(irq, at));
    EXPECT_FALSE(IrqAcceptable(irq, pc));
    EXPECT_FALSE(IrqAcceptable(irq, xt));
  }
  for (int irq : {0, 1, 6, 8, 9, 13, 14, 16, int{'A'}})
    EXPECT_FALSE(IrqAcceptable(static_cast<uint8_t>(irq), at)) << irq;
}

TEST(PortRecordTest, BaudCodesAboveTheTableRunAt9600) {
  EXPECT_EQ(DivisorFor(0), 0x0417);
  EXPECT_EQ(DivisorFor(4), 0x0060);
  EXPECT_EQ(DivisorFor(12), 0x0001);
  EXPECT_EQ(DivisorFor(13), 0x000C);
  EXPECT_EQ(DivisorFor(255), 0x000C);
}

TEST(PortRecordTest, BiosParameterByteGivesSpeedAndFormat) {
  // E3h: 9600 bd, no parity, one stop bit, 8 bits; 1Ah: 110 bd, even parity, 7 bits.
  EXPECT_EQ(BaudFromBiosParameter(0xE3), 7);
  EXPECT_EQ(LcrFromBiosParameter(0xE3), 0x03);
  EXPECT_EQ(BaudFromBiosParameter(0x1A), 0);
  EXPECT_EQ(LcrFromBiosParameter(0x1A), 0x1A);
  EXPECT_EQ(LcrFromBiosParameter(0x0E), 0x0E);  // odd parity, two stop bits, 7 bits
  EXPECT_EQ(LcrFromBiosParameter(0x13), 0x03);  // parity "10" is none
}

TEST(PortRecordTest, HandshakeLettersInEitherCase) {
  struct Case {
    uint8_t letter;
    bool observe, drive;
  };
  const Case cases[] = {{'L', true, false}, {'l', true, false}, {'E', false, true},
                        {'e', false, true}, {'B', true, true},  {'b', true, true},
                        {0, false, false},  {'X', false, false}};
  for (const Case& c : cases) {
    const Handshake h = HandshakeFromLetter(c.letter);
    EXPECT_EQ(h.observe, c.observe) << c.letter;
    EXPECT_EQ(h.drive, c.drive) << c.letter;
    if (c.observe || c.drive) {
      EXPECT_EQ(LetterFromHandshake(h.observe, h.drive), c.letter & ~0x20);
    }
  }
  EXPECT_EQ(LetterFromHandshake(false, false), 0);
}

TEST(PortRecordTest, StatusBytesReportRingsAndCountedEventsOnce) {
  PortRecord p = DefaultPortRecord(0);
  p.rxHead = 3;  // three bytes waiting
  p.parityCount = 2;
  p.lostCount = 1;
  p.ctsChanges = 1;
  p.cts = 1;
  p.dcd = 1;
  EXPECT_EQ(ReportLineStatus(p), 0x01 | 0x02 | 0x04 | 0x20 | 0x40);
  EXPECT_EQ(ReportLineStatus(p), 0x01 | 0x20 | 0x40);  // the counted events were cleared
  EXPECT_EQ(ReportModemStatus(p), 0x01 | 0x10 | 0x80);
  EXPECT_EQ(ReportModemStatus(p), 0x10 | 0x80);    // levels stay, changes go
  p.txHead = static_cast<uint16_t>(p.txSize - 1);  // transmit ring full
  EXPECT_EQ(ReportLineStatus(p) & 0x60, 0);
}

TEST(PortRecordTest, CountersStopAt255) {
  uint8_t counter = 254;
  Saturate(counter);
  EXPECT_EQ(counter, 255);
  Saturate(counter);
  EXPECT_EQ(counter, 255);
}

}  // namespace
}  // namespace serial
