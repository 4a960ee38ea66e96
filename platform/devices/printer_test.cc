#include "platform/devices/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/host/printer_sink.h"
#include "platform/machine.h"
#include "tests/support/files.h"

namespace pc {
namespace {

std::string TempPath(const char* name) {
  return testing::TempDir() + "/printer_test_" + std::to_string(getpid()) + "_" + name;
}

using suite_test::ReadFile;

Settings WithPrinters(int ports, std::string lpt1, std::string lpt2 = "none") {
  Settings s = Settings::ForTest();
  s.machine.parallelPorts = uint8_t(ports);
  s.lpt[0] = std::move(lpt1);
  s.lpt[1] = std::move(lpt2);
  return s;
}

TEST(PrinterTest, LptTableFollowsTheProfile) {
  {
    Machine m(WithPrinters(1, "none"));
    EXPECT_EQ(m.memory().PeekW(bda::kSegment, bda::kLptBase), 0x378);
    EXPECT_EQ(m.memory().PeekW(bda::kSegment, bda::kLptBase + 2), 0);
    EXPECT_EQ(bios::PrinterStatus(m, 1), 0x01) << "no second port: time-out";
    EXPECT_EQ(bios::PrintByte(m, 1, 'x'), 0x01);
  }
  {
    Machine m(WithPrinters(3, "none"));
    EXPECT_EQ(m.memory().PeekW(bda::kSegment, bda::kLptBase + 2), 0x278);
    EXPECT_EQ(m.memory().PeekW(bda::kSegment, bda::kLptBase + 4), 0x3BC);
    EXPECT_EQ(bios::PrinterStatus(m, 3), 0x01);
  }
}

TEST(PrinterTest, NoPrinterAttachedIsNotReady) {
  Machine m(WithPrinters(1, "none"));
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x30);
  EXPECT_EQ(bios::PrinterInit(m, 0), 0x30);
  EXPECT_EQ(bios::PrintByte(m, 0, 'A'), 0x31);
  EXPECT_EQ(m.In(0x379), 0x7F) << "the status register with nothing on the lines";
}

TEST(PrinterTest, FileBackendAppendsEveryByte) {
  const std::string path = TempPath("file.prn");
  { std::ofstream(path, std::ios::binary) << "before|"; }
  {
    Machine m(WithPrinters(1, "file:" + path));
    EXPECT_EQ(bios::PrinterStatus(m, 0), 0x90);
    for (const char c : std::string("Page\r\n\x0C"))
      EXPECT_EQ(bios::PrintByte(m, 0, uint8_t(c)), 0x90);
    // A program driving the port itself: data, then a strobe pulse.
    m.Out(0x378, 0x82);
    m.Out(0x37A, 0x0D);
    m.Out(0x37A, 0x0C);
    EXPECT_EQ(m.In(0x379) & 0x80, 0x80) << "not busy";
  }
  EXPECT_EQ(ReadFile(path), "before|Page\r\n\x0C\x82");
  std::remove(path.c_str());
}

TEST(PrinterTest, FileBackendHasEveryByteOnceTheProgramDoesSomethingElse) {
  const std::string path = TempPath("check.prn");
  std::remove(path.c_str());
  Machine m(WithPrinters(1, "file:" + path));
  const std::string page(10000, 'x');
  for (const char c : page) bios::PrintByte(m, 0, uint8_t(c));
  EXPECT_EQ(bios::PrintByte(m, 0, 'y'), 0x90);
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x90);
  EXPECT_EQ(ReadFile(path), page + "y") << "while the machine still runs";
  bios::PrintByte(m, 0, 'z');
  m.Delay(100);
  EXPECT_EQ(ReadFile(path), page + "yz") << "a moment after the last byte";
  bios::PrintByte(m, 0, '1');
  bios::GetVideoMode(m);
  EXPECT_EQ(ReadFile(path), page + "yz1") << "once the program does something else";
  m.Out(0x378, '2');
  m.Out(0x37A, 0x0D);
  m.Out(0x37A, 0x0C);
  bios::KeyAvailable(m);
  EXPECT_EQ(ReadFile(path), page + "yz12") << "a byte strobed by the program itself too";
  std::remove(path.c_str());
}

TEST(PrinterTest, UnwritableFileIsAnIoError) {
  Machine m(WithPrinters(1, "file:/nonexistent-directory/x.prn"));
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x08);
  EXPECT_EQ(bios::PrintByte(m, 0, 'A'), 0x09);
}

TEST(PrinterTest, PipeBackendFeedsAProgramStartedWithoutAShell) {
  const std::string path = TempPath("pipe.prn");
  {
    // tee's own output goes nowhere; its file shows what reached its standard input. The words
    // are split on blanks, so the ';' is an argument (a file name), not a shell's separator.
    Machine m(WithPrinters(1, "pipe:tee  " + path + " " + path + ";x"));
    EXPECT_EQ(bios::PrinterStatus(m, 0), 0x90);
    for (const char c : std::string("LIGNE 1\r\n"))
      EXPECT_EQ(bios::PrintByte(m, 0, uint8_t(c)), 0x90);
  }
  EXPECT_EQ(ReadFile(path), "LIGNE 1\r\n");
  EXPECT_EQ(ReadFile(path + ";x"), "LIGNE 1\r\n");
  std::remove(path.c_str());
  std::remove((path + ";x").c_str());
}

TEST(PrinterTest, PipeToAClosedReaderIsAnIoErrorNotASignal) {
  Machine m(WithPrinters(1, "pipe:true"));
  // "true" ends without reading: once it has, the pipe reads as an I/O error.
  uint8_t status = 0;
  for (int i = 0; i < 400 && !(status & 0x08); ++i) {
    status = bios::PrintByte(m, 0, 'x');
    usleep(5000);
  }
  EXPECT_EQ(status, 0x09);
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x08);
  EXPECT_EQ(bios::PrintByte(m, 0, 'y'), 0x09) << "and stays so";
}

// A printing program lives in real time: the virtual clock keeps to the host's while its pipe is
// open, and its end is seen while the machine idles, before anything is written to it; from then
// on virtual time runs free again.
TEST(PrinterTest, PipeHoldsTheVirtualClockUntilItsProgramEnds) {
  Machine m(WithPrinters(1, "pipe:sleep 0.3"));
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x90) << "started, not reading";
  const Nanos hostBefore = m.HostNow();
  m.Delay(2000);
  const Nanos hostNs = m.HostNow() - hostBefore;
  EXPECT_GE(hostNs, 250 * kNsPerMs) << "held while the program runs";
  EXPECT_LT(hostNs, 1500 * kNsPerMs) << "free once it has ended";
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x08);
}

TEST(PrinterTest, MissingProgramIsAnIoError) {
  Machine m(WithPrinters(1, "pipe:/nonexistent/printer-program --flag"));
  EXPECT_EQ(bios::PrinterStatus(m, 0), 0x08);
  Machine empty(WithPrinters(1, "pipe:   "));
  EXPECT_EQ(bios::PrintByte(empty, 0, 'x'), 0x09);
}

// The far ends that stay in one state: what the status call and a print call return, how long
// the print call takes, and that the port registers read the same lines.
TEST(PrinterTest, StuckPrintersReportTheirState) {
  struct Case {
    const char* setting;
    uint8_t status;
    uint8_t afterPrint;
    Nanos printNs;
    uint8_t statusRegister;
  };
  const Case cases[] = {
      {"paperout", 0xB0, 0xB0, 0, 0xFF},  // selected, no paper
      {"ioerror", 0x98, 0x98, 0, 0xD7},   // selected, in error
      {"busy", 0x10, 0x11, Nanos{Printer::kTimeoutSeconds} * kNsPerSecond, 0x5F},  // waits it out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Machine m(WithPrinters(1, c.setting));
    EXPECT_EQ(bios::PrinterStatus(m, 0), c.status);
    const Nanos before = m.Now();
    EXPECT_EQ(bios::PrintByte(m, 0, 'A'), c.afterPrint);
    EXPECT_NEAR(double(m.Now() - before), double(c.printNs), double(kNsPerMs));
    EXPECT_EQ(bios::PrintByte(m, 0, 'B'), c.afterPrint) << "and stays so";
    EXPECT_EQ(m.In(0x379), c.statusRegister);
  }
}

TEST(PrinterSinkTest, SettingsOfTheFarEnds) {
  for (const char* good : {"none", "paperout", "ioerror", "busy", "file:x", "pipe: lpr -P x"}) {
    EXPECT_TRUE(host::ValidPrinterSetting(good)) << good;
  }
  for (const char* bad : {"", "file:", "pipe:", "pipe: \t ", "Busy", "paperout ", "lpr", "tcp:x"}) {
    EXPECT_FALSE(host::ValidPrinterSetting(bad)) << bad;
  }
}

TEST(PrinterSinkTest, CommandsSplitOnBlanks) {
  EXPECT_EQ(host::SplitCommand("  lpr -P  laser\tfile "),
            (std::vector<std::string>{"lpr", "-P", "laser", "file"}));
  EXPECT_TRUE(host::SplitCommand(" \t ").empty());
  EXPECT_EQ(host::MakePrinterSink("none"), nullptr);
}

}  // namespace
}  // namespace pc
