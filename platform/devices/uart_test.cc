/*
 * Drives an emulated serial port as a driver would, through port reads and writes on a Machine,
 * and checks registers, timing, interrupts and line signals. A fake far end sits on the line:
 * tests queue characters or change modem inputs there, then look at what the UART sent or set. The
 * usual order is Build for a chip of one type, Program for divisor and line format, Advance to let
 * simulated time pass, then register reads. Reads of LSR, RBR, IIR and MSR clear state, so the
 * order of the expectations matters.
 */
#include "platform/devices/uart.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/settings.h"

namespace pc {
namespace {

constexpr uint16_t kBase = 0x3F8;
constexpr int kIrq = 4;
constexpr uint16_t kRbr = kBase, kIer = kBase + 1, kIir = kBase + 2, kLcr = kBase + 3,
                   kMcr = kBase + 4, kLsr = kBase + 5, kMsr = kBase + 6, kScr = kBase + 7;

// A far end the test scripts: characters waiting to come in, what the UART sent out.
class FakeLine : public host::SerialLine {
 public:
  explicit FakeLine(Machine& m) : m_(m) {}
  // Stores the simulated time with the byte, so sent and sentAt match index for index and a test
  // can measure the gap between two characters.
  void Transmit(uint8_t byte) override {
    sent += char(byte);
    sentAt.push_back(m_.Now());
  }
  bool Receive(host::ReceivedChar* out) override {
    // False means that nothing is waiting, and *out is then left untouched.
    if (waiting.empty()) return false;
    *out = waiting.front();
    waiting.pop_front();
    return true;
  }
  host::ModemInputs Inputs() const override { return inputs; }
  void SetOutputs(const host::ModemOutputs& o) override { outputs = o; }
  void SetFormat(const host::LineFormat& f) override { format = f; }

  // Queues the characters before the notification, so they can already be fetched when the UART
  // hears of them. The same error bits go with every character of the string.
  void Send(const std::string& bytes, uint8_t errors = 0) {
    for (char c : bytes) waiting.push_back({uint8_t(c), errors});
    NotifyReadable();
  }
  // Stores the levels before notifying, so Inputs() already returns the new ones. Assigning inputs
  // directly skips the notification, which suits levels set up before Build.
  void SetInputs(host::ModemInputs in) {
    inputs = in;
    NotifyInputsChanged();
  }

  std::string sent;
  std::vector<Nanos> sentAt;
  // Characters the UART has not taken yet. The size shows whether a full receiver left them at the
  // far end.
  std::deque<host::ReceivedChar> waiting;
  host::ModemInputs inputs;
  host::ModemOutputs outputs;
  host::LineFormat format;

 private:
  Machine& m_;
};

class UartTest : public ::testing::Test {
 protected:
  UartTest() : m(Settings::ForTest()), line(m) {}

  // Can be called again for the next chip type: the UART starts afresh, while the machine and the
  // far end keep their state. The ports are released first because the claim was made with a raw
  // pointer to the old UART.
  void Build(UartType type) {
    claim.Release();
    uart.reset();  // the old UART lets go of the line before the new one takes it
    uart = std::make_unique<Uart>(m, type, kBase, kIrq, &line);
    claim = m.ClaimPorts(kBase, Uart::kPortCount, uart.get());
  }
  // Divisor and line control, as a driver programs them.
  void Program(uint16_t divisor, uint8_t lcr) {
    // LCR bit 7 turns the first two ports into the divisor latch, and the last write turns them
    // back, so lcr must have bit 7 clear. Divisor 96 is 0060h, written as 60h and then 00h.
    m.Out(kLcr, 0x80);
    m.Out(kBase, uint8_t(divisor & 0xFF));
    m.Out(kBase + 1, uint8_t(divisor >> 8));
    m.Out(kLcr, lcr);
  }
  void Advance(Nanos ns) {
    // The target time is fixed once, and the loop idles again if IdleUntil returns before it.
    const Nanos until = m.Now() + ns;
    while (m.Now() < until) m.IdleUntil(until);
  }
  Nanos CharTime() const { return uart->CharacterTimeNs(); }

  // Declaration order matters: the line is constructed from the machine and the UART is built on
  // both, so destruction in reverse order takes the UART down first.
  Machine m;
  FakeLine line;
  std::unique_ptr<Uart> uart;
  PortClaim claim;  // after the UART: released before it goes
};

TEST_F(UartTest, PowerOnRegisters) {
  // Set before the UART exists, so it starts from these levels: CTS 10h + DSR 20h + DCD 80h = B0h,
  // with the change bits clear.
  line.inputs = {true, true, false, true};
  Build(UartType::k16550A);
  EXPECT_EQ(m.In(kIer), 0x00);
  EXPECT_EQ(m.In(kIir), 0x01);
  EXPECT_EQ(m.In(kLcr), 0x00);
  EXPECT_EQ(m.In(kMcr), 0x00);
  EXPECT_EQ(m.In(kLsr), 0x60);
  EXPECT_EQ(m.In(kMsr), 0xB0);  // CTS, DSR, DCD as the far end has them, no change yet
  EXPECT_FALSE(m.pic().LineHigh(kIrq));
}

TEST_F(UartTest, DivisorLatchSharesTheFirstTwoRegisters) {
  Build(UartType::k16450);
  // 0417h is 1047, and 115200 / 1047 = 110.03, hence 110 baud below. The two bytes differ, so
  // swapped halves would show.
  Program(0x0417, 0x03);
  m.Out(kIer, 0x05);
  EXPECT_EQ(m.In(kIer), 0x05);
  // The same format with bit 7 set brings the divisor back into view. The 05h in IER must survive
  // behind it.
  m.Out(kLcr, 0x83);
  EXPECT_EQ(m.In(kBase), 0x17);
  EXPECT_EQ(m.In(kBase + 1), 0x04);
  m.Out(kLcr, 0x03);
  EXPECT_EQ(m.In(kIer), 0x05);
  EXPECT_EQ(line.format.divisor, 0x0417u);
  EXPECT_EQ(line.format.BaudRate(), 110u);
}

TEST_F(UartTest, ScratchRegisterAndFifoBitsByType) {
  struct Case {
    UartType type;
    uint8_t scratch;   // read back after writing 5Ah
    uint8_t fifoBits;  // IIR bits 7-6 after FCR = 01h
  };
  const Case cases[] = {
      {UartType::k8250, 0xFF, 0x00},
      {UartType::k16450, 0x5A, 0x00},
      {UartType::k16550, 0x5A, 0x80},
      {UartType::k16550A, 0x5A, 0xC0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    Build(c.type);
    m.Out(kScr, 0x5A);
    EXPECT_EQ(m.In(kScr), c.scratch);
    // This port is IIR when read and FCR when written. FCR bit 0 turns the FIFOs on; the low bits
    // of IIR stay 01h, nothing pending, because no interrupt is enabled.
    m.Out(kIir, 0x01);
    EXPECT_EQ(m.In(kIir), 0x01 | c.fifoBits);
    m.Out(kIir, 0x00);
    EXPECT_EQ(m.In(kIir), 0x01);
  }
}

TEST_F(UartTest, CharacterTakesItsBitTimesBothWays) {
  Build(UartType::k16450);
  Program(96, 0x1A);  // 1200 bd, 7 data bits, even parity, 1 stop bit: 10 bits
  // 115200 / 96 = 1200 baud, and 10 bits at 1200 baud take 8.333333 ms.
  EXPECT_EQ(CharTime(), 8'333'333);
  EXPECT_EQ(line.format.dataBits, 7);
  EXPECT_EQ(line.format.parity, host::Parity::kEven);

  m.Out(kRbr, 'A');
  const Nanos written = m.Now();
  m.Out(kRbr, 'B');  // waits in THR while 'A' shifts out
  // Both THR empty (20h) and transmitter empty (40h) are clear, since 'A' fills the shift register
  // and 'B' the holding register.
  EXPECT_EQ(m.In(kLsr) & 0x60, 0x00);
  Advance(3 * CharTime());
  ASSERT_EQ(line.sent, "AB");
  EXPECT_EQ(line.sentAt[0] - written, CharTime());
  EXPECT_EQ(line.sentAt[1] - line.sentAt[0], CharTime());

  // Received characters come one character time apart (the next starts when there is room).
  line.Send("xy");
  // Stopping 5 microseconds short and then going on brackets the arrival: data ready is clear just
  // before a full character time and set at its end.
  Advance(CharTime() - 5'000);
  EXPECT_EQ(m.In(kLsr) & 0x01, 0);
  Advance(5'000);
  EXPECT_EQ(m.In(kLsr) & 0x01, 1);
  EXPECT_EQ(m.In(kRbr), 'x');
  // Reading 'x' freed the receiver, so the character time of 'y' counts from that read.
  Advance(CharTime() - 5'000);
  EXPECT_EQ(m.In(kLsr) & 0x01, 0);
  Advance(5'000);
  EXPECT_EQ(m.In(kRbr), 'y');
}

TEST_F(UartTest, OneAndAHalfStopBitsWithFiveDataBits) {
  Build(UartType::k16450);
  Program(12, 0x04);  // 9600 bd, 5 data bits, "2" stop bits: 1 + 5 + 1.5 = 7.5 bits
  // LCR bit 2 means 1.5 stop bits when there are 5 data bits. 7.5 bits at 9600 baud take 781,250
  // ns, written here in integers.
  EXPECT_EQ(CharTime(), 7'500'000'000 / 9600);
}

TEST_F(UartTest, DataBitsOnlyOnTheWire) {
  Build(UartType::k16550A);
  Program(12, 0x02);  // 7 data bits, no parity
  // The eighth bit is dropped in both directions: C1h & 7Fh = 41h going out, E2h & 7Fh = 62h
  // coming in.
  m.Out(kRbr, 0xC1);
  line.Send("\xE2");
  Advance(3 * CharTime());
  EXPECT_EQ(line.sent, "\x41");
  EXPECT_EQ(m.In(kRbr), 0x62);
}

TEST_F(UartTest, ReceiverFullLeavesCharactersAtTheFarEnd) {
  Build(UartType::k8250);
  Program(12, 0x03);
  line.Send("12345");
  Advance(20 * CharTime());
  // One character fills the receiver, and the other four stay queued although 20 character times
  // have passed.
  EXPECT_EQ(line.waiting.size(), 4u);
  std::string got;
  for (int i = 0; i < 5; ++i) {
    const uint8_t lsr = m.In(kLsr);
    EXPECT_EQ(lsr & 0x02, 0) << "no overrun";
    ASSERT_TRUE(lsr & 0x01);
    got += char(m.In(kRbr));
    // The read made room, and one character time brings the next character in. On the last pass
    // nothing is left to arrive, so data ready is clear after the loop.
    Advance(CharTime());
  }
  EXPECT_EQ(got, "12345");
  // With nothing new, the holding register keeps the last character.
  EXPECT_EQ(m.In(kLsr) & 0x01, 0);
  EXPECT_EQ(m.In(kRbr), '5');
}

TEST_F(UartTest, FirstSixteen550FifoDoesNotWork) {
  for (UartType type : {UartType::k16550, UartType::k16550A}) {
    SCOPED_TRACE(int(type));
    // The first pass leaves characters queued, which would otherwise reach the second chip.
    line.waiting.clear();
    Build(type);
    Program(12, 0x03);
    m.Out(kIir, 0x87);  // enable, clear both, trigger at 8
    line.Send("abc");
    Advance(10 * CharTime());
    EXPECT_EQ(line.waiting.size(), type == UartType::k16550 ? 2u : 0u);
    std::string got;
    while (m.In(kLsr) & 0x01) got += char(m.In(kRbr));
    // No Advance runs between the reads, so on the k16550 'b' has no time to follow 'a'.
    EXPECT_EQ(got, type == UartType::k16550 ? "a" : "abc");
  }
}

TEST_F(UartTest, FifoTriggerLevels) {
  struct Case {
    uint8_t fcr;
    int level;
  };
  // FCR bits 7-6 choose the trigger level and bit 0 enables the FIFOs.
  const Case cases[] = {{0x01, 1}, {0x41, 4}, {0x81, 8}, {0xC1, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Build(UartType::k16550A);
    Program(12, 0x03);
    m.Out(kIir, c.fcr);
    m.Out(kIer, 0x01);
    // Puts in one character fewer than the level, none at all for level 1. For level 14, 13
    // characters leave IIR at C1h, the 14th makes it C4h, and one read goes back to 13. Injected
    // characters take no line time, so the FIFO time-out stays out of the way.
    for (int i = 1; i < c.level; ++i) uart->InjectReceived(uint8_t('0' + i));
    EXPECT_EQ(m.In(kIir), 0xC1) << "below the trigger level";
    uart->InjectReceived('!');
    EXPECT_EQ(m.In(kIir), 0xC4);
    m.In(kRbr);
    EXPECT_EQ(m.In(kIir), 0xC1) << "one below again";
  }
}

TEST_F(UartTest, FifoTimesOutAfterFourCharacterTimes) {
  Build(UartType::k16550A);
  Program(12, 0x03);
  m.Out(kIir, 0x81);  // trigger at 8
  m.Out(kIer, 0x01);
  // OUT2 (bit 3) connects the UART to the interrupt line. Without it IIR would still report the
  // time-out, but LineHigh would stay false.
  m.Out(kMcr, 0x08);
  line.Send("abc");
  // The last character arrives after 3 character times, so the time-out is due at 7. This advance
  // and the next add up to 7 character times minus 20 microseconds, and the third takes the sum to
  // 7 plus 20.
  Advance(3 * CharTime() + 10'000);
  EXPECT_EQ(m.In(kIir), 0xC1);
  Advance(4 * CharTime() - 30'000);
  EXPECT_EQ(m.In(kIir), 0xC1) << "not yet four character times";
  Advance(40'000);
  EXPECT_EQ(m.In(kIir), 0xCC);
  EXPECT_TRUE(m.pic().LineHigh(kIrq));
  EXPECT_EQ(m.In(kRbr), 'a');
  EXPECT_EQ(m.In(kIir), 0xC1) << "a read clears the time-out and restarts it";
  Advance(4 * CharTime() + 10'000);
  EXPECT_EQ(m.In(kIir), 0xCC);
}

TEST_F(UartTest, InterruptPriorityOrder) {
  Build(UartType::k16450);
  Program(12, 0x03);
  m.Out(kMcr, 0x08);
  // Clears change bits left from before, so the CTS rise below is the modem change under test.
  m.In(kMsr);
  m.Out(kIer, 0x0F);  // THR empty raised at once
  uart->InjectReceived('p', host::kParityError);
  line.SetInputs({true, false, false, false});  // CTS rises
  EXPECT_TRUE(m.pic().LineHigh(kIrq));

  // All four causes are pending, and IIR shows the highest one. Each goes away with its own read:
  // LSR for line status (06h), RBR for received data (04h), IIR itself for THR empty (02h), MSR
  // for modem status (00h). Then IIR is 01h and the line drops.
  EXPECT_EQ(m.In(kIir), 0x06);
  EXPECT_EQ(m.In(kLsr), 0x01 | 0x04 | 0x60);
  EXPECT_EQ(m.In(kIir), 0x04);
  EXPECT_EQ(m.In(kRbr), 'p');
  EXPECT_EQ(m.In(kIir), 0x02);  // reading it acknowledges THR empty
  EXPECT_EQ(m.In(kIir), 0x00);
  EXPECT_EQ(m.In(kMsr), 0x11);
  EXPECT_EQ(m.In(kIir), 0x01);
  EXPECT_FALSE(m.pic().LineHigh(kIrq));
}

TEST_F(UartTest, ThrEmptyInterrupt) {
  Build(UartType::k16550A);
  Program(12, 0x03);
  m.Out(kMcr, 0x08);
  m.Out(kIer, 0x02);
  EXPECT_TRUE(m.pic().LineHigh(kIrq)) << "enabling it with THR empty raises it";
  EXPECT_EQ(m.In(kIir), 0x02);
  EXPECT_EQ(m.In(kIir), 0x01);
  m.Out(kIer, 0x02);
  EXPECT_EQ(m.In(kIir), 0x01) << "writing the same enable again raises nothing";

  m.Out(kRbr, 'a');  // straight into the shift register: THR empty again at once
  EXPECT_EQ(m.In(kIir), 0x02);
  m.Out(kRbr, 'b');  // waits in THR
  EXPECT_EQ(m.In(kIir), 0x01);
  Advance(CharTime());
  EXPECT_EQ(m.In(kIir), 0x02) << "b moved into the shift register";
  Advance(CharTime());
  EXPECT_EQ(line.sent, "ab");
  EXPECT_EQ(m.In(kLsr) & 0x60, 0x60);

  // Clearing the enable bit and setting it again is a fresh change from 0 to 1, so the cause comes
  // back, unlike the repeated write of 02h above.
  m.Out(kIer, 0x00);
  m.Out(kIer, 0x02);
  m.Out(kMcr, 0x00);
  EXPECT_FALSE(m.pic().LineHigh(kIrq)) << "OUT2 gates the line";
  EXPECT_EQ(m.In(kIir), 0x02) << "the cause is there all the same";
}

TEST_F(UartTest, LoopBackWiresOutputsToInputs) {
  // With the far end's signals all low, a high level in MSR must come from MCR.
  line.inputs = {false, false, false, false};
  Build(UartType::k16550A);
  struct Case {
    uint8_t mcr;
    uint8_t msrLevels;
  };
  // Bit 4 selects loop-back. DTR (01h) comes back as DSR (20h), RTS (02h) as CTS (10h), OUT1 (04h)
  // as RI (40h) and OUT2 (08h) as DCD (80h), so 1Fh gives F0h.
  const Case cases[] = {{0x1F, 0xF0}, {0x10, 0x00}, {0x11, 0x20},
                        {0x12, 0x10}, {0x14, 0x40}, {0x18, 0x80}};
  for (const Case& c : cases) {
    m.Out(kMcr, c.mcr);
    EXPECT_EQ(m.In(kMsr) & 0xF0, c.msrLevels) << std::hex << int(c.mcr);
  }
  EXPECT_EQ(line.outputs, host::ModemOutputs{}) << "the pins are inactive in loop-back";
}

TEST_F(UartTest, LoopBackBytesNeverLeave) {
  line.inputs = {true, true, false, true};
  Build(UartType::k16550A);
  std::string tapped;
  uart->SetTransmitTap([&](uint8_t b) { tapped += char(b); });
  Program(6, 0x03);
  m.Out(kIir, 0x07);  // FIFOs on, so that the far end's three bytes can all come in at the end
  m.Out(kMcr, 0x03);
  EXPECT_TRUE(line.outputs.dtr && line.outputs.rts);
  line.Send("far");  // the far end's bytes wait while the input is cut off
  // The earlier 03h plus the loop-back bit.
  m.Out(kMcr, 0x13);
  m.Out(kRbr, 0x19);
  Advance(2 * CharTime());
  EXPECT_EQ(m.In(kLsr) & 0x01, 0x01);
  EXPECT_EQ(m.In(kRbr), 0x19);
  // Ample time for "far" to arrive if the input were still connected.
  Advance(10 * CharTime());
  EXPECT_EQ(m.In(kLsr) & 0x01, 0x00);
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(tapped, "");

  m.Out(kMcr, 0x03);
  EXPECT_TRUE(line.outputs.dtr && line.outputs.rts);
  m.Out(kRbr, 'z');
  // Covers sending 'z' as well as receiving the three bytes that waited.
  Advance(8 * CharTime());
  EXPECT_EQ(line.sent, "z");
  EXPECT_EQ(tapped, "z");
  std::string got;
  while (m.In(kLsr) & 0x01) got += char(m.In(kRbr));
  EXPECT_EQ(got, "far");
}

TEST_F(UartTest, LoopBackEntersMidCharacterWithoutLosingIt) {
  Build(UartType::k16450);
  Program(96, 0x03);
  line.Send("Q");
  // Stops halfway through 'Q', so loop-back starts while the receiver is busy.
  Advance(CharTime() / 2);
  m.Out(kMcr, 0x10);
  Advance(2 * CharTime());
  EXPECT_EQ(m.In(kLsr) & 0x01, 0) << "nothing from the far end in loop-back";
  m.Out(kMcr, 0x00);
  Advance(CharTime());
  EXPECT_EQ(m.In(kRbr), 'Q');
}

TEST_F(UartTest, LineErrorsReportedOnceWithTheirCharacter) {
  struct Case {
    uint8_t errors;
    uint8_t byte;
  };
  const Case cases[] = {
      {host::kParityError, 'a'}, {host::kFramingError, 'b'}, {host::kBreakReceived, 0x00}};
  Build(UartType::k16450);
  Program(12, 0x03);
  for (const Case& c : cases) {
    line.Send(std::string(1, char(c.byte)), c.errors);
    Advance(CharTime());
    // 61h is data ready (01h) plus an idle transmitter (60h). The error constants use the LSR bit
    // positions, so they can be ORed in directly.
    EXPECT_EQ(m.In(kLsr), 0x61 | c.errors);
    EXPECT_EQ(m.In(kLsr), 0x61) << "reading LSR clears the error";
    EXPECT_EQ(m.In(kRbr), c.byte);
  }
}

TEST_F(UartTest, OverrunWithoutFifoOverwrites) {
  Build(UartType::k16450);
  Program(12, 0x03);
  m.Out(kIer, 0x04);
  m.Out(kMcr, 0x08);
  uart->InjectReceived('1');
  uart->InjectReceived('2');
  EXPECT_EQ(m.In(kIir), 0x06);
  // 61h plus the overrun bit 02h. No read came between the two characters, so '2' replaced '1'.
  EXPECT_EQ(m.In(kLsr), 0x63);
  EXPECT_EQ(m.In(kRbr), '2');
}

TEST_F(UartTest, OverrunWithFifoLosesTheNewCharacter) {
  Build(UartType::k16550A);
  Program(12, 0x03);
  m.Out(kIir, 0xC7);
  // Sixteen characters fill the FIFO without an error. The seventeenth sets overrun and is
  // dropped, and the earlier ones keep their order.
  for (int i = 0; i < 16; ++i) uart->InjectReceived(uint8_t('a' + i));
  EXPECT_EQ(m.In(kLsr), 0x61);
  uart->InjectReceived('!');
  EXPECT_EQ(m.In(kLsr), 0x63);
  std::string got;
  while (m.In(kLsr) & 0x01) got += char(m.In(kRbr));
  EXPECT_EQ(got, "abcdefghijklmnop");
}

TEST_F(UartTest, FifoErrorsComeUpWithTheirCharacter) {
  Build(UartType::k16550A);
  Program(12, 0x03);
  m.Out(kIir, 0x07);
  uart->InjectReceived('a');
  uart->InjectReceived('b', host::kFramingError);
  // Bit 7 reports an error anywhere in the FIFO, while the framing bit itself stays hidden until
  // 'a' has been read.
  EXPECT_EQ(m.In(kLsr), 0x80 | 0x61) << "an error somewhere in the FIFO";
  EXPECT_EQ(m.In(kRbr), 'a');
  EXPECT_EQ(m.In(kLsr), 0x80 | 0x61 | host::kFramingError) << "b is now at the top";
  EXPECT_EQ(m.In(kRbr), 'b');
  EXPECT_EQ(m.In(kLsr), 0x60);
}

TEST_F(UartTest, ModemStatusDeltas) {
  line.inputs = {false, false, false, false};
  Build(UartType::k16550A);
  m.Out(kIer, 0x08);
  m.Out(kMcr, 0x08);
  struct Step {
    host::ModemInputs inputs;
    uint8_t msr;
  };
  // Each step starts from the levels of the one before, so the order is fixed. In the last step
  // CTS and DCD fall, which sets 01h and 08h, and DSR is still high at 20h: 29h.
  const Step steps[] = {
      {{true, false, false, false}, 0x11},  // CTS up: DCTS
      {{true, true, false, false}, 0x32},   // DSR up: DDSR
      {{true, true, true, false}, 0x70},    // RI up: no TERI yet
      {{true, true, false, false}, 0x34},   // RI down: trailing edge
      {{true, true, false, true}, 0xB8},    // DCD up: DDCD
      {{false, true, false, false}, 0x29},  // CTS and DCD down
  };
  for (const Step& s : steps) {
    line.SetInputs(s.inputs);
    // RI going up sets no change bit, so at 70h the interrupt line must stay low.
    EXPECT_EQ(m.pic().LineHigh(kIrq), (s.msr & 0x0F) != 0);
    EXPECT_EQ(m.In(kMsr), s.msr);
    EXPECT_EQ(m.In(kMsr), s.msr & 0xF0) << "deltas clear on read";
  }
}

TEST_F(UartTest, OutputsAndBreakReachTheFarEnd) {
  Build(UartType::k16550A);
  m.Out(kMcr, 0x0F);
  EXPECT_EQ(line.outputs, (host::ModemOutputs{true, true, true, true, false}));
  // LCR bit 6 sends a break, and the low bits keep 8 data bits.
  m.Out(kLcr, 0x43);
  EXPECT_TRUE(line.outputs.breakOn);
  m.Out(kLcr, 0x03);
  m.Out(kMcr, 0x01);
  EXPECT_EQ(line.outputs, (host::ModemOutputs{true, false, false, false, false}));
}

}  // namespace
}  // namespace pc
