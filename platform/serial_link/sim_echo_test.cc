/*
 * Runs a machine with the echo device on its first serial port and checks that written bytes come
 * back unchanged, with nothing added, at the pace of the line.
 */
#include "platform/host/sim_echo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

using testing::PortProbe;

TEST(EchoDevice, SendsBackWhatItReceivesAndNothingElse) {
  Machine m(testing::PortSettings("sim:echo"));
  PortProbe port(m);
  port.Program(96, 0x03);  // 1200 bd, 8 data bits
  port.SetMcr(0x0B);
  EXPECT_EQ(port.ReadFor(200 * kNsPerMs), "") << "nothing unasked";
  const uint8_t msr = port.Msr();
  EXPECT_EQ(msr & 0xB0, 0x30) << "CTS and DSR high, no carrier";

  port.Write("AT\r");
  EXPECT_EQ(port.ReadFor(100 * kNsPerMs), "AT\r");
  EXPECT_EQ(port.ReadFor(200 * kNsPerMs), "") << "no answer after the echo";
}

TEST(EchoDevice, EchoesAtTheLinesSpeed) {
  // The characters come back one character time apart, however late the program reads them.
  Machine m(testing::PortSettings("sim:echo"));
  PortProbe port(m);
  port.Program(96, 0x03);
  const std::string text = "ABCDEFGHIJKL";
  port.Write(text);
  const Nanos sent = m.Now();
  std::string got;
  Nanos first = 0;
  Nanos last = sent;
  // Polls the line status register directly, since the test needs the moment of the first and the
  // last character. The 500 ms limit ends the loop if a character is lost.
  while (got.size() < text.size() && m.Now() < sent + 500 * kNsPerMs) {
    if (m.In(0x3F8 + 5) & 0x01) {
      got += char(m.In(0x3F8));
      if (got.size() == 1) first = m.Now();
      last = m.Now();
    } else {
      m.Idle();
    }
  }
  EXPECT_EQ(got, text);
  const Nanos charTime = m.serialPorts().uart(0)->CharacterTimeNs();
  // Twelve characters have 11 gaps between them, so 11 character times is the least possible; the
  // upper bound of 13 leaves room for polling.
  EXPECT_GE(last - first, Nanos(text.size() - 1) * charTime);
  EXPECT_LE(last - first, Nanos(text.size() + 1) * charTime);
}

}  // namespace
}  // namespace pc::host
