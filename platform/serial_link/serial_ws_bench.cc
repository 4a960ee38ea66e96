// What a connected WebSocket line costs the host while nothing moves: the machine idles on the
// real clock with the connection open, and the CPU it uses shows whether the idle blocks in poll
// (the stream's descriptor is the only thing watched; no timer ticks on its behalf).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "platform/host/serial_ws.h"
#include "platform/serial_link/ws_test_support.h"

namespace pc::host {
namespace {

double ClockSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_IdleOnAConnectedWebSocketLine(benchmark::State& state) {
  std::string missing;
  if (testing::WebSocketServerMissing(&missing)) {
    state.SkipWithError(missing.c_str());
    return;
  }
  testing::WsServer server;
  Settings s = testing::PortSettings(server.Url("/echo"));
  s.clock = ClockKind::kReal;
  Machine m(s);
  testing::PortProbe port(m);
  port.Program(12, 0x03);
  port.SetMcr(0x0B);
  if (!port.RunUntil([&] { return port.Dcd(); }, 10 * kNsPerSecond)) {
    state.SkipWithError("no connection");
    return;
  }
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
  if (!port.Dcd()) state.SkipWithError("the connection dropped while idle");
  state.counters["cpu_percent_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_IdleOnAConnectedWebSocketLine)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pc::host
