// Costs of the BIOS devices on the host: console output (with scrolling), teletype output through
// INT 10h, and a key from the host to INT 16h.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"

namespace pc {
namespace {

void BM_ConsoleLinesThatScroll(benchmark::State& state) {
  Machine m(Settings::ForTest());
  const std::string line(79, 'x');
  m.console().GotoXY(1, 25);
  for (auto _ : state) m.console().WriteLine(line);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size() + 2));
}
BENCHMARK(BM_ConsoleLinesThatScroll);

void BM_TeletypeCharacters(benchmark::State& state) {
  Machine m(Settings::ForTest());
  for (auto _ : state) bios::Teletype(m, 'y');
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TeletypeCharacters);

void BM_KeyFromHostToInt16(benchmark::State& state) {
  Machine m(Settings::ForTest());
  for (auto _ : state) {
    m.keyboard().HostKey({0x1E, false, true});
    m.keyboard().HostKey({0x1E, false, false});
    benchmark::DoNotOptimize(bios::ReadKey(m));
    m.Delay(2);  // let the release byte through too
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_KeyFromHostToInt16);

}  // namespace
}  // namespace pc
