// The driver against the UART models: installation, the existence test, the dispatcher's status
// codes, the rings and their flow-control thresholds, line errors and time-outs.
#include "serial/driver.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_data.h"
#include "serial/driver_fixture.h"

namespace serial {
namespace {

using testing::DriverFixture;
using testing::kTestBufferSegment;

// --- Installation and the existence test ------------------------------------------------------

struct UartCase {
  pc::UartType type;
  bool fifo;
};

class ExistenceTest : public DriverFixture, public ::testing::WithParamInterface<UartCase> {};

TEST_P(ExistenceTest, EveryUartTypeAnswersAndOnlyThe16550sHaveFifos) {
  AddPort(0, GetParam().type);
  Install();
  EXPECT_EQ(Record(0).present, 1);
  EXPECT_EQ(Record(0).fifoPresent, GetParam().fifo ? 1 : 0);
  // Nothing at COM2's address: the bus reads FFh there.
  EXPECT_EQ(Record(1).present, 0);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ExistenceTest,
                         ::testing::Values(UartCase{pc::UartType::k8250, false},
                                           UartCase{pc::UartType::k16450, false},
                                           UartCase{pc::UartType::k16550, true},
                                           UartCase{pc::UartType::k16550A, true}));

TEST_F(DriverFixture, ExistenceTestLeavesTheUartAsItFoundIt) {
  AddPort(0);
  // A format and speed some earlier program left: 7 bits even parity at 2400 bd, DTR up.
  m.Out(0x3FB, 0x80);
  m.Out(0x3F8, 0x30);
  m.Out(0x3F9, 0x00);
  m.Out(0x3FB, 0x1A);
  m.Out(0x3FC, 0x01);
  Install();
  EXPECT_EQ(Record(0).savedLcr, 0x1A);
  EXPECT_EQ(Record(0).savedDivisor, 0x0030);
  driver->Uninstall();
  EXPECT_EQ(m.In(0x3FB), 0x1A);
  m.Out(0x3FB, 0x9A);
  EXPECT_EQ(m.In(0x3F8), 0x30);
  EXPECT_EQ(m.In(0x3F9), 0x00);
}

TEST_F(DriverFixture, InstallTakesTheVectorsAndTheBiosTableAndUninstallGivesThemBack) {
  AddPort(0);
  AddPort(1);
  const pc::FarPtr tick = m.GetVector(0x1C), serialInt = m.GetVector(0x14);
  const pc::FarPtr irq4 = m.GetVector(0x0C), irq3 = m.GetVector(0x0B), irq7 = m.GetVector(0x0F);
  m.memory().PokeW(pc::bda::kSegment, 0, 0);  // a BIOS that did not list COM1
  m.memory().PokeW(pc::bda::kSegment, 4, 0x1234);
  Install();
  EXPECT_NE(m.GetVector(0x1C), tick);
  EXPECT_NE(m.GetVector(0x14), serialInt);
  EXPECT_NE(m.GetVector(0x0C), irq4);
  EXPECT_NE(m.GetVector(0x0B), irq3);
  EXPECT_EQ(m.GetVector(0x0F), irq7);  // no port on IRQ 7
  EXPECT_EQ(m.memory().PeekW(pc::bda::kSegment, 0), 0x3F8);
  EXPECT_EQ(m.memory().PeekW(pc::bda::kSegment, 4), 0x1234);  // COM3 absent: BIOS value kept
  EXPECT_FALSE(driver->Install());
  ASSERT_TRUE(driver->Uninstall());
  EXPECT_FALSE(driver->Uninstall());
  EXPECT_EQ(m.GetVector(0x1C), tick);
  EXPECT_EQ(m.GetVector(0x14), serialInt);
  EXPECT_EQ(m.GetVector(0x0C), irq4);
  EXPECT_EQ(m.GetVector(0x0B), irq3);
  EXPECT_EQ(m.memory().PeekW(pc::bda::kSegment, 0), 0);
}

TEST_F(DriverFixture, DirectEntryReachesTheSameDriverAndRefusesOnceUninstalled) {
  AddPort(0);
  Install();
  pc::Regs r;
  r.ax = kIdentify << 8;
  ASSERT_TRUE(m.CallFar(driver->directEntry(), r));
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.AL(), '2');
  EXPECT_EQ(r.di, ('3' << 8) | '2');
  r = {};
  r.ax = (kSetErrorMode << 8) | 1;
  r.bx = 0xDB;
  m.CallFar(driver->directEntry(), r);
  EXPECT_EQ(Record(0).errorChar, 0xDB);  // the record INT 14h also reaches
  EXPECT_EQ(Call(kGetErrorModes).BL(), 0xDB);
  driver->Uninstall();
  r = {};
  r.ax = kIdentify << 8;
  m.CallFar(driver->directEntry(), r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, kIdentify << 8);
}

// --- Dispatcher status codes ------------------------------------------------------------------

TEST_F(DriverFixture, CallsOnAMissingPortReportItAbsent) {
  AddPort(0);
  Install();
  for (uint16_t port : {uint16_t{1}, uint16_t{4}, uint16_t{0xFFFF}}) {
    for (uint8_t function = 0; function <= 5; ++function) {
      const pc::Regs r = Call(function, 0x41, port);
      EXPECT_EQ(r.ax, 0) << "function " << int{function} << " port " << port;
    }
    for (uint8_t function : {kInterruptMode, kSelectPort, kSetLine, kReadBlock, kReceiveCount,
                             kLineSignals, kSetCallback, kIsrIdle}) {
      const pc::Regs r = Call(function, 0, port);
      EXPECT_EQ(r.AH(), kPortAbsent) << "function " << int{function} << " port " << port;
      EXPECT_TRUE(r.carry);
    }
  }
  // Functions that name no port work whatever DX holds.
  EXPECT_EQ(Call(kIdentify, 0, 4).AH(), kDone);
  EXPECT_EQ(Call(kPoolInfo, 0, 4).AH(), kDone);
  EXPECT_EQ(Call(kPolledPortHandling, 0, 4).AH(), kDone);
  // Those that do not check DX still refuse a port number outside the table.
  EXPECT_EQ(Call(kPortHardware, 0, 4).AH(), kInvalid);
  EXPECT_EQ(Call(kPortEnable, 6, 4).AH(), kInvalid);
}

TEST_F(DriverFixture, UnknownFunctionsAndSubfunctionsAreInvalid) {
  AddPort(0);
  Install();
  struct Case {
    uint8_t function, al, status;
  };
  const Case cases[] = {
      {47, 0, kInvalid},
      {255, 0, kInvalid},
      {42, 0, kInvalid},
      {44, 0, kInvalid},
      {kDriverName, 0, kNotAvailable},
      {kInterruptMode, 8, kInvalid},
      {kSetErrorMode, 3, kInvalid},
      {kLineSignals, 4, kInvalid},
      {kMachineClassCall, 2, kInvalid},
      {kPolledPortHandling, 2, kInvalid},
      {kPortEnable, 7, kInvalid},
  };
  for (const Case& c : cases) {
    const pc::Regs r = Call(c.function, c.al);
    EXPECT_EQ(r.AH(), c.status) << int{c.function} << "/" << int{c.al};
    EXPECT_TRUE(r.carry);
  }
  // A rejected error mode tells the mode in use.
  Call(kSetErrorMode, 2);
  EXPECT_EQ(Call(kSetErrorMode, 9).AL(), 2);
}

TEST_F(DriverFixture, ErrorHookSeesEveryFailedCall) {
  AddPort(0);
  Install();
  std::vector<uint8_t> seen;
  const pc::FarPtr hook = m.InstallRoutine([&](pc::Regs& r) { seen.push_back(r.AH()); });
  pc::Regs r = Call(kSetErrorHook, 0, 0, [&](pc::Regs& regs) {
    regs.es = hook.seg;
    regs.di = hook.off;
  });
  EXPECT_EQ(r.AL(), 0);
  Call(kIdentify);
  Call(kReadBlock, 0, 3);
  Call(50);
  EXPECT_EQ(seen, (std::vector<uint8_t>{kPortAbsent, kInvalid}));
  r = Call(kSetErrorHook);  // query only
  EXPECT_EQ(r.AL(), 1);
  EXPECT_EQ((pc::FarPtr{r.es, r.di}), hook);
  Call(kClearErrorHook);
  Call(50);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DriverFixture, OnePoolSlotServesOnePortAtATime) {
  AddPort(0);
  AddPort(1);
  Install();
  EXPECT_EQ(Activate(0).AH(), kDone);
  EXPECT_EQ(Activate(0).AH(), kAlreadyActive);
  EXPECT_EQ(Activate(1).AH(), kNoBuffer);
  pc::Regs info = Call(kPoolInfo);
  EXPECT_EQ(info.DL(), 1);
  EXPECT_EQ(info.DH(), 1);
  EXPECT_EQ(info.bx, 4096);
  EXPECT_EQ(info.cx, 1024);
  // SelectPort moves the slot over.
  EXPECT_EQ(Call(kSelectPort, 0, 1).AH(), kDone);
  EXPECT_EQ(Call(kInterruptMode, 2, 0).AL(), 0);
  EXPECT_EQ(Call(kInterruptMode, 2, 1).AL(), 1);
  // Caller buffers: both rings at least 256 bytes and inside the segment.
  auto withBuffers = [&](uint16_t offset, uint16_t rx, uint16_t tx) {
    return Call(kInterruptMode, 6, 0,
                [&](pc::Regs& r) {
                  r.es = kTestBufferSegment;
                  r.di = offset;
                  r.bx = rx;
                  r.cx = tx;
                })
        .AH();
  };
  EXPECT_EQ(withBuffers(0, 255, 512), kNoBuffer);
  EXPECT_EQ(withBuffers(0xF000, 0x800, 0x801), kNoBuffer);
  EXPECT_EQ(withBuffers(0xF000, 0x800, 0x800), kDone);
  EXPECT_EQ(Record(0).txOffset, 0xF800);
  EXPECT_EQ(Record(0).resumeLevel, 0x800 * 75 / 100);
}

TEST_F(DriverFixture, DeactivatingWithBytesQueuedNeedsTheForcedForm) {
  AddPort(0);
  Install();
  Activate();
  Call(kTransmitControl, 0, 0, [](pc::Regs& r) { r.bx = 0; });  // pause
  WriteBlock(0, "queued");
  pc::Regs r = Call(kInterruptMode, 1);
  EXPECT_EQ(r.AH(), kTransmitNotEmpty);
  EXPECT_EQ(r.AL(), 1);
  EXPECT_EQ(Call(kInterruptMode, 7).AH(), kDone);
  EXPECT_EQ(Call(kInterruptMode, 2).AL(), 0);
  EXPECT_EQ(Call(kPoolInfo).DH(), 0);
}

TEST_F(DriverFixture, PassivePortsGoToThePreviousHandlerOrArePolled) {
  AddPort(0);
  // Whatever served INT 14h before the driver (here a stand-in that answers BEEFh).
  m.SetVector(0x14, m.InstallRoutine([](pc::Regs& r) { r.ax = 0xBEEF; }));
  Install();
  EXPECT_EQ(Call(kGetStatus).ax, 0xBEEF);
  EXPECT_EQ(Call(kSendChar, 'x').ax, 0xBEEF);
  // Own polled handling: the driver works the UART itself.
  EXPECT_EQ(Call(kPolledPortHandling, 1, 0, [](pc::Regs& r) { r.SetBL(1); }).AL(), 1);
  SetLine(0, 12, 0x03);
  pc::Regs r = Call(kSendChar, 'p');
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.AH() & 0x80, 0);
  RunMs(2);
  EXPECT_EQ(ports[0]->line.sent, (std::vector<uint8_t>{'p'}));
  ports[0]->line.Send("q");
  r = Call(kReceiveChar);
  EXPECT_EQ(r.AL(), 'q');
  EXPECT_FALSE(r.carry);
  EXPECT_FALSE(ports[0]->line.outputs.rts);  // MCR back to 0 after the polled receive
  Call(kSetTimeouts, 0, 0, [](pc::Regs& regs) { regs.bx = 0x0101; });
  r = Call(kReceiveChar);
  EXPECT_EQ(r.AH(), 0x80);
  EXPECT_TRUE(r.carry);
}

TEST_F(DriverFixture, BiosStyleInitialisationSetsSpeedAndFormat) {
  AddPort(0);
  Install();
  Activate();
  // 1200 bd, even parity, one stop bit, 7 bits.
  pc::Regs r = Call(kInitPortBios, 0x9A);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(Record(0).baudCode, 4);
  EXPECT_EQ(Record(0).lcr, 0x1A);
  EXPECT_EQ(r.AH() & 0x60, 0x60);  // transmitter empty
  EXPECT_EQ(r.AL() & 0xB0, 0xB0);  // CTS, DSR, DCD high
  EXPECT_EQ(ports[0]->line.format.BaudRate(), 1200u);
  // Extended: mark parity, two stop bits, 8 bits, 38400 bd.
  r = Call(kInitPortExtended, 0, 0, [](pc::Regs& regs) {
    regs.bx = 0x0301;
    regs.cx = 0x030A;
  });
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(Record(0).lcr, 0x03 | 0x04 | 0x28);
  EXPECT_EQ(Record(0).baudCode, 10);
  r = Call(kInitPortExtended, 0, 0, [](pc::Regs& regs) { regs.bx = 0x0500; });
  EXPECT_EQ(r.AH(), kInvalid);
  EXPECT_TRUE(r.carry);
  // The port still receives after either.
  ports[0]->line.Send("ok");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 2), "ok");
  // Modem control on an active port keeps OUT2, which gates its interrupt.
  r = Call(kModemControl, 1, 0, [](pc::Regs& regs) { regs.SetBL(0x01); });
  EXPECT_EQ(r.BL() & 0x0B, 0x09);
  EXPECT_FALSE(ports[0]->line.outputs.rts);
  ports[0]->line.Send("on");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 2), "on");
}

// --- Rings and thresholds ---------------------------------------------------------------------

class RingTest : public DriverFixture {
 protected:
  void SetUp() override {
    AddPort(0);
    Install();
    ASSERT_EQ(Activate().AH(), kDone);
    SetLine(0, 12, 0x03);  // 115200 bd keeps the tests short
  }
  testing::ScriptedLine& Line() { return ports[0]->line; }
};

TEST_F(RingTest, FullRingKeeps4095BytesAndCountsTheRestLost) {
  Line().SendBytes(4095 + 300, 'x');
  Drain(*ports[0]);
  EXPECT_EQ(ReceiveCount(), 4095);
  EXPECT_EQ(Record(0).rxFree, 0);
  const std::vector<uint8_t> counters = ErrorCounters();
  EXPECT_EQ(counters[0], 255);  // 300 lost, counted up to 255
  EXPECT_EQ(Record(0).errorFlag, 1);
  // Reading all of it empties the ring exactly.
  EXPECT_EQ(ReadBlock(0, 4095).size(), 4095u);
  EXPECT_EQ(Call(kReceiveCount).AL(), 1);
  EXPECT_EQ(Call(kReceiveCount).cx, 0);
  EXPECT_EQ(Record(0).rxFree, 4095);
}

TEST_F(RingTest, RingWrapsWithoutLosingOrder) {
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    std::string chunk;
    for (int i = 0; i < 3000; ++i) chunk.push_back(static_cast<char>('a' + (i + round) % 26));
    Line().Send(chunk);
    Drain(*ports[0]);
    EXPECT_EQ(ReadBlock(0, 3000), chunk);
  }
  EXPECT_LT(Record(0).rxHead, 4096);
  EXPECT_EQ(ErrorCounters()[0], 0);
}

TEST_F(RingTest, RtsDropsAtTheLowWaterMarkAndRisesAtTheResumeLevel) {
  Call(kSetHandshake, 1, 0, [](pc::Regs& r) { r.SetBH('E'); });
  ASSERT_TRUE(Line().outputs.rts);
  Line().SendBytes(3994, 'a');  // 101 bytes free
  Drain(*ports[0]);
  EXPECT_TRUE(Line().outputs.rts);
  Line().SendBytes(1, 'b');  // 100 free: nearly full
  Drain(*ports[0]);
  EXPECT_FALSE(Line().outputs.rts);
  EXPECT_TRUE(Line().outputs.dtr);  // DTR is not driven by this handshake
  // Drained means at least 75 % of 4096 = 3072 bytes free.
  ReadBlock(0, 3995 - 1024);  // 3071 free
  EXPECT_FALSE(Line().outputs.rts);
  ReadBlock(0, 1);  // 3072 free
  EXPECT_TRUE(Line().outputs.rts);
}

TEST_F(RingTest, XoffAtTheLowWaterMarkThenTenXons) {
  Call(kSetXonXoff, 'E', 0, [](pc::Regs& r) { r.bx = 0x1113; });
  Line().SendBytes(3994, 'a');
  Drain(*ports[0]);
  EXPECT_TRUE(Line().sent.empty());
  Line().SendBytes(2, 'b');  // each byte at 100 or fewer free asks again
  Drain(*ports[0]);
  EXPECT_EQ(Line().sent, (std::vector<uint8_t>{0x13, 0x13}));
  ReadBlock(0, 3996 - 1024);  // 3071 free
  RunMs(5);
  EXPECT_EQ(Line().sent.size(), 2u);
  ReadBlock(0, 1);  // the first read that finds 3072 free
  RunMs(5);
  EXPECT_EQ(Line().sent.size(), 3u);
  EXPECT_EQ(Line().sent.back(), 0x11);
  for (int i = 0; i < 12; ++i) ReadBlock(0, 1);
  RunMs(5);
  EXPECT_EQ(std::count(Line().sent.begin(), Line().sent.end(), 0x11), 10);
}

TEST_F(RingTest, ThresholdsComeFromSetTimeoutsWithinTheirLimits) {
  pc::Regs r = Call(kSetTimeouts, 0, 0, [](pc::Regs& regs) {
    regs.bx = 0x0305;  // rx 3, tx 5 half seconds
    regs.cx = 0x055A;  // lowWater 5, resumePercent 90
  });
  EXPECT_EQ(r.bx, 0x1414);  // previous 20, 20
  EXPECT_EQ(r.cx, 0x644B);  // previous 100, 75
  EXPECT_EQ(Record(0).lowWater, 10);
  EXPECT_EQ(Record(0).resumePercent, 80);
  EXPECT_EQ(Record(0).resumeLevel, 4096 * 80 / 100);
  r = Call(kSetTimeouts, 0, 0, [](pc::Regs& regs) { regs.cx = 0xFF01; });
  EXPECT_EQ(Record(0).lowWater, 250);
  EXPECT_EQ(Record(0).resumePercent, 50);
  EXPECT_EQ(Record(0).rxTimeout, 3);  // zero kept the value
  EXPECT_EQ(Record(0).txTimeout, 5);
}

TEST_F(RingTest, ReceivedFlowBytesAreObeyedOrStored) {
  // Obeyed: they never reach the ring and hold the transmitter.
  Call(kSetXonXoff, 'L', 0, [](pc::Regs& r) { r.bx = 0x1113; });
  Line().Send("A\x13");
  Drain(*ports[0]);
  WriteBlock(0, "held");
  RunMs(20);
  EXPECT_TRUE(Line().sent.empty());
  EXPECT_EQ(Record(0).xoffDepth, 1);
  Line().Send(
      "\x11"
      "B");
  Drain(*ports[0], 50);
  EXPECT_EQ(std::string(Line().sent.begin(), Line().sent.end()), "held");
  EXPECT_EQ(ReadBlock(0, 10), "AB");
  EXPECT_EQ(Record(0).xoffDepth, 0);
  // Not obeyed: ordinary data.
  Call(kSetXonXoff, 0, 0, [](pc::Regs& r) { r.bx = 0x1113; });
  Line().Send("\x13\x11");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 10), "\x13\x11");
}

TEST_F(RingTest, PeekInjectAndNoWaitCalls) {
  EXPECT_EQ(Call(kPeekByte).AH(), kNothingDone);
  EXPECT_EQ(Call(kReadByteNoWait).AH(), kNothingDone);
  Line().Send("xyz");
  Drain(*ports[0]);
  EXPECT_EQ(Call(kPeekByte, 0).AL(), 'x');
  EXPECT_EQ(Call(kPeekByte, 1).AL(), 'z');
  EXPECT_EQ(Call(kInjectReceived, 'q').AH(), kDone);
  EXPECT_EQ(Call(kPeekByte, 1).AL(), 'q');
  pc::Regs r = Call(kReadByteNoWait);
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(r.AL(), 'x');
  EXPECT_EQ(ReceiveCount(), 3);
  // An injected XOFF that is obeyed is not stored.
  Call(kSetXonXoff, 'L', 0, [](pc::Regs& regs) { regs.bx = 0x1113; });
  EXPECT_EQ(Call(kInjectReceived, 0x13).AH(), kNothingDone);
  EXPECT_EQ(ReceiveCount(), 3);
  // A full transmit ring refuses the no-wait write.
  Call(kTransmitControl, 0, 0, [](pc::Regs& regs) { regs.bx = 0; });
  int written = 0;
  while (Call(kWriteByteNoWait, 'w').AH() == kDone) ++written;
  EXPECT_EQ(written, 1023);
  EXPECT_EQ(Call(kTransmitRoom).AL(), 1);
}

TEST_F(RingTest, ReadBlockOfNothingAndItsTimeOut) {
  pc::Regs r = Call(kReadBlock, 0, 0, [](pc::Regs& regs) {
    regs.es = kTestBufferSegment;
    regs.cx = 0;
  });
  EXPECT_EQ(r.AH(), kNothingDone);
  EXPECT_EQ(r.cx, 0);
  Call(kSetTimeouts, 0, 0, [](pc::Regs& regs) { regs.bx = 0x0202; });
  Line().Send("ab");
  const pc::Nanos start = m.Now();
  uint8_t status = 0;
  EXPECT_EQ(ReadBlock(0, 5, &status), "ab");
  EXPECT_EQ(status, kTimeout);
  // "Exceeds 2" half-second units: between about one and one and a half seconds of silence.
  const pc::Nanos waited = m.Now() - start;
  EXPECT_GT(waited, 900 * pc::kNsPerMs);
  EXPECT_LT(waited, 1600 * pc::kNsPerMs);
}

TEST_F(RingTest, SendCharTimesOutWhileCtsHoldsAFullRing) {
  Call(kSetHandshake, 1, 0, [](pc::Regs& r) { r.SetBH('L'); });
  Line().SetInputs({false, true, false, true});
  RunMs(5);
  while (Call(kWriteByteNoWait, 'w').AH() == kDone) {
  }
  Call(kSetTimeouts, 0, 0, [](pc::Regs& r) { r.bx = 0x0101; });  // also empties the rings
  while (Call(kWriteByteNoWait, 'w').AH() == kDone) {
  }
  const pc::Regs r = Call(kSendChar, 'z');
  EXPECT_EQ(r.ax, kBiosTimeout);
  EXPECT_TRUE(r.carry);
  EXPECT_TRUE(Line().sent.empty());
  // CTS rising lets the whole ring go.
  Line().SetInputs({true, true, false, true});
  RunMs(200);
  EXPECT_EQ(Line().sent.size(), 1023u);
}

// --- Line errors --------------------------------------------------------------------------------

struct ErrorModeCase {
  uint8_t mode;
  uint8_t replacement;
  std::string expected;
  uint8_t lost;
};

class ErrorModeTest : public RingTest, public ::testing::WithParamInterface<ErrorModeCase> {};

TEST_P(ErrorModeTest, ByteAfterAParityErrorIsKeptReplacedOrDiscarded) {
  const ErrorModeCase& c = GetParam();
  Call(kSetErrorMode, c.mode, 0, [&](pc::Regs& r) { r.SetBL(c.replacement); });
  Line().Send("a");
  Line().Send("b", pc::host::kParityError);
  Line().Send("c");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 10), c.expected);
  const std::vector<uint8_t> counters = ErrorCounters();
  EXPECT_EQ(counters[0], c.lost);
  EXPECT_EQ(counters[2], 1);  // parity
}

INSTANTIATE_TEST_SUITE_P(Modes, ErrorModeTest,
                         ::testing::Values(ErrorModeCase{0, 0, "abc", 0},
                                           ErrorModeCase{1, 0xDB,
                                                         "a\xDB"
                                                         "c",
                                                         0},
                                           ErrorModeCase{2, 0, "ac", 1}));

TEST_F(RingTest, ErrorCountersSaturateAndClearOnRead) {
  auto& uart = *ports[0]->uart;
  for (int i = 0; i < 300; ++i) {
    uart.InjectReceived('p', pc::host::kParityError);
    RunMs(1);
    uart.InjectReceived('f', pc::host::kFramingError);
    RunMs(1);
    uart.InjectOverrun();
    RunMs(1);
  }
  std::vector<uint8_t> counters = ErrorCounters();
  EXPECT_EQ(counters[1], 255);  // overrun
  EXPECT_EQ(counters[2], 255);  // parity
  EXPECT_EQ(counters[3], 255);  // framing
  pc::Regs r = Call(kErrorCounters, 0, 0, [](pc::Regs& regs) {
    regs.es = kTestBufferSegment;
    regs.di = 0x7000;
  });
  EXPECT_EQ(r.AL(), 1);  // the error flag
  counters = ErrorCounters();
  EXPECT_EQ(counters, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Record(0).errorFlag, 0);
}

TEST_F(RingTest, BreakInsertsItsByteAndEndsABlockRead) {
  Call(kSetErrorMode, 200, 0, [](pc::Regs& r) { r.SetBL(0x03); });
  EXPECT_EQ(Call(kGetErrorModes).AL(), 100);
  Line().Send("ab");
  Drain(*ports[0]);
  ports[0]->uart->InjectBreak();
  RunMs(1);
  uint8_t status = 0;
  const std::string first = ReadBlock(0, 10, &status);
  EXPECT_EQ(status, kBreakReceived);
  // The block read stops at the break; what is in the ring stays for the next read.
  const std::string all = first + ReadBlock(0, 10);
  EXPECT_EQ(all.substr(0, 3), std::string("ab\x03", 3));
  EXPECT_EQ(ErrorCounters()[4], 1);
}

TEST_F(RingTest, TenLineInterruptsInARowReprogramTheUart) {
  auto& uart = *ports[0]->uart;
  for (int i = 0; i < 9; ++i) {
    uart.InjectOverrun();
    RunMs(1);
  }
  EXPECT_EQ(Record(0).lineIntCount, 9);
  uart.InjectOverrun();
  RunMs(1);
  EXPECT_EQ(Record(0).lineIntCount, 0);
  // The port still works afterwards.
  Line().Send("ok");
  Drain(*ports[0]);
  EXPECT_EQ(ReadBlock(0, 10), "ok");
}

}  // namespace
}  // namespace serial
