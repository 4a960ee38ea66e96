// What a serial port costs the host. A pty far end on the real clock: characters written on the
// slave reach the program through the UART at line speed, and the CPU used meanwhile shows
// whether the idle blocks between characters. A file far end on the virtual clock: how fast the
// UART model and a polling reader go when time costs nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/host/serial_pty.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

double ClockSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// range(0): divisor (1 = 115 200 bd, 12 = 9600 bd); 2 KiB from the slave to the program.
void BM_PtyToProgramRealClock(benchmark::State& state) {
  Settings s = testing::PortSettings("pty");
  s.clock = ClockKind::kReal;
  Machine m(s);
  auto* line = dynamic_cast<PtyLine*>(m.serialPorts().farEnd(0));
  const int slave = open(line->slavePath().c_str(), O_RDWR | O_NOCTTY);
  testing::PortProbe port(m);
  port.Program(uint16_t(state.range(0)), 0x03);
  m.Out(0x3F8 + 2, 0xC7);  // FIFOs on, as a driver of a 16550A sets them
  const std::string block(2048, 'x');
  double cpu = 0;
  double wall = 0;
  size_t moved = 0;
  for (auto _ : state) {
    const double cpuBefore = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallBefore = ClockSeconds(CLOCK_MONOTONIC);
    if (write(slave, block.data(), block.size()) != ssize_t(block.size())) {
      state.SkipWithError("write on the slave failed");
      break;
    }
    size_t got = 0;
    while (got < block.size()) {
      if (m.In(0x3F8 + 5) & 0x01) {
        m.In(0x3F8);
        ++got;
      } else {
        m.Idle();
      }
    }
    cpu += ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    wall += ClockSeconds(CLOCK_MONOTONIC) - wallBefore;
    moved += got;
  }
  close(slave);
  state.SetBytesProcessed(int64_t(moved));
  state.counters["cpu_percent_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_PtyToProgramRealClock)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

// 64 KiB from a file at 115 200 bd through the 16550A's FIFO, read by polling.
void BM_FileToProgramVirtualClock(benchmark::State& state) {
  char path[] = "/tmp/serialbenchXXXXXX";
  const int fd = mkstemp(path);
  const std::string content(64 * 1024, 'v');
  if (write(fd, content.data(), content.size()) != ssize_t(content.size())) {
    state.SkipWithError("cannot write the file");
  }
  close(fd);
  size_t moved = 0;
  for (auto _ : state) {
    Machine m(testing::PortSettings(std::string("file:") + path));
    testing::PortProbe port(m);
    port.Program(1, 0x03);
    m.Out(0x3F8 + 2, 0xC7);
    port.SetMcr(0x01);
    size_t got = 0;
    while (got < content.size()) {
      if (m.In(0x3F8 + 5) & 0x01) {
        m.In(0x3F8);
        ++got;
      } else {
        m.Idle();
      }
    }
    moved += got;
  }
  std::remove(path);
  state.SetBytesProcessed(int64_t(moved));
}
BENCHMARK(BM_FileToProgramVirtualClock)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pc::host
