// CPU that QUILMAR uses on the real clock while nothing happens but its timer: idle, and connected
// with the clock and the chronometer redrawn every second. Each run lasts the given number of
// seconds of wall-clock time; the figure is the process's CPU time over that time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "core/quilmar.h"
#include "platform/devices/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/program.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs QUILMAR for that long on the real clock with the line given, clock and chronometer shown.
void RunQuilmar(benchmark::State& state, const std::string& line) {
  const double seconds = double(state.range(0));
  const std::string path = "/tmp/quilmar_bench_line_" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << line;
  for (auto _ : state) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.clock = pc::ClockKind::kReal;
    settings.com[0].farEnd = "file:" + path;
    pc::Machine machine(settings);
    machine.dos().SetCommandTail(" /C-");
    auto quilmar =
        std::make_shared<core::Quilmar>(machine, [](const core::ModuleParts&, core::Modules& m) {
          m.timer->settings.clockShown = true;
          m.timer->settings.chronoShown = true;
        });
    machine.scheduler().After(pc::Nanos(seconds * 1e9),
                              [&machine] { machine.keyboard().CtrlBreak(); });
    const double before = CpuSeconds();
    try {
      quilmar->Run();
    } catch (const pc::ProgramHalt&) {
    }
    machine.RunExitChain();
    const double cpu = CpuSeconds() - before;
    state.counters["cpu_seconds"] = cpu;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
    state.counters["connected"] = quilmar->state.connected;
  }
  std::remove(path.c_str());
}

void BM_QuilmarIdleCpu(benchmark::State& state) {
  RunQuilmar(state, "");
}

void BM_QuilmarConnectedCpu(benchmark::State& state) {
  // The Minitel's reports of a connection asked for, then made.
  RunQuilmar(state, "\x13Y\x13S");
}

BENCHMARK(BM_QuilmarIdleCpu)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_QuilmarConnectedCpu)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
