#include "platform/host/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/notice.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

using testing::PortProbe;

TEST(ParmrkDecoder, MarksBecomeLineErrors) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<ReceivedChar> chars;
  };
  const Case cases[] = {
      {{'a', 'b'}, {{'a', 0}, {'b', 0}}},
      {{0xFF, 0xFF}, {{0xFF, 0}}},                     // a data FF
      {{0xFF, 0x00, 0x00}, {{0x00, kBreakReceived}}},  // a break
      {{0xFF, 0x00, 'x', 'y'}, {{'x', kParityError}, {'y', 0}}},
      {{0xFF, 0x00, 0xFF}, {{0xFF, kParityError}}},
  };
  for (const Case& c : cases) {
    ParmrkDecoder d;
    std::vector<ReceivedChar> got;
    for (uint8_t b : c.bytes) {
      ReceivedChar out;
      if (d.Feed(b, &out)) got.push_back(out);
    }
    ASSERT_EQ(got.size(), c.chars.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].byte, c.chars[i].byte);
      EXPECT_EQ(got[i].errors, c.chars[i].errors);
    }
  }
}

// A pseudo-terminal stands in for the serial device: its slave is a terminal like a ttyUSB.
class DeviceLineTest : public ::testing::Test {
 protected:
  DeviceLineTest() {
    char name[256] = {};
    openpty(&master_, &slave_, name, nullptr, nullptr);
    path_ = name;
    close(slave_);
  }
  ~DeviceLineTest() override {
    if (master_ >= 0) close(master_);
  }
  std::string ReadMaster(size_t want) {
    std::string got;
    while (got.size() < want) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
    }
    return got;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

TEST_F(DeviceLineTest, CarriesBytesInTheProgrammedFormat) {
  Machine m(testing::PortSettings("device:" + path_));
  auto* line = dynamic_cast<DeviceLine*>(m.serialPorts().farEnd(0));
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->IsOpen());
  EXPECT_TRUE(line->LivesInRealTime());
  PortProbe port(m);
  port.Program(4, 0x03);  // 28 800 bd: no standard constant, set through termios2
  port.SetMcr(0x03);

  // The raw terminal passes bytes unchanged, FF included (doubled by the host, undone here).
  ASSERT_EQ(write(master_, "abc\xFF\r\n", 6), 6);
  EXPECT_EQ(port.ReadUntil("\n", 5 * kNsPerSecond), "abc\xFF\r\n");
  port.Write("ok\xFF\n");
  EXPECT_EQ(ReadMaster(4), "ok\xFF\n");
}

TEST_F(DeviceLineTest, DeviceThatGoesAwayDropsItsInputs) {
  Machine m(testing::PortSettings("device:" + path_ + ",nocts"));
  auto* line = dynamic_cast<DeviceLine*>(m.serialPorts().farEnd(0));
  ASSERT_NE(line, nullptr);
  PortProbe port(m);
  port.Program(12, 0x03);
  EXPECT_TRUE(port.Msr() & 0x10) << "nocts: CTS reads high";
  close(master_);  // the pseudo-terminal's other side vanishes, as an unplugged adapter does
  master_ = -1;
  ASSERT_TRUE(port.RunUntil([&] { return !line->IsOpen(); }, 5 * kNsPerSecond));
  EXPECT_EQ(port.Msr() & 0xF0, 0x00);
  EXPECT_EQ(CurrentNotice(), "COM1: " + path_ +
                                 " a disparu (lignes tombées, pas de porteuse); nouvel essai "
                                 "toutes les 1 s");
  port.Write("still running");
  EXPECT_EQ(port.ReadFor(200 * kNsPerMs), "");
}

TEST(DeviceLine, MissingDeviceIsAPortWithNothingOnIt) {
  Machine m(testing::PortSettings("device:/dev/nonexistent-serial"));
  ASSERT_NE(m.serialPorts().uart(0), nullptr);
  auto* line = dynamic_cast<DeviceLine*>(m.serialPorts().farEnd(0));
  EXPECT_FALSE(line->IsOpen());
  EXPECT_FALSE(line->LivesInRealTime());
  PortProbe port(m);
  port.SetMcr(0x03);
  port.Write("x");
  EXPECT_EQ(port.Msr() & 0xF0, 0x00);
  const std::string notice =
      "COM1: impossible d'ouvrir /dev/nonexistent-serial (répertoire ou fichier absent), nouvel "
      "essai toutes les 1 s";
  EXPECT_EQ(CurrentNotice(), notice);
  ClearNotice();
  port.Advance(3 * kNsPerSecond);  // retries on the way, told once
  EXPECT_EQ(CurrentNotice(), "");
}

}  // namespace
}  // namespace pc::host
