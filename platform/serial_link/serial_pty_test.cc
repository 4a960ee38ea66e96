/*
 * Exchanges bytes between a program on the UART and a descriptor opened on the slave of a
 * pseudo-terminal. The port writes the slave's path to a file; the test opens that path, checks
 * the modem lines, then sends data each way. The terminal layer must add and change nothing.
 */
#include "platform/host/serial_pty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

using testing::PortProbe;

// Reads what the slave side has within a short real-time wait.
std::string ReadSlave(int fd, size_t want) {
  std::string got;
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    // The two seconds apply to each wait, not to the whole read. On a timeout the caller gets what
    // has come so far, so its comparison shows what is lacking.
    if (poll(&p, 1, 2000) <= 0) break;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, size_t(n));
  }
  return got;
}

TEST(PtyLine, RoundTripThroughTheSlave) {
  char pathFile[] = "/tmp/ptypathXXXXXX";
  const int tmp = mkstemp(pathFile);
  ASSERT_GE(tmp, 0);
  close(tmp);
  Settings s = testing::PortSettings("pty");
  s.com[0].ptyPath = pathFile;
  Machine m(s);
  auto* line = dynamic_cast<PtyLine*>(m.serialPorts().farEnd(0));
  ASSERT_NE(line, nullptr);
  ASSERT_FALSE(line->slavePath().empty());
  EXPECT_TRUE(line->LivesInRealTime());

  std::ifstream in(pathFile);
  std::string written;
  std::getline(in, written);
  EXPECT_EQ(written, line->slavePath());
  std::remove(pathFile);

  const int slave = open(written.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  PortProbe port(m);
  port.Program(12, 0x03);  // 9600 bd, 8 data bits
  EXPECT_EQ(port.Msr() & 0xB0, 0xB0) << "CTS, DSR and DCD high";

  // Bytes pass unchanged both ways: no echo, no CR/LF translation.
  const std::string toProgram = "ligne\r\n\x13\x41\xFF";
  ASSERT_EQ(write(slave, toProgram.data(), toProgram.size()), ssize_t(toProgram.size()));
  EXPECT_EQ(port.ReadUntil("\xFF", 5 * kNsPerSecond), toProgram);

  const Nanos before = m.Now();
  port.Write("r\xE9ponse\n");
  // Write returns only once the transmitter is empty, so the time covers all eight bytes.
  EXPECT_GE(m.Now() - before, 8 * m.serialPorts().uart(0)->CharacterTimeNs()) << "line speed";
  EXPECT_EQ(ReadSlave(slave, 8), "r\xE9ponse\n");
  EXPECT_EQ(port.ReadFor(50 * kNsPerMs), "") << "nothing echoed back";
  close(slave);
}

}  // namespace
}  // namespace pc::host
