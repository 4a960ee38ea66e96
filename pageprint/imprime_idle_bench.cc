// CPU that IMPRIME uses on the real clock while it asks whether to print a page and waits for the
// answer.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/idle_cpu.h"
#include "tests/support/temp_dir.h"

namespace pageprint {
namespace {

void BM_ImprimeWaitingForAKeyCpu(benchmark::State& state) {
  suite_test::TempDir drive("imprime_idle");
  suite_test::WriteFile(drive.path() + "/PAGE.VTX",
                        "\x0C"
                        "UN\x0C"
                        "DEUX\x1A");
  suite_test::IdleRun run;
  run.program = std::string(SUITE_DIST_DIR) + "/IMPRIME.EXE";
  run.args = {"PAGE", "/E=0"};
  run.workingDirectory = drive.path();
  run.env["PC_DRIVE_C"] = drive.path();
  run.env["PC_LPT1"] = "file:" + drive.path() + "/lpt1.prn";
  run.seconds = int(state.range(0));
  suite_test::MeasureIdle(state, run);
}
BENCHMARK(BM_ImprimeWaitingForAKeyCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pageprint
