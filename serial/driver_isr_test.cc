// The interrupt level against the UART models: the IIR loop over several causes, the callback,
// interrupt-driven transmission on every UART type, hardware flow control, and the timer-paced
// and paced sending.
#include <gtest/gtest.h>

#include "platform/devices/timer.h"
#include "serial/driver.h"
#include "serial/driver_fixture.h"

namespace serial {
namespace {

using testing::DriverFixture;
using testing::kTestBufferSegment;

std::string Sent(const testing::ScriptedLine& line) {
  return std::string(line.sent.begin(), line.sent.end());
}

std::string Pattern(size_t length) {
  std::string s;
  for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char>(' ' + i % 90));
  return s;
}

class TransmitTest : public DriverFixture, public ::testing::WithParamInterface<pc::UartType> {};

TEST_P(TransmitTest, BlockLeavesInOrderAtLineSpeed) {
  AddPort(0, GetParam());
  Install();
  Activate();
  SetLine(0, 7, 0x03);  // 9600 bd, 8N1: 10 bits a character
  const std::string data = Pattern(1000);
  const pc::Nanos start = m.Now();
  const pc::Regs r = WriteBlock(0, data);
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(r.cx, 1000);  // the ring takes 1023, so nothing waited
  RunMs(1100);
  EXPECT_EQ(Sent(ports[0]->line), data);
  // 1000 characters at 960 a second, and no idle gaps between them.
  const pc::Nanos took = ports[0]->line.sentAtNs.back() - start;
  EXPECT_GT(took, 1030 * pc::kNsPerMs);
  EXPECT_LT(took, 1060 * pc::kNsPerMs);
  EXPECT_EQ(Record(0).txIdle, 1);
  // A block larger than the ring waits for room instead of failing.
  const std::string big = Pattern(3000);
  EXPECT_EQ(WriteBlock(0, big).cx, 3000);
  RunMs(3200);
  EXPECT_EQ(Sent(ports[0]->line), data + big);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TransmitTest,
                         ::testing::Values(pc::UartType::k8250, pc::UartType::k16450,
                                           pc::UartType::k16550, pc::UartType::k16550A));

class IsrTest : public DriverFixture {
 protected:
  void SetUp() override { Start(pc::UartType::k16550A); }
  void Start(pc::UartType type) {
    ports[0].reset();
    driver.reset();
    AddPort(0, type);
    Install();
    Activate();
    SetLine(0, 12, 0x03);
    const pc::FarPtr callback = m.InstallRoutine([this](pc::Regs& r) {
      causes.push_back(r.AL());
      interruptsOnInCallback = m.InterruptsEnabled();
    });
    Call(kSetCallback, 0, 0, [&](pc::Regs& r) {
      r.es = callback.seg;
      r.di = callback.off;
    });
  }
  std::vector<uint8_t> causes;
  bool interruptsOnInCallback = false;
};

TEST_F(IsrTest, OneInterruptServicesEveryPendingCause) {
  Start(pc::UartType::k16450);
  Call(kSetErrorMode, 1, 0, [](pc::Regs& r) { r.SetBL(0xDB); });
  Call(kTransmitControl, 0, 0, [](pc::Regs& r) { r.bx = 0; });  // pause while queuing
  WriteBlock(0, "T");
  RunMs(5);
  causes.clear();
  // Three causes at once while interrupts are off: a character with a parity error (line status,
  // then received data), a modem-status change, and the transmitter allowed to go.
  m.Cli();
  ports[0]->uart->InjectReceived('b', pc::host::kParityError);
  ports[0]->line.SetInputs({true, true, false, false});  // DCD drops
  Record(0).txPaused = 0;
  Record(0).txIdle = 0;
  m.Sti();
  // One pass of the routine served them all: one callback, with the last cause it serviced.
  ASSERT_EQ(causes.size(), 1u);
  // The last cause served was the transmitter: its register emptied into the idle shift
  // register as soon as the byte was written.
  EXPECT_EQ(causes[0], kCauseTransmit);
  EXPECT_TRUE(interruptsOnInCallback);
  EXPECT_EQ(Record(0).parityCount, 1);
  EXPECT_EQ(Record(0).dcd, 0);
  EXPECT_EQ(Record(0).modemChanged, 1);
  EXPECT_EQ(ReceiveCount(), 1);
  EXPECT_FALSE(ports[0]->uart->IrqAsserted());
  EXPECT_EQ(m.pic().isr(), 0);
  RunMs(5);
  EXPECT_EQ(Sent(ports[0]->line), "T");
  EXPECT_EQ(ReadBlock(0, 10), "\xDB");
  // The controller was acknowledged: the next byte interrupts again.
  const size_t before = causes.size();
  ports[0]->line.Send("c");
  RunMs(5);
  EXPECT_EQ(causes.size(), before + 1);
  EXPECT_EQ(causes.back(), kCauseReceive);
}

TEST_F(IsrTest, FifoTailBelowTheTriggerArrivesAtTheFirstTimeOut) {
  SetLine(0, 4, 0x1A);             // 1200 bd: a character takes 8.3 ms
  ports[0]->line.Send("abcdefg");  // fewer than the 8-byte trigger level
  const pc::Nanos sent = m.Now();
  while (ReceiveCount() < 7 && m.Now() - sent < pc::kNsPerSecond) m.Idle();
  // Seven characters on the line, then one time-out of four character times for all of them.
  EXPECT_LT(m.Now() - sent, 11 * 8'333'333 + 2 * pc::kNsPerMs);
  EXPECT_EQ(ReadBlock(0, 7), "abcdefg");
  EXPECT_NE(std::find(causes.begin(), causes.end(), kCauseTimeout), causes.end());
}

TEST_F(IsrTest, CallbackIsNotReenteredByTheInterruptsItAllows) {
  int depth = 0, maxDepth = 0, calls = 0;
  const pc::FarPtr slow = m.InstallRoutine([&](pc::Regs&) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    m.Delay(2);  // bytes keep arriving meanwhile
    --depth;
  });
  Call(kSetCallback, 0, 0, [&](pc::Regs& r) {
    r.es = slow.seg;
    r.di = slow.off;
  });
  ports[0]->line.Send(std::string(50, 'z'));
  Drain(*ports[0]);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GT(calls, 1);
  EXPECT_EQ(ReceiveCount(), 50);
  // Query returns the routine in place and its flag.
  const pc::Regs r = Call(kSetCallback);
  EXPECT_EQ(r.AL(), 1);
  EXPECT_EQ((pc::FarPtr{r.es, r.di}), slow);
  Call(kClearCallback);
  EXPECT_EQ(Call(kSetCallback).AL(), 0);
}

TEST_F(IsrTest, ModemChangesAreCountedWhileTheSignalWasLow) {
  auto& line = ports[0]->line;
  line.SetInputs({false, true, false, true});  // CTS falls: not counted, it was high
  RunMs(1);
  line.SetInputs({true, true, false, true});  // rises from low: counted
  RunMs(1);
  // A ring raises no interrupt of its own, so the driver last saw RI low when its trailing edge
  // comes: that ring is counted.
  line.SetInputs({true, true, true, true});
  RunMs(1);
  line.SetInputs({true, true, false, true});
  RunMs(1);
  EXPECT_EQ(Record(0).riEdges, 1);
  // A ring during which another change made the driver read RI high is not counted again.
  line.SetInputs({true, true, true, true});
  RunMs(1);
  line.SetInputs({true, false, true, true});  // DSR falls meanwhile
  RunMs(1);
  EXPECT_EQ(Record(0).ri, 1);
  line.SetInputs({true, true, false, true});
  RunMs(1);
  EXPECT_EQ(Record(0).ctsChanges, 1);
  EXPECT_EQ(Record(0).riEdges, 1);
  EXPECT_EQ(Record(0).dsrChanges, 1);  // DSR rose again from low
  Call(kLineSignals, 0, 0, [](pc::Regs& r) {
    r.es = kTestBufferSegment;
    r.di = 0x100;
  });
  const uint8_t* b = m.memory().Span(pc::Memory::Linear(kTestBufferSegment, 0x100), 10);
  EXPECT_EQ(b[0], 0);                  // port number
  EXPECT_EQ(b[1], 1);                  // DSR
  EXPECT_EQ(b[2], 1);                  // CTS
  EXPECT_EQ(b[4], 1);                  // DCD
  EXPECT_EQ(b[5], 1);                  // changed
  EXPECT_EQ(b[7], 1);                  // CTS changes
  EXPECT_EQ(Record(0).ctsChanges, 0);  // read and cleared
  EXPECT_EQ(Record(0).modemChanged, 0);
}

TEST_F(IsrTest, CtsHoldsTransmissionUntilItRises) {
  Call(kSetHandshake, 1, 0, [](pc::Regs& r) { r.SetBH('B'); });
  ports[0]->line.SetInputs({false, true, false, true});
  RunMs(1);
  WriteBlock(0, "wait for CTS");
  RunMs(50);
  EXPECT_EQ(Sent(ports[0]->line), "");
  ports[0]->line.SetInputs({true, true, false, true});
  RunMs(50);
  EXPECT_EQ(Sent(ports[0]->line), "wait for CTS");
  pc::Regs r = Call(kGetHandshake, 1);
  EXPECT_EQ(r.AL(), 'B');
  EXPECT_EQ(r.di, 1);
}

TEST_F(IsrTest, PausedTransmitterResumesAndTheWaitSeesTheRingEmpty) {
  Call(kTransmitControl, 0, 0, [](pc::Regs& r) { r.bx = 0; });
  WriteBlock(0, "paused");
  RunMs(20);
  EXPECT_EQ(Sent(ports[0]->line), "");
  EXPECT_EQ(Call(kTransmitControl, 1, 0, [](pc::Regs& r) { r.bx = 2; }).AH(), kTimeout);
  EXPECT_EQ(Call(kTransmitControl, 4, 0, [](pc::Regs& r) { r.bx = 1; }).AH(), kDone);
  EXPECT_EQ(Record(0).txHead, Record(0).txTail);
  RunMs(5);  // the last bytes leave the UART's FIFO
  EXPECT_EQ(Sent(ports[0]->line), "paused");
}

// --- Paced sending ----------------------------------------------------------------------------

class PacingTest : public DriverFixture {
 protected:
  void SetUp() override {
    AddPort(0);
    Install();
    Activate();
    SetLine(0, 4, 0x1A);  // 1200 bd, 7 bits even parity, as for a Minitel
  }
  std::vector<pc::Nanos> Intervals() const {
    const auto& at = ports[0]->line.sentAtNs;
    std::vector<pc::Nanos> out;
    for (size_t i = 1; i < at.size(); ++i) out.push_back(at[i] - at[i - 1]);
    return out;
  }
};

TEST_F(PacingTest, TimerPacedPortSendsOneByteATick) {
  Call(kInterruptMode, 3);
  EXPECT_EQ(Call(kInterruptMode, 5).AL(), 1);
  const std::string data = Pattern(36);
  const pc::Nanos start = m.Now();
  WriteBlock(0, data);
  RunMs(2500);
  EXPECT_EQ(Sent(ports[0]->line), data);
  for (pc::Nanos interval : Intervals()) {
    EXPECT_NEAR(static_cast<double>(interval), static_cast<double>(pc::Timer::kTickNs), 1e6);
  }
  // 36 bytes take 36 ticks, about two seconds.
  const pc::Nanos took = ports[0]->line.sentAtNs.back() - start;
  EXPECT_GT(took, 35 * pc::Timer::kTickNs);
  EXPECT_LT(took, 37 * pc::Timer::kTickNs + 10 * pc::kNsPerMs);
  // Pacing off: the rest goes at line speed.
  Call(kInterruptMode, 4);
  WriteBlock(0, "fast");
  RunMs(50);
  EXPECT_EQ(Sent(ports[0]->line), data + "fast");
}

TEST_F(PacingTest, SendPacedWritesOneByteEveryThreeTicksAndLowersDtr) {
  const std::string command = "ATZ\r";
  for (size_t i = 0; i < command.size(); ++i) {
    m.memory().Poke(kTestBufferSegment, static_cast<uint16_t>(i), static_cast<uint8_t>(command[i]));
  }
  std::vector<bool> dtrSeen;
  const pc::Nanos start = m.Now();
  m.scheduler().After(100 * pc::kNsPerMs, [&] { dtrSeen.push_back(ports[0]->line.outputs.dtr); });
  const pc::Regs r = Call(kSendPaced, static_cast<uint8_t>(command.size()), 0, [](pc::Regs& regs) {
    regs.es = kTestBufferSegment;
    regs.di = 0;
    regs.SetBH(1);
  });
  EXPECT_EQ(r.AH(), kDone);
  EXPECT_EQ(Sent(ports[0]->line), command);
  for (pc::Nanos interval : Intervals()) {
    EXPECT_NEAR(static_cast<double>(interval), 3.0 * pc::Timer::kTickNs, 1e6);
  }
  // The first byte waits for the next third, at most three ticks.
  EXPECT_LT(ports[0]->line.sentAtNs.front() - start, 3 * pc::Timer::kTickNs + 10 * pc::kNsPerMs);
  EXPECT_EQ(dtrSeen, (std::vector<bool>{false}));
  EXPECT_TRUE(ports[0]->line.outputs.dtr);
  EXPECT_EQ(Record(0).txEnabled, 1);
  EXPECT_EQ(Call(kSendPaced, 0).AH(), kNothingDone);
}

TEST_F(PacingTest, SendBreakHoldsTheLineForTheTicksAsked) {
  std::vector<std::pair<pc::Nanos, bool>> seen;
  for (int ms = 0; ms < 600; ms += 10) {
    m.scheduler().After(ms * pc::kNsPerMs, [&, ms] {
      seen.push_back({ms, ports[0]->line.outputs.breakOn});
    });
  }
  const pc::Nanos start = m.Now();
  Call(kSendBreak, 0, 0, [](pc::Regs& r) { r.SetBL(5); });
  const pc::Nanos took = m.Now() - start;
  EXPECT_GT(took, 5 * pc::Timer::kTickNs);
  EXPECT_LE(took, 7 * pc::Timer::kTickNs);
  EXPECT_FALSE(ports[0]->line.outputs.breakOn);
  EXPECT_TRUE(seen[5].second);  // at 50 ms
}

}  // namespace
}  // namespace serial
