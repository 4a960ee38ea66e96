// CPU that DORFALIN uses on the real clock while its results screen waits for a key.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/idle_cpu.h"
#include "tests/support/temp_dir.h"

namespace report {
namespace {

// The log must hold valid records, since the results screen, where the program waits, comes only
// after an analysis that finds some.
void BM_DorfalinWaitingForAKeyCpu(benchmark::State& state) {
  suite_test::TempDir drive("dorfalin_idle");
  suite_test::WriteFile(
      drive.path() + "/VEVODEZA.INF",
      std::string(77, '*') + "\r\n" +
          "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  "
          "*\r\n" +
          "*" + std::string(24, ' ') + "Q U I L M A R VERSION 2.32" + std::string(25, ' ') +
          "*\r\n\r\n" +
          "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.\r\n"
          "Le  5/ 2/1994 \x85 10: 0: 0 sur le 3614  -->   0h,10m, 0s SOIT   3.00 francs.\r\n\x1A");
  suite_test::IdleRun run;
  run.program = std::string(SUITE_DIST_DIR) + "/DORFALIN.EXE";
  run.workingDirectory = drive.path();
  // The same directory is both drive C: and the working directory, so the program finds the log
  // without any argument.
  run.env["PC_DRIVE_C"] = drive.path();
  run.seconds = int(state.range(0));
  suite_test::MeasureIdle(state, run);
}
// The argument becomes run.seconds, so this is one run of five seconds; without Iterations(1) the
// library would choose the number of repeats itself.
BENCHMARK(BM_DorfalinWaitingForAKeyCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace report
