/*
 * Tests a serial port whose far end is a file, as seen by the program on the UART. The fixture
 * writes a temporary file, a machine takes it as the far end of its first port, and the probe
 * reads it back through the registers. DTR controls everything: the bytes start one second after
 * it first rises, come at line speed, and are not sent again. A missing file must leave a port
 * that works but says nothing.
 */
#include "platform/host/serial_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

using testing::PortProbe;

class FileLineTest : public ::testing::Test {
 protected:
  FileLineTest() {
    const int fd = mkstemp(path_);
    content_ = std::string(5000, 'v') + "\x0C\x1B\x41" + "FIN";  // past one read's chunk
    write(fd, content_.data(), content_.size());
    close(fd);
  }
  ~FileLineTest() override { std::remove(path_); }

  char path_[32] = "/tmp/comfileXXXXXX";
  std::string content_;
};

TEST_F(FileLineTest, BytesComeOneSecondAfterDtrAtLineSpeed) {
  Machine m(testing::PortSettings(std::string("file:") + path_));
  PortProbe port(m);
  port.Program(12, 0x03);  // 9600 bd
  m.Out(0x3F8 + 2, 0x07);  // FIFOs on: characters come back to back whatever the reads
  EXPECT_EQ(port.Msr() & 0xB0, 0x30) << "CTS and DSR, no DCD";

  port.SetMcr(0x10);  // a loop-back test does not start the file
  port.Advance(2 * kNsPerSecond);
  port.SetMcr(0x00);
  EXPECT_EQ(port.ReadFor(kNsPerSecond), "");

  port.SetMcr(0x01);
  const Nanos raised = m.Now();
  EXPECT_EQ(port.ReadFor(kNsPerSecond - 1'000'000), "");
  // The 5006 characters of ten bits take about 5.2 s at 9600 bd, well inside the limit.
  const std::string got = port.ReadUntil("FIN", 10 * kNsPerSecond);
  EXPECT_EQ(got, content_);
  const Nanos charTime = m.serialPorts().uart(0)->CharacterTimeNs();
  EXPECT_GE(m.Now() - raised, kNsPerSecond + Nanos(content_.size()) * charTime);
  EXPECT_LE(m.Now() - raised, kNsPerSecond + Nanos(content_.size() + 2) * charTime);

  port.SetMcr(0x00);
  port.SetMcr(0x01);  // only the first DTR counts: silence for good
  EXPECT_EQ(port.ReadFor(3 * kNsPerSecond), "");
}

TEST(FileLine, MissingFileIsASilentPort) {
  Machine m(testing::PortSettings("file:/nonexistent/dir/file"));
  ASSERT_NE(m.serialPorts().uart(0), nullptr);
  PortProbe port(m);
  port.SetMcr(0x01);
  EXPECT_EQ(port.ReadFor(2 * kNsPerSecond), "");
}

}  // namespace
}  // namespace pc::host
