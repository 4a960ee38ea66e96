// What a connected line costs the host while nothing moves, for the far ends that hold a
// connection: the simulated Minitel once its service's first page has arrived, a TCP peer on
// 127.0.0.1, and a pty whose slave is held open (its DCD reads high). The machine idles on the real
// clock for a second an iteration; the CPU it uses shows whether the idle blocks in poll() on the
// line's descriptor instead of ticking on its behalf. (The WebSocket line has its own file: it
// needs the server.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>

#include "platform/host/serial_pty.h"
#include "platform/host/sim_minitel.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

double ClockSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Idles a second an iteration; the counter is the CPU used over the wall-clock time. `connected`
// says whether the line still holds its connection.
void IdleConnected(benchmark::State& state, Machine& m, const std::function<bool()>& connected) {
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpuBefore = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallBefore = ClockSeconds(CLOCK_MONOTONIC);
    const Nanos until = m.Now() + kNsPerSecond;
    while (m.Now() < until) m.IdleUntil(until);
    cpu += ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    wall += ClockSeconds(CLOCK_MONOTONIC) - wallBefore;
  }
  if (!connected()) state.SkipWithError("the connection dropped while idle");
  state.counters["cpu_percent_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
}

void BM_IdleOnAConnectedSimMinitel(benchmark::State& state) {
  Settings s = testing::PortSettings("sim:minitel");
  s.clock = ClockKind::kReal;
  Machine m(s);
  testing::PortProbe port(m);
  port.Program();  // 1200 bd 7E1, the Minitel's line
  port.SetMcr(0x0B);
  port.Write("\x1B\x39\x68");  // PRO1 CONNEXION: the Minitel dials the service
  auto* sim = dynamic_cast<MinitelSim*>(m.serialPorts().farEnd(0));
  // The title page arrives at 1200 bit/s; the line is idle once it has.
  if (!sim || !port.RunUntil([&] { return sim->state() == MinitelSim::State::kConnected; },
                             20 * kNsPerSecond)) {
    state.SkipWithError("no connection");
    return;
  }
  for (int second = 0; second < 30 && !port.ReadFor(kNsPerSecond).empty(); ++second) {
  }
  // The Minitel's cable carries no DCD: the simulator's own state says it is still connected.
  IdleConnected(state, m, [&] { return sim->state() == MinitelSim::State::kConnected; });
}
BENCHMARK(BM_IdleOnAConnectedSimMinitel)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_IdleOnAConnectedTcpLine(benchmark::State& state) {
  testing::Listener server;
  Settings s = testing::PortSettings("tcp:" + server.Address());
  s.clock = ClockKind::kReal;
  Machine m(s);
  testing::PortProbe port(m);
  port.Program(12, 0x03);
  port.SetMcr(0x0B);
  if (!port.RunUntil([&] { return server.Accept(); }, 5 * kNsPerSecond) ||
      !port.RunUntil([&] { return port.Dcd(); }, 5 * kNsPerSecond)) {
    state.SkipWithError("no connection");
    return;
  }
  IdleConnected(state, m, [&] { return port.Dcd(); });
}
BENCHMARK(BM_IdleOnAConnectedTcpLine)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleOnAnOpenPty(benchmark::State& state) {
  Settings s = testing::PortSettings("pty");
  s.clock = ClockKind::kReal;
  Machine m(s);
  auto* line = dynamic_cast<PtyLine*>(m.serialPorts().farEnd(0));
  if (!line || line->slavePath().empty()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const int slave = open(line->slavePath().c_str(), O_RDWR | O_NOCTTY);
  testing::PortProbe port(m);
  port.Program(12, 0x03);
  port.SetMcr(0x0B);
  port.Advance(100 * kNsPerMs);
  IdleConnected(state, m, [&] { return port.Dcd(); });
  close(slave);
}
BENCHMARK(BM_IdleOnAnOpenPty)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pc::host
