// CPU that GASTRIM uses on the real clock while its editor waits for a key.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/idle_cpu.h"
#include "tests/support/temp_dir.h"

namespace modemtool {
namespace {

void BM_GastrimWaitingForAKeyCpu(benchmark::State& state) {
  suite_test::TempDir drive("gastrim_idle");
  suite_test::WriteFile(drive.path() + "/MODEM.MDM",
                        "Mon modem\r\nRESET=Z0\r\nTEMPO=,\r\nCMDSEQ = AT\r\n\x1A");
  suite_test::IdleRun run;
  run.program = std::string(SUITE_DIST_DIR) + "/GASTRIM.EXE";
  run.workingDirectory = drive.path();
  run.env["PC_DRIVE_C"] = drive.path();
  run.seconds = int(state.range(0));
  suite_test::MeasureIdle(state, run);
}
BENCHMARK(BM_GastrimWaitingForAKeyCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace modemtool
