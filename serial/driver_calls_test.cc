// The functions that report a port's set-up and empty its rings, and the handshake selectors and
// letters, on an active port fed by a scripted far end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/driver.h"
#include "serial/driver_fixture.h"

namespace serial {
namespace {

using testing::DriverFixture;
using testing::kTestBufferSegment;

class CallsTest : public DriverFixture {
 protected:
  void SetUp() override {
    AddPort(0);
    Install();
    ASSERT_EQ(Activate().AH(), kDone);
    SetLine(0, 12, 0x03);
  }
  std::vector<uint8_t> Buffer(uint16_t offset, int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
      out.push_back(m.memory().Peek(kTestBufferSegment, static_cast<uint16_t>(offset + i)));
    return out;
  }
  pc::Regs CallWithBuffer(uint8_t function, uint8_t al, uint16_t offset) {
    return Call(function, al, 0, [&](pc::Regs& r) {
      r.es = kTestBufferSegment;
      r.di = offset;
    });
  }
  uint16_t TransmitWaiting() {
    const pc::Regs r = Call(kTransmitRoom);
    return static_cast<uint16_t>(1023 - r.cx);
  }
  // Received bytes in the ring and bytes held in the transmit ring (paused), plus a lost byte.
  void FillBothRings() {
    Call(kTransmitControl, 0, 0, [](pc::Regs& r) { r.bx = 0; });  // pause
    WriteBlock(0, "queued");
    ports[0]->line.Send("got");
    Drain(*ports[0]);
    ports[0]->uart->InjectReceived('p', pc::host::kParityError);
    RunMs(1);
    ASSERT_EQ(ReceiveCount(), 4);
    ASSERT_EQ(TransmitWaiting(), 6);
    ASSERT_EQ(Record(0).parityCount, 1);
    ASSERT_EQ(Record(0).errorFlag, 1);
  }
};

TEST_F(CallsTest, GetLineReportsPortSpeedAndFormat) {
  SetLine(0, 4, 0x1A);  // 1200 bd, 7 bits, even parity
  const pc::Regs r = CallWithBuffer(kGetLine, 0, 0x100);
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(Buffer(0x100, 3), (std::vector<uint8_t>{0, 4, 0x1A}));
  // A code above the table is stored as the 9600 bd it programs.
  SetLine(0, 20, 0x03);
  CallWithBuffer(kGetLine, 0, 0x100);
  EXPECT_EQ(Buffer(0x100, 3), (std::vector<uint8_t>{0, 7, 0x03}));
}

TEST_F(CallsTest, FlushAndResetsEmptyTheRingsTheyName) {
  struct Case {
    uint8_t function;
    bool receiveEmptied, transmitEmptied, errorsCleared;
  };
  const Case cases[] = {
      {kFlushBuffers, true, true, true},
      {kResetReceive, true, false, false},
      {kResetTransmit, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.function});
    Call(kInterruptMode, 7);
    ASSERT_EQ(Activate().AH(), kDone);
    SetLine(0, 12, 0x03);
    ports[0]->line.sent.clear();
    FillBothRings();
    EXPECT_EQ(Call(c.function).AH(), kDone);
    EXPECT_EQ(ReceiveCount(), c.receiveEmptied ? 0 : 4);
    EXPECT_EQ(Record(0).rxFree, c.receiveEmptied ? 4095 : 4091);
    EXPECT_EQ(TransmitWaiting(), c.transmitEmptied ? 0 : 6);
    EXPECT_EQ(Record(0).parityCount, c.errorsCleared ? 0 : 1);
    EXPECT_EQ(Record(0).errorFlag, c.errorsCleared ? 0 : 1);
    // The port goes on receiving afterwards, and what was kept for sending still leaves.
    ports[0]->line.Send("z");
    Drain(*ports[0]);
    EXPECT_EQ(ReceiveCount(), c.receiveEmptied ? 1 : 5);
    Call(kTransmitControl, 0, 0, [](pc::Regs& r) { r.bx = 1; });  // resume, no wait
    RunMs(20);
    EXPECT_EQ(std::string(ports[0]->line.sent.begin(), ports[0]->line.sent.end()),
              c.transmitEmptied ? "" : "queued");
  }
}

TEST_F(CallsTest, XonXoffSettingsAreReportedWithTheirState) {
  Call(kSetXonXoff, 'L', 0, [](pc::Regs& r) { r.bx = 0x2123; });  // XON '!', XOFF '#'
  ports[0]->line.Send("##");
  Drain(*ports[0]);
  pc::Regs r = CallWithBuffer(kGetXonXoff, 0, 0x200);
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(r.AL(), 1);
  EXPECT_EQ(Buffer(0x200, 5), (std::vector<uint8_t>{'!', '#', 2, '#', 'L'}));
  EXPECT_EQ(ReceiveCount(), 0);
  // Setting them again allows transmission and forgets the depth.
  Call(kSetXonXoff, 'b', 0, [](pc::Regs& regs) { regs.bx = 0x1113; });
  r = CallWithBuffer(kGetXonXoff, 0, 0x200);
  EXPECT_EQ(Buffer(0x200, 5), (std::vector<uint8_t>{0x11, 0x13, 0, 0x11, 'B'}));
  Call(kSetXonXoff, 0, 0, [](pc::Regs& regs) { regs.bx = 0x1113; });
  EXPECT_EQ(CallWithBuffer(kGetXonXoff, 0, 0x200).AL(), 0);
  EXPECT_EQ(Buffer(0x200, 5)[4], 0);
}

TEST_F(CallsTest, HandshakeSelectorsAndLetters) {
  struct Case {
    uint8_t selector;  // AL of functions 33 and 34
    uint8_t letter;    // BH given to function 34
    uint8_t reported;  // AL of function 33 afterwards
  };
  const Case cases[] = {
      {1, 'B', 'B'}, {1, 'l', 'L'}, {1, 'E', 'E'}, {1, 0, 0}, {7, 'L', 'L'},  // CTS/RTS
      {2, 'b', 'B'}, {2, 'E', 'E'}, {2, 'x', 0},                              // DSR/DTR
      {4, 'L', 'L'}, {4, 'E', 0},                                             // RI: input
      {5, 'l', 'L'}, {5, 'E', 0},                                             // DCD: input
      {0, 'E', 'E'}, {6, 'L', 0},   {6, 'e', 'E'},                            // OUT1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.selector} << " " << int{c.letter});
    EXPECT_EQ(Call(kSetHandshake, c.selector, 0, [&](pc::Regs& r) { r.SetBH(c.letter); }).AH(),
              kDone);
    EXPECT_EQ(Call(kGetHandshake, c.selector).AL(), c.reported);
  }
  // Selector 3 sets both pairs; each is then reported on its own.
  Call(kSetHandshake, 3, 0, [](pc::Regs& r) { r.SetBH('L'); });
  EXPECT_EQ(Call(kGetHandshake, 1).AL(), 'L');
  EXPECT_EQ(Call(kGetHandshake, 2).AL(), 'L');
  EXPECT_TRUE(Record(0).needCts && Record(0).needDsr);
  EXPECT_FALSE(Record(0).driveRts || Record(0).driveDtr);
  // DI carries the input's level (the far end holds DSR high, RI low), 0 for OUT1.
  EXPECT_EQ(Call(kGetHandshake, 2).di, 1);
  EXPECT_EQ(Call(kGetHandshake, 4).di, 0);
  EXPECT_EQ(Call(kGetHandshake, 0).di, 0);
}

TEST_F(CallsTest, LineSignalsRaiseAndLowerOutputsButKeepOut2) {
  auto outputs = [&](uint8_t al, uint16_t di) {
    Call(kLineSignals, al, 0, [&](pc::Regs& r) { r.di = di; });
    return m.In(0x3FC);
  };
  EXPECT_EQ(outputs(2, 0) & 0x0F, 0x08);  // every output lowered but OUT2
  EXPECT_FALSE(ports[0]->line.outputs.dtr);
  EXPECT_FALSE(ports[0]->line.outputs.rts);
  EXPECT_EQ(outputs(1, 0x04) & 0x0F, 0x0C);  // OUT1 raised
  EXPECT_EQ(outputs(1, 0x03) & 0x0F, 0x0F);  // DTR and RTS raised
  EXPECT_EQ(outputs(2, 0x02) & 0x0F, 0x0A);  // only RTS stays up
  EXPECT_TRUE(ports[0]->line.outputs.rts);
  EXPECT_FALSE(ports[0]->line.outputs.dtr);
  // The port still interrupts: a byte arrives in the ring.
  ports[0]->line.Send("k");
  Drain(*ports[0]);
  EXPECT_EQ(ReceiveCount(), 1);
}

}  // namespace
}  // namespace serial
