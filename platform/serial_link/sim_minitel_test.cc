/*
 * Checks a simulated Minitel on a machine's first serial port, first with the built-in
 * demonstration service and then with a TCP server on the loopback. The tests write control
 * sequences and keys through a port probe and compare the status reports and pages that come back.
 * Connecting takes simulated time, so a test must let the machine run before it looks for a
 * report.
 */
#include "platform/host/sim_minitel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/demo/session.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

// The demonstration service's first page, and the Sommaire that Suite brings from it.
std::string TitlePage() {
  return demo::Session().Start();
}
std::string SommairePage() {
  demo::Session s;
  s.Start();
  return s.Feed("\x13\x48");
}

using testing::Listener;
using testing::PortProbe;

const std::string kConnect = "\x1B\x39\x68";
const std::string kDisconnect = "\x1B\x39\x67";
const std::string kReset = "\x1B\x39\x7F";
const std::string kConnectionKey = "\x13\x49";
// What the Minitel reports when a connection starts and when it ends, and when it fails.
const std::string kConnectionChange = "\x13\x59\x13\x53";
const std::string kRefused = "\x13\x59\x13\x59";

class MinitelSimTest : public ::testing::Test {
 protected:
  MinitelSimTest() : m(testing::PortSettings("sim:minitel")), port(m) {
    port.Program();  // 1200 bd 7E1, as the emulator opens a Minitel link
    port.SetMcr(0x0B);
  }
  MinitelSim& sim() { return *dynamic_cast<MinitelSim*>(m.serialPorts().farEnd(0)); }

  Machine m;
  PortProbe port;
};

TEST_F(MinitelSimTest, ConnectsAndDisconnectsWithTheStatusSequences) {
  EXPECT_EQ(port.Msr() & 0xF0, 0x30) << "CTS and DSR, as on a Minitel cable";
  port.Write("typed while idle");
  port.Write(kConnect);
  // Stops 100 ms short of the connection delay to show that nothing is reported early, and that
  // the text typed while idle is not echoed.
  EXPECT_EQ(port.ReadFor(MinitelSim::kConnectDelayNs - 100 * kNsPerMs), "");
  EXPECT_EQ(port.ReadFor(20 * kNsPerSecond), kConnectionChange + TitlePage());
  EXPECT_EQ(sim().state(), MinitelSim::State::kConnected);

  port.Write("\x13\x48");  // Suite reaches the service
  EXPECT_EQ(port.ReadFor(20 * kNsPerSecond), SommairePage());

  // The Minitel acts on this key itself: the connection ends with the status report alone, without
  // a goodbye page from the service.
  port.Write(kConnectionKey);
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), kConnectionChange);
  EXPECT_EQ(sim().state(), MinitelSim::State::kIdle);

  port.Write(kConnectionKey);  // the same key connects again
  EXPECT_EQ(port.ReadUntil(kConnectionChange, 5 * kNsPerSecond), kConnectionChange);
  // Reads the page away so that the next check sees only the report of the end.
  port.ReadFor(20 * kNsPerSecond);
  port.Write(kDisconnect);
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), kConnectionChange);
}

TEST_F(MinitelSimTest, DisconnectCutsThePageShort) {
  port.Write(kConnect);
  const std::string start = port.ReadUntil("\x0C", 10 * kNsPerSecond);
  EXPECT_EQ(start, kConnectionChange + "\x0C");
  port.Write(kDisconnect);
  const std::string rest = port.ReadFor(20 * kNsPerSecond);
  // Without this check a shorter text would make the subtraction below wrap around.
  ASSERT_GE(rest.size(), kConnectionChange.size());
  EXPECT_EQ(rest.substr(rest.size() - kConnectionChange.size()), kConnectionChange);
  // The report takes four bytes, so at most seven characters of the page may still come through.
  EXPECT_LT(rest.size(), 12u) << "only what was already on its way";
  port.Write(kDisconnect);
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), "") << "nothing to end";
}

TEST_F(MinitelSimTest, ResetKeepsTheConnection) {
  port.Write(kConnect);
  port.ReadFor(20 * kNsPerSecond);
  port.Write(kReset);
  port.Write("\x1B\x3A\x69\x43");  // a PRO2 for the terminal: goes no further
  EXPECT_EQ(sim().state(), MinitelSim::State::kConnected);
  port.Write("\x13\x48");
  EXPECT_EQ(port.ReadFor(20 * kNsPerSecond), SommairePage());
}

TEST_F(MinitelSimTest, ConnectionKeyWhileConnectingCancels) {
  port.Write(kConnect);
  // One second has to fall within the connection delay for the key to cancel; no report follows,
  // not even that of a failure.
  port.Advance(kNsPerSecond);
  port.Write(kConnectionKey);
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), "");
  EXPECT_EQ(sim().state(), MinitelSim::State::kIdle);
}

TEST(MinitelSimTcp, ReachesAServerAndReportsItsEnd) {
  Listener server;
  Machine m(testing::PortSettings("sim:minitel:tcp:" + server.Address()));
  PortProbe port(m);
  port.Program();
  port.Write(kConnect);
  // The machine has to run for the connection to be made, so the server is polled from inside the
  // run.
  ASSERT_TRUE(port.RunUntil([&] { return server.Accept(); }, 5 * kNsPerSecond));
  EXPECT_EQ(port.ReadUntil(kConnectionChange, 5 * kNsPerSecond), kConnectionChange);

  // The literal is split because a hex escape takes in every hex digit after it, and the B and e
  // of Bienvenue are hex digits.
  server.Send(
      "\x0C"
      "Bienvenue");
  EXPECT_EQ(port.ReadUntil("nue", 5 * kNsPerSecond),
            "\x0C"
            "Bienvenue");
  port.Write("3615" + kReset + "\x13\x41");
  // Nine bytes were written; the three of the reset sequence are held back.
  EXPECT_EQ(server.Receive(6), "3615\x13\x41") << "the keys, not the terminal's own sequences";

  server.Send("Au revoir");
  server.ClosePeer();
  EXPECT_EQ(port.ReadUntil(kConnectionChange, 5 * kNsPerSecond), "Au revoir" + kConnectionChange);
}

TEST(MinitelSimTcp, ServerThatDoesNotAnswerRefusesTheConnection) {
  uint16_t closedPort = 0;
  {
    // The listener lives only for this block, which leaves a port number where nobody listens.
    Listener gone;
    closedPort = gone.port();
  }
  Machine m(testing::PortSettings("sim:minitel:tcp:127.0.0.1:" + std::to_string(closedPort)));
  PortProbe port(m);
  port.Program();
  port.Write(kConnect);
  EXPECT_EQ(port.ReadUntil(kRefused, 5 * kNsPerSecond), kRefused);
}

}  // namespace
}  // namespace pc::host
