// The program-side wrappers: inert without a driver, the link's three ways of opening, its
// settings per modem control, the fall-back port, and the exit that puts the port back.
#include "serial/serial_link.h"

#include <gtest/gtest.h>

#include "serial/driver.h"
#include "serial/driver_fixture.h"

namespace serial {
namespace {

using testing::DriverFixture;

// Exercises the program-side wrappers against a driver and simulated UARTs. A test may plug in
// ports with AddPort, takes the context from Link, which builds it on first use, and, except where
// the inert state is tested, calls ComStartup before opening the link. Results are checked from
// both ends: the driver's port records through LinkRecord, which needs the driver ComStartup
// creates, and the simulated line, whose traffic advances with RunMs. Resetting link lets a test
// begin again with a fresh context on the same machine.
class LinkTest : public DriverFixture {
 protected:
  ~LinkTest() override { link.reset(); }
  ComLink& Link() {
    if (!link) link = std::make_unique<ComLink>(m);
    return *link;
  }
  PortRecord& LinkRecord(int index) { return Link().driver->ports()[index]; }
  std::unique_ptr<ComLink> link;
};

TEST_F(LinkTest, EveryWrapperIsInertUntilTheDriverIsFound) {
  AddPort(0);
  ComLink& l = Link();
  const uint8_t data[] = {'x'};
  // The counters start at 99 so that the zeros seen below must have been written by the wrappers.
  uint16_t count = 99, queued = 99;
  uint8_t byte = 0;
  EXPECT_FALSE(ComBytesWaiting(l, &count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(ComRead(l, &byte));
  EXPECT_EQ(ComWrite(l, data, 1, &queued), 0);
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(ComSendPaced(l, data, 1), 0);
  EXPECT_FALSE(ComTransmitEmpty(l));
  LineSignalState signals;
  EXPECT_FALSE(ComLineSignals(l, &signals));
  EXPECT_EQ(ComSetLineParams(l, '7', '1', 'P', 1200), 2);
  // The format is checked before the driver's presence, so a bad parity letter gives 1 where a
  // good format gave 2.
  EXPECT_EQ(ComSetLineParams(l, '7', '1', 'X', 1200), 1);
  EXPECT_EQ(ComOpenLink(l, OpenVariant::kStartUp), OpenResult::kOpened);
  EXPECT_EQ(SetCallback(l, {0x1234, 0x10}), 0);
  char version[5];
  ComVersionText(l, version);
  EXPECT_STREQ(version, "");
  ComShutdown(l);
  // A port is plugged in for this test, so an empty record shows that no byte reached the line.
  EXPECT_TRUE(ports[0]->line.sent.empty());
}

struct OpenCase {
  uint8_t modemControl;
  bool flowControl;
  OpenVariant variant;
  uint32_t baud;
  uint8_t paced;
  uint8_t ctsRts;   // handshake letter
  uint8_t xonXoff;  // letter
};

class OpenTest : public LinkTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, LinkSettingsFollowTheModemAndFlowControl) {
  const OpenCase& c = GetParam();
  AddPort(0);
  ComLink& l = Link();
  l.settings.modemControl = c.modemControl;
  l.settings.flowControl = c.flowControl;
  ASSERT_TRUE(ComStartup(l));
  // The other two variants follow an earlier opening, so the link is opened once before; the
  // second call must then work on a port that already carries the emulator's settings.
  if (c.variant != OpenVariant::kStartUp) ComOpenLink(l, OpenVariant::kStartUp);
  ASSERT_EQ(ComOpenLink(l, c.variant), OpenResult::kOpened);
  const PortRecord& p = LinkRecord(0);
  EXPECT_EQ(p.interruptMode, 1);
  EXPECT_EQ(ports[0]->line.format.BaudRate(), c.baud);
  EXPECT_EQ(ports[0]->line.format.dataBits, 7);
  EXPECT_EQ(ports[0]->line.format.parity, pc::host::Parity::kEven);
  EXPECT_EQ(ports[0]->line.format.stopBits, 1);
  EXPECT_EQ(p.timerPaced, c.paced);
  EXPECT_EQ(LetterFromHandshake(p.needCts, p.driveRts), c.ctsRts);
  EXPECT_EQ(LetterFromHandshake(p.needDsr, p.driveDtr), 0);
  EXPECT_EQ(LetterFromHandshake(p.obeyXonXoff, p.sendXonXoff), c.xonXoff);
  EXPECT_EQ(p.errorCharMode, 1);
  EXPECT_EQ(p.errorChar, 0xDB);
  EXPECT_EQ(p.breakCharOn, 0);
  EXPECT_EQ(p.rxTimeout, 2);
  EXPECT_EQ(p.txTimeout, 2);
  // ComOpenLink sends 0 for both of these, and the values the port had before stay in force.
  EXPECT_EQ(p.lowWater, 100);
  EXPECT_EQ(p.resumePercent, 75);
}

INSTANTIATE_TEST_SUITE_P(Modems, OpenTest,
                         ::testing::Values(
                             // Minitel: always 1200 bd, one byte a tick.
                             OpenCase{1, true, OpenVariant::kStartUp, 1200, 1, 'B', 0},
                             OpenCase{1, false, OpenVariant::kAfterShell, 1200, 1, 0, 0},
                             // Hayes: 9600 bd with RTS/CTS, else 1200.
                             OpenCase{2, true, OpenVariant::kStartUp, 9600, 0, 'B', 0},
                             OpenCase{2, false, OpenVariant::kConfiguration, 1200, 0, 0, 0},
                             OpenCase{2, false, OpenVariant::kAfterShell, 1200, 0, 0, 0},
                             // No modem commands: XON/XOFF both ways; 9600 bd needs flow control
                             // except after the shell.
                             OpenCase{0, true, OpenVariant::kStartUp, 9600, 0, 'B', 'B'},
                             OpenCase{0, false, OpenVariant::kStartUp, 1200, 0, 0, 'B'},
                             OpenCase{0, false, OpenVariant::kAfterShell, 9600, 0, 0, 'B'}));

TEST_F(LinkTest, DataGoesBothWaysThroughEitherCallPath) {
  for (bool direct : {false, true}) {
    // The earlier round's port and link go first, so that the second call path starts from a new
    // driver and an empty line record.
    ports[0].reset();
    link.reset();
    AddPort(0);
    ComLink& l = Link();
    // A Hayes set-up has no timer pacing, and with flow control on by default it runs at 9600
    // baud: ten bits a character make about 1 ms, so 100 ms is ample for three bytes.
    l.settings.modemControl = 2;
    l.settings.DirectCalls = direct;
    ASSERT_TRUE(ComStartup(l));
    ASSERT_EQ(ComOpenLink(l, OpenVariant::kStartUp), OpenResult::kOpened);
    const uint8_t out[] = {'A', 'T', '\r'};
    uint16_t queued = 0;
    EXPECT_EQ(ComWrite(l, out, 3, &queued), 0);
    EXPECT_EQ(queued, 3);
    ports[0]->line.Send("OK\r");
    RunMs(100);
    EXPECT_EQ(std::string(ports[0]->line.sent.begin(), ports[0]->line.sent.end()), "AT\r");
    EXPECT_TRUE(ComTransmitEmpty(l));
    uint16_t waiting = 0;
    ASSERT_TRUE(ComBytesWaiting(l, &waiting));
    EXPECT_EQ(waiting, 3);
    std::string in;
    uint8_t byte;
    while (ComBytesWaiting(l) && ComRead(l, &byte)) in.push_back(static_cast<char>(byte));
    EXPECT_EQ(in, "OK\r");
    LineSignalState signals;
    ASSERT_TRUE(ComLineSignals(l, &signals));
    EXPECT_TRUE(signals.dcd);
    EXPECT_TRUE(signals.cts);
    char version[5];
    ComVersionText(l, version);
    EXPECT_STREQ(version, "2.32");
    ComShutdown(l);
  }
}

// The timer's handler calls the link while a paced send of the main program waits in the driver:
// the inner calls' buffers must leave the outer one's bytes as they were.
TEST_F(LinkTest, CallsFromAnInterruptDuringAPacedSendKeepItsBytes) {
  AddPort(0);
  ComLink& l = Link();
  l.settings.modemControl = 2;
  ASSERT_TRUE(ComStartup(l));
  ASSERT_EQ(ComOpenLink(l, OpenVariant::kStartUp), OpenResult::kOpened);
  // These bytes are received before the paced send begins, so the handler has something to read.
  ports[0]->line.Send("xyz");
  RunMs(100);
  std::string readInside;
  bool signalsInside = false;
  // Sixteen bytes at three timer ticks of about 55 ms each take some 2.6 s, so 400 ms falls well
  // inside the send. The outer call holds the slice at 0x2000 and the calls in here use the one at
  // 0x2400.
  m.scheduler().After(400 * pc::kNsPerMs, [&] {
    LineSignalState signals;
    signalsInside = ComLineSignals(l, &signals);
    const uint8_t data[] = {'!'};
    ComWrite(l, data, 1);
    uint8_t byte = 0;
    while (ComBytesWaiting(l) && ComRead(l, &byte)) readInside.push_back(char(byte));
  });
  const std::string command = "AT &R0&K3 Q1 E0\r";
  ASSERT_EQ(
      ComSendPaced(l, reinterpret_cast<const uint8_t*>(command.data()), uint8_t(command.size())),
      0);
  RunMs(100);
  EXPECT_TRUE(signalsInside);
  EXPECT_EQ(readInside, "xyz");
  std::string sent(ports[0]->line.sent.begin(), ports[0]->line.sent.end());
  std::erase(sent, '!');  // the inner write goes out when the paced send lets the ring go
  EXPECT_EQ(sent, command);
}

TEST_F(LinkTest, ThePortFallsBackToTheFirstThatWorks) {
  AddPort(1);  // only COM2
  ComLink& l = Link();
  // COM1 has no UART, so selecting port 0 fails and the search in ComOpenLink settles on port 1.
  l.settings.portIndex = 0;
  ASSERT_TRUE(ComStartup(l));
  EXPECT_EQ(ComOpenLink(l, OpenVariant::kStartUp), OpenResult::kOpened);
  EXPECT_EQ(l.settings.portIndex, 1);
  EXPECT_EQ(LinkRecord(1).interruptMode, 1);
  // After the shell the port in use must come back; it does here.
  EXPECT_EQ(ComOpenLink(l, OpenVariant::kAfterShell), OpenResult::kOpened);
  // A mouse on COM2 leaves no port at all.
  ComShutdown(l);
  link.reset();
  ComLink& again = Link();
  // ComStartup disables the reserved port, and as it is the one port with a UART, the search then
  // finds nothing to select.
  again.settings.mouseReservedPort = 1;
  ASSERT_TRUE(ComStartup(again));
  EXPECT_EQ(LinkRecord(1).present, 0);
  EXPECT_EQ(ComOpenLink(again, OpenVariant::kStartUp), OpenResult::kNoPort);
  EXPECT_FALSE(again.portOpen);
}

TEST_F(LinkTest, NoUartAnywhereMeansNoPort) {
  ComLink& l = Link();
  ASSERT_TRUE(ComStartup(l));  // the driver is there even without ports
  EXPECT_EQ(ComOpenLink(l, OpenVariant::kStartUp), OpenResult::kNoPort);
}

TEST_F(LinkTest, ABadLineFormatChangesNothing) {
  AddPort(0);
  ComLink& l = Link();
  ASSERT_TRUE(ComStartup(l));
  ComOpenLink(l, OpenVariant::kStartUp);
  const uint8_t lcr = LinkRecord(0).lcr, baud = LinkRecord(0).baudCode;
  struct Case {
    char data, stop, parity;
    uint32_t baud;
  };
  // Each row has one fault: a parity letter outside N, I, P, T and R, a speed missing from the
  // table, or data or stop bits out of range.
  const Case bad[] = {{'7', '1', 'e', 9600}, {'7', '1', 'x', 9600}, {'7', '1', 'P', 2000},
                      {'4', '1', 'N', 9600}, {'9', '1', 'N', 9600}, {'8', '3', 'N', 9600},
                      {'8', '1', 'N', 0}};
  for (const Case& c : bad) {
    EXPECT_EQ(ComSetLineParams(l, c.data, c.stop, c.parity, c.baud), 1) << c.parity << c.baud;
  }
  EXPECT_EQ(LinkRecord(0).lcr, lcr);
  EXPECT_EQ(LinkRecord(0).baudCode, baud);
  uint16_t rx = 0, tx = 0;
  EXPECT_EQ(ComSetLineParams(l, '8', '2', 'r', 115200, &rx, &tx), 0);
  // '8' gives 3, the second stop bit 4 and 'r' 0x38, together 0x3F; 115200 is the last of the
  // thirteen speeds, hence code 12.
  EXPECT_EQ(LinkRecord(0).lcr, 0x03 | 0x04 | 0x38);
  EXPECT_EQ(LinkRecord(0).baudCode, 12);
  EXPECT_EQ(rx, 4096);
  EXPECT_EQ(tx, 1024);
  EXPECT_EQ(ComSetLineParams(l, '5', '1', 'i', 110), 0);
  EXPECT_EQ(LinkRecord(0).lcr, 0x08);
}

TEST_F(LinkTest, ThePortsPreviousSettingsAreRecordedAndPutBack) {
  AddPort(0);
  ComLink& l = Link();
  l.settings.modemControl = 1;
  ASSERT_TRUE(ComStartup(l));
  ComOpenLink(l, OpenVariant::kStartUp);
  // What COM1 had before the emulator's settings: the driver's defaults.
  EXPECT_EQ(l.saved.timerPaced, 0);
  EXPECT_EQ(l.saved.lineWord, 0x0703);
  EXPECT_EQ(l.saved.errorMode, 0);
  EXPECT_EQ(l.saved.rxTimeout, 20);
  EXPECT_EQ(l.saved.lowWater, 100);
  EXPECT_EQ(l.saved.ctsRtsLetter, 0);
  EXPECT_EQ(l.saved.xonChar, 0x11);
  // Applying a configuration first puts the recorded values back on the port, then records
  // them again before its own settings.
  l.saved.rxTimeout = 9;
  // The edited record plays a port with other previous values; WriteBack has to split 102 into
  // mode 2 and a separate call for the break character.
  l.saved.errorMode = 102;  // replace, with break insertion
  l.saved.breakChar = 0x1B;
  l.saved.dsrDtrLetter = 'L';
  l.saved.lineWord = 0x051A;
  ComOpenLink(l, OpenVariant::kConfiguration, /*connected=*/true);
  // These values have been through the driver: they were written to the port and read back, so
  // equality covers both directions.
  EXPECT_EQ(l.saved.rxTimeout, 9);
  EXPECT_EQ(l.saved.errorMode, 102);
  EXPECT_EQ(l.saved.breakChar, 0x1B);
  EXPECT_EQ(l.saved.dsrDtrLetter, 'L');
  EXPECT_EQ(l.saved.lineWord, 0x051A);
  const PortRecord& p = LinkRecord(0);
  // The port itself now runs on the emulator's settings: time-outs of 2, and baud code 4 for the
  // Minitel's 1200.
  EXPECT_EQ(p.rxTimeout, 2);
  EXPECT_EQ(p.errorCharMode, 1);
  EXPECT_EQ(p.needDsr, 0);
  EXPECT_EQ(p.baudCode, 4);
}

TEST_F(LinkTest, ShutdownRemovesTheDriverAndRestoresTheUart) {
  AddPort(0);
  // Taken before the driver is installed; INT 14h is the serial service and 1Ch the timer tick,
  // and both must be given back.
  const pc::FarPtr serialInt = m.GetVector(0x14), tick = m.GetVector(0x1C);
  ComLink& l = Link();
  ASSERT_TRUE(ComStartup(l));
  ComOpenLink(l, OpenVariant::kStartUp);
  EXPECT_TRUE(ports[0]->line.outputs.dtr);
  ComShutdown(l);
  EXPECT_FALSE(l.driverPresent);
  EXPECT_EQ(m.GetVector(0x14), serialInt);
  EXPECT_EQ(m.GetVector(0x1C), tick);
  // The UART is back as it was before the driver: reset state, outputs down.
  EXPECT_EQ(m.In(0x3FB), 0x00);
  // 3FCh is COM1's modem control register, which drives DTR, so 0 here agrees with the lowered
  // output checked next.
  EXPECT_EQ(m.In(0x3FC), 0x00);
  EXPECT_FALSE(ports[0]->line.outputs.dtr);
  // Every wrapper is inert again.
  EXPECT_FALSE(ComBytesWaiting(l));
}

TEST_F(LinkTest, TheProgramCallbackComesBackWhenTheLinkIsReopened) {
  AddPort(0);
  ComLink& l = Link();
  int calls = 0;
  const pc::FarPtr callback = m.InstallRoutine([&](pc::Regs&) { ++calls; });
  ASSERT_TRUE(ComStartup(l));
  // Set before any opening, so the start-up opening below first clears it and then installs it
  // again from programCallback.
  SetCallback(l, callback);
  ComOpenLink(l, OpenVariant::kStartUp);
  EXPECT_EQ(LinkRecord(0).callback, callback);
  ClearCallback(l);  // going to the shell
  EXPECT_EQ(LinkRecord(0).callbackSet, 0);
  // programCallback outlives ClearCallback, which is what lets the reopening restore the routine.
  ComOpenLink(l, OpenVariant::kAfterShell);
  EXPECT_EQ(LinkRecord(0).callbackSet, 1);
  ports[0]->line.Send("x");
  RunMs(50);
  EXPECT_GE(calls, 1);
}

}  // namespace
}  // namespace serial
