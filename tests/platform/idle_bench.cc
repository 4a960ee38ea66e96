// CPU used by a program that waits for a key on the real clock: the idle must block in poll()
// between timer ticks, not spin.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/idle_cpu.h"

namespace {

void BM_IdleKeyWaitCpu(benchmark::State& state) {
  const int seconds = int(state.range(0));
  for (auto _ : state) {
    suite_test::IdleRun run;
    run.program = std::string(SUITE_DIST_DIR) + "/TESTPROG.EXE";
    run.seconds = seconds;
    const suite_test::IdleResult r = suite_test::RunIdle(run);
    if (!r.started) {
      state.SkipWithError("cannot start TESTPROG.EXE");
      return;
    }
    state.counters["cpu_seconds"] = r.cpuSeconds;
    state.counters["cpu_percent_of_core"] = r.CpuPercentOfCore(seconds);
  }
}
BENCHMARK(BM_IdleKeyWaitCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
