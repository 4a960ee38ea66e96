// PC_COMn_TRACE: what the port does, line by line with its clock time, as a test or a user reads
// it afterwards.
#include "platform/host/serial_trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/serial_link/serial_test_support.h"
#include "tests/support/temp_dir.h"

namespace pc::host {
namespace {

using testing::PortProbe;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SerialTrace, BytesAndLinesOfAHayesCall) {
  suite_test::TempDir dir;
  Settings s = testing::PortSettings("sim:hayes", "3614=sim");
  s.com[0].tracePath = dir / "trace";
  {
    Machine m(s);
    PortProbe port(m);
    port.Program(12, 0x1A);
    while (m.Now() < 100 * kNsPerMs) m.IdleUntil(100 * kNsPerMs);
    port.SetMcr(0x0B);  // DTR, RTS, OUT2
    port.Write("ATE0\r");
    ASSERT_EQ(port.ReadFor(kNsPerSecond), "ATE0\r\r\nOK\r\n");
    port.SetMcr(0x1B);  // loop-back: nothing reaches the far end, the outputs read low
    port.Write("Z");
    EXPECT_EQ(port.ReadFor(100 * kNsPerMs), "Z");
    port.SetMcr(0x0B);
  }
  const std::string trace = FileText(dir / "trace");
  // Each echoed byte comes back one character time after it went (9600 bd, 10 bits); then the
  // modem's CR LF OK CR LF. Loop-back shows as the outputs dropping, with no byte of its own.
  EXPECT_EQ(trace,
            "0 CTS 1\n0 DSR 1\n"
            "100 DTR 1\n100 RTS 1\n"
            "101 > 41\n101 < 41\n102 > 54\n103 > 45\n104 > 30\n105 > 0D\n"
            "105 < 54\n106 < 45\n107 < 30\n108 < 0D\n"
            "109 < 0D\n110 < 0A\n111 < 4F\n112 < 4B\n113 < 0D\n114 < 0A\n"
            "1105 DTR 0\n1105 RTS 0\n"
            "1206 DTR 1\n1206 RTS 1\n");
}

TEST(SerialTrace, CarrierAndRingOfAnAnsweredCall) {
  suite_test::TempDir dir;
  Settings s = testing::PortSettings("sim:hayes");
  s.ring = "2=sim";
  s.com[0].tracePath = dir / "trace";
  {
    Machine m(s);
    PortProbe port(m);
    port.Program(12, 0x1A);
    port.SetMcr(0x0B);
    port.ReadUntil("RING\r\n", 5 * kNsPerSecond);
    port.Write("ATA\r");
    port.ReadUntil("CONNECT 9600\r\n", 10 * kNsPerSecond);
    port.ReadFor(kNsPerSecond);
  }
  const std::string trace = FileText(dir / "trace");
  EXPECT_NE(trace.find("2000 RI 1\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("4000 RI 0\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" DCD 1\n"), std::string::npos) << trace;
  EXPECT_LT(trace.find(" RI 0\n"), trace.find(" DCD 1\n"));
}

}  // namespace
}  // namespace pc::host
