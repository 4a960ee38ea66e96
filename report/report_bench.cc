// One pass over a generated log (the service pass after a filter change), headless on the
// virtual clock: lines per second on one core. SUITE_BENCH_LINES sets the log's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/log/log_line.h"
#include "platform/machine.h"
#include "report/analysis.h"
#include "tests/support/temp_dir.h"

namespace report {
namespace {

int LineCount() {
  const char* lines = std::getenv("SUITE_BENCH_LINES");
  return lines ? std::atoi(lines) : 100000;
}

// Standard records over three years, with the header.
void WriteLog(const std::string& path, int lines) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  for (std::string_view header : formats::log::kLogHeader) {
    std::fwrite(header.data(), 1, header.size(), f);
    std::fputs("\r\n", f);
  }
  for (int i = 0; i < lines; ++i) {
    formats::log::LogRecord r;
    r.year = 1993 + int(int64_t(i) * 3 / lines);
    r.month = 1 + i % 12;
    r.day = 1 + i % 28;
    r.hour = i % 24;
    r.minute = i % 60;
    r.second = (i * 7) % 60;
    r.service = std::string(kServiceLabels[size_t(i % 7)].substr(0, i % 7 == 6 ? 5 : 4));
    r.durationMinutes = i % 60;
    r.durationSeconds = (i * 13) % 60;
    r.cost = double(i % 5000) / 100.0;
    const std::string line = formats::log::FormatLogRecord(r) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fputc(0x1A, f);
  std::fclose(f);
}

void BM_ServicePass(benchmark::State& state) {
  suite_test::TempDir drive("report_bench");
  const int lines = LineCount();
  WriteLog(drive.path() + "/VEVODEZA.INF", lines);
  pc::Settings settings = pc::Settings::ForTest();
  settings.drives[2] = drive.path();
  pc::Machine machine(settings);
  DateFilter filter{"05", "??", "????"};
  ServiceTotals totals;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ServicePass(machine.dos(), "C:\\VEVODEZA.INF", filter, &totals));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * lines);
}
BENCHMARK(BM_ServicePass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace report
