#include "platform/host/serial_tcp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host/notice.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

using testing::Listener;
using testing::PortProbe;

// A port on the loopback that nobody listens on: connecting there is refused.
class RefusedPort {
 public:
  // Bound, so that no one else takes the port meanwhile, but never listening.
  RefusedPort() {
    uint16_t port = 0;
    fd_ = suite_test::BindLoopback(&port);
    address_ = "127.0.0.1:" + std::to_string(port);
  }
  ~RefusedPort() { close(fd_); }
  const std::string& Address() const { return address_; }

 private:
  int fd_ = -1;
  std::string address_;
};

TEST(TcpLine, AFailedFarEndDropsTheLinesAndSaysWhy) {
  RefusedPort refused;
  Listener server;
  struct Case {
    const char* name;
    std::string farEnd;
    bool connects;                     // reaches the server, which then resets the connection
    std::vector<std::string> reasons;  // one of them, after "COM1: <far end>: "
  };
  const Case cases[] = {
      {"refused", "tcp:" + refused.Address(), false, {"connexion refusée"}},
      // Looked up by the resolver child; without a name server the answer is that it cannot be
      // asked, which is a reason too.
      {"unknown host",
       "tcp:nulle-part.invalid:23",
       false,
       {"hôte inconnu \"nulle-part.invalid\"",
        "serveur de noms injoignable pour \"nulle-part.invalid\""}},
      {"reset", "tcp:" + server.Address(), true, {"connexion coupée par le correspondant"}},
  };
  for (const Case& c : cases) {
    Machine m(testing::PortSettings(c.farEnd));
    PortProbe port(m);
    port.Program(12, 0x03);
    port.SetMcr(0x0B);
    const auto* line = dynamic_cast<const TcpLine*>(m.serialPorts().farEnd(0));
    ASSERT_NE(line, nullptr) << c.name;
    if (c.connects) {
      ASSERT_TRUE(port.RunUntil([&] { return server.Accept(); }, 5 * kNsPerSecond)) << c.name;
      ASSERT_TRUE(port.RunUntil([&] { return port.Dcd(); }, 5 * kNsPerSecond)) << c.name;
      server.ResetPeer();
      ASSERT_TRUE(port.RunUntil([&] { return !port.Dcd(); }, 5 * kNsPerSecond)) << c.name;
    } else {
      ASSERT_TRUE(port.RunUntil([&] { return line->stream().state() == TcpStream::State::kEnded; },
                                10 * kNsPerSecond))
          << c.name;
      port.Advance(10 * kNsPerMs);
      EXPECT_FALSE(port.Dcd()) << c.name;
    }
    EXPECT_EQ(port.Msr() & 0xB0, 0x30) << c.name << ": CTS and DSR stay, the carrier is down";
    const std::string prefix = "COM1: " + c.farEnd + ": ";
    bool known = false;
    for (const std::string& reason : c.reasons) {
      known = known || CurrentNotice() == prefix + reason;
    }
    EXPECT_TRUE(known) << c.name << ": " << CurrentNotice();
    EXPECT_EQ(line->stream().failure(),
              CurrentNotice().substr(std::min(prefix.size(), CurrentNotice().size())))
        << c.name;
  }
}

TEST(TcpLine, ConnectsOnDtrAndHangsUpWhenItDrops) {
  Listener server;
  Machine m(testing::PortSettings("tcp:" + server.Address()));
  PortProbe port(m);
  port.Program(12, 0x03);
  EXPECT_EQ(port.Msr() & 0xB0, 0x30) << "CTS and DSR, no carrier before DTR";
  port.Advance(50 * kNsPerMs);
  EXPECT_FALSE(server.Accept()) << "nothing before DTR";

  port.SetMcr(0x0B);
  ASSERT_TRUE(port.RunUntil([&] { return server.Accept(); }, 5 * kNsPerSecond));
  ASSERT_TRUE(port.RunUntil([&] { return port.Dcd(); }, 5 * kNsPerSecond));

  server.Send("Bonjour\x13\x53");
  EXPECT_EQ(port.ReadUntil("\x53", 5 * kNsPerSecond), "Bonjour\x13\x53");
  port.Write("3615\r");
  EXPECT_EQ(server.Receive(5), "3615\r");

  // A loop-back test drops DTR only for a moment: the connection stays.
  port.SetMcr(0x10);
  port.Advance(20 * kNsPerMs);
  port.SetMcr(0x0B);
  port.Advance(200 * kNsPerMs);
  EXPECT_TRUE(port.Dcd());

  port.SetMcr(0x00);
  ASSERT_TRUE(port.RunUntil([&] { return !port.Dcd(); }, 5 * kNsPerSecond));
  EXPECT_EQ(server.Receive(1), "<EOF>");
}

TEST(TcpLine, PeerClosingDropsTheCarrierAfterItsLastBytes) {
  Listener server;
  Machine m(testing::PortSettings("tcp:" + server.Address()));
  PortProbe port(m);
  port.Program(96, 0x1A);  // 1200 bd: the bytes take a while to come in
  port.SetMcr(0x0B);
  ASSERT_TRUE(port.RunUntil([&] { return server.Accept(); }, 5 * kNsPerSecond));
  server.Send("fin de page");
  server.ClosePeer();
  std::string got;
  bool carrierWhileData = true;
  port.RunUntil(
      [&] {
        if (m.In(0x3F8 + 5) & 0x01) {
          got += char(m.In(0x3F8));
          // The carrier goes once the last byte has left the far end, into the UART.
          if (got.size() < 10) carrierWhileData = carrierWhileData && port.Dcd();
        }
        return got.size() == 11;
      },
      5 * kNsPerSecond);
  EXPECT_EQ(got, "fin de page");
  EXPECT_TRUE(carrierWhileData);
  EXPECT_TRUE(port.RunUntil([&] { return !port.Dcd(); }, kNsPerSecond));
}

TEST(TcpLine, RefusedConnectionGivesNoCarrier) {
  uint16_t closedPort = 0;
  {
    Listener gone;
    closedPort = gone.port();
  }
  Machine m(testing::PortSettings("tcp:127.0.0.1:" + std::to_string(closedPort)));
  PortProbe port(m);
  port.SetMcr(0x03);
  port.Advance(300 * kNsPerMs);
  EXPECT_FALSE(port.Dcd());
  port.Write("x");  // dropped, and nothing breaks
  auto* line = dynamic_cast<TcpLine*>(m.serialPorts().farEnd(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->stream().state(), TcpStream::State::kEnded);
  EXPECT_FALSE(line->stream().LivesInRealTime());
}

}  // namespace
}  // namespace pc::host
