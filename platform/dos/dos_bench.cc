// What a DOS call costs on host directories: opening a file by name (every name of the path is
// looked up among the host entries) and listing a directory with find first and next.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace {

class DosBench {
 public:
  explicit DosBench(int files) {
    base_ = temp_.path();
    std::filesystem::create_directory(base_ / "SUB");
    for (int i = 0; i < files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%05d.DAT", i);
      std::ofstream(base_ / "SUB" / name) << "data";
    }
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = base_.string();
    machine_ = std::make_unique<pc::Machine>(settings);
  }
  ~DosBench() { machine_.reset(); }
  pc::Dos& dos() { return machine_->dos(); }

 private:
  suite_test::TempDir temp_{"dos_bench"};
  std::filesystem::path base_;
  std::unique_ptr<pc::Machine> machine_;
};

void BM_OpenClose(benchmark::State& state) {
  DosBench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    uint16_t handle = 0;
    if (bench.dos().Open("C:\\SUB\\F00000.DAT", pc::dos::kOpenRead, &handle) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    bench.dos().Close(handle);
  }
}
BENCHMARK(BM_OpenClose)->Arg(10)->Arg(1000);

void BM_ListDirectory(benchmark::State& state) {
  DosBench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pc::dos::FindData data;
    int found = 0;
    for (uint16_t e = bench.dos().FindFirst("C:\\SUB\\*.*", 0, &data); e == 0;
         e = bench.dos().FindNext(&data)) {
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListDirectory)->Arg(10)->Arg(1000);

}  // namespace
