// The driver on the real clock with a pty at the far end: a child process writes a known stream
// into the pty's slave while the program side takes it from the ring and checks every byte, as the
// emulator's main loop decodes it. Reported: bytes received, bytes lost, and the CPU the process
// used against the time the stream took.
//
// SERIAL_BENCH_SECONDS sets how long each stream lasts (default 10 s at 115 200 bit/s, 5 s at
// 9600 bit/s; 60 for the long run).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/devices/serial_ports.h"
#include "platform/host/serial_pty.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "serial/driver.h"
#include "serial/test_line.h"

namespace {

constexpr uint16_t kBufferSegment = 0x5000;
constexpr uint8_t kPatternModulus = 251;

double SecondsSetting(double fallback) {
  const char* text = std::getenv("SERIAL_BENCH_SECONDS");
  return text ? std::atof(text) : fallback;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes count pattern bytes into the slave, as fast as the pty takes them; the UART then moves
// them at line speed.
pid_t StartWriter(const std::string& slave, size_t count) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(slave.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0) _exit(2);
  uint8_t chunk[4096];
  size_t sent = 0;
  while (sent < count) {
    const size_t n = std::min(sizeof chunk, count - sent);
    for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>((sent + i) % kPatternModulus);
    const ssize_t w = write(fd, chunk, n);
    if (w <= 0) _exit(3);
    sent += static_cast<size_t>(w);
  }
  // Keep the slave open until the parent has read everything, so the far end never hangs up.
  pause();
  _exit(0);
}

pc::Regs Request(uint8_t function, uint8_t al = 0) {
  pc::Regs r;
  r.ax = static_cast<uint16_t>((function << 8) | al);
  return r;
}

void ReceiveStream(benchmark::State& state, uint8_t baudCode, uint32_t bitsPerSecond,
                   double defaultSeconds) {
  const double seconds = SecondsSetting(defaultSeconds);
  const size_t total = static_cast<size_t>(bitsPerSecond / 10 * seconds);  // 8N1: 10 bits a byte
  for (auto _ : state) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.clock = pc::ClockKind::kReal;
    settings.com[0].farEnd = "pty";
    pc::Machine m(settings);
    auto* pty = dynamic_cast<pc::host::PtyLine*>(m.serialPorts().farEnd(0));
    if (!pty || pty->slavePath().empty()) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    serial::Driver driver(m);
    driver.Install();
    pc::Regs r = Request(serial::kInterruptMode, 0);
    m.Int(0x14, r);
    r = Request(serial::kSetLine);
    r.bx = static_cast<uint16_t>((baudCode << 8) | 0x03);
    m.Int(0x14, r);

    const pid_t writer = StartWriter(pty->slavePath(), total);
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    size_t received = 0, wrong = 0;
    bool started = false;
    auto lastByte = wallStart;
    while (received < total) {
      pc::Regs count = Request(serial::kReceiveCount);
      m.Int(0x14, count);
      if (count.AH() == serial::kDone && count.cx > 0) {
        pc::Regs read = Request(serial::kReadBlock);
        read.es = kBufferSegment;
        read.di = 0;
        read.cx = std::min<uint16_t>(count.cx, 512);
        m.Int(0x14, read);
        for (uint16_t i = 0; i < read.cx; ++i) {
          const uint8_t byte = m.memory().Peek(kBufferSegment, i);
          if (byte != received % kPatternModulus) ++wrong;
          ++received;
        }
        started = true;
        lastByte = std::chrono::steady_clock::now();
        continue;
      }
      // Nothing for two seconds once the stream has begun: bytes were lost on the way. A stream
      // that takes far longer than its line speed allows is cut short and reported as it is.
      const auto now = std::chrono::steady_clock::now();
      if (started && now - lastByte > std::chrono::seconds(2)) break;
      if (now - wallStart > std::chrono::duration<double>(2 * seconds + 5)) break;
      m.Idle();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    kill(writer, SIGTERM);
    waitpid(writer, nullptr, 0);
    const serial::PortRecord& p = driver.ports()[0];
    state.counters["bytes"] = static_cast<double>(received);
    state.counters["expected"] = static_cast<double>(total);
    state.counters["bytes_per_s"] = received / wall;
    state.counters["line_bytes_per_s"] = bitsPerSecond / 10.0;
    // Bytes that did arrive but out of sequence, or that the driver dropped.
    state.counters["lost"] = static_cast<double>(wrong + p.lostCount);
    state.counters["overruns"] = p.overrunCount;
    state.counters["stream_s"] = wall;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.SetIterationTime(wall);
  }
}

void BM_Receive115200(benchmark::State& state) {
  ReceiveStream(state, 12, 115200, 10.0);
}
void BM_Receive9600(benchmark::State& state) {
  ReceiveStream(state, 7, 9600, 5.0);
}

// The driver's own cost per received byte, on the virtual clock with a scripted far end: the host
// time the interrupt routine, the ring and the block reads take for each byte at 115 200 bit/s.
void BM_DriverCostPerByte(benchmark::State& state) {
  pc::Machine m(pc::Settings::ForTest());
  serial::testing::TestPort port(m, pc::UartType::k16550A, 0x3F8, 4);
  serial::Driver driver(m);
  driver.Install();
  pc::Regs r = Request(serial::kInterruptMode, 0);
  m.Int(0x14, r);
  r = Request(serial::kSetLine);
  r.bx = (12 << 8) | 0x03;
  m.Int(0x14, r);
  constexpr size_t kBytes = 20000;
  size_t lost = 0;
  for (auto _ : state) {
    port.line.SendBytes(kBytes, 'v');
    size_t received = 0;
    while (received < kBytes) {
      pc::Regs read = Request(serial::kReadBlock);
      read.es = kBufferSegment;
      read.cx = static_cast<uint16_t>(std::min<size_t>(512, kBytes - received));
      m.Int(0x14, read);
      received += read.cx;
    }
    lost += driver.ports()[0].lostCount;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  state.counters["lost"] = static_cast<double>(lost);
}

BENCHMARK(BM_DriverCostPerByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Receive115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Receive9600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
