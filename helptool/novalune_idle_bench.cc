// CPU that NOVALUNE uses on the real clock while it waits for a key.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/idle_cpu.h"
#include "tests/support/temp_dir.h"

namespace helptool {
namespace {

// A help file of one page of three lines.
std::string HelpFile() {
  std::string title = "Titre 1";
  title.resize(30, '#');
  std::string file = "Aide de test #2\r\n.T1 \"" + title + "\"\r\n.P1 \"";
  for (int k = 1; k <= 3; ++k) {
    std::string line = "Ligne " + std::to_string(k);
    line.resize(38, ' ');
    file += line + "#\r\n";
  }
  return file + "\"\r\n\x1A";
}

void BM_NovaluneWaitingForAKeyCpu(benchmark::State& state) {
  suite_test::TempDir drive("novalune_idle");
  suite_test::WriteFile(drive.path() + "/AIDE.HLP", HelpFile());
  suite_test::IdleRun run;
  run.program = std::string(SUITE_DIST_DIR) + "/NOVALUNE.EXE";
  run.workingDirectory = drive.path();
  run.env["PC_DRIVE_C"] = drive.path();
  run.seconds = int(state.range(0));
  suite_test::MeasureIdle(state, run);
}
BENCHMARK(BM_NovaluneWaitingForAKeyCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace helptool
