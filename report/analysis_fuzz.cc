// libFuzzer target: any file as DORFALIN's log, through its passes as the program runs them (the
// log read through DOS, every line recognised). Every total is the sum of the recognised lines'
// values, never negative nor wrapped; a table's slots never hold more than its total; the year
// pass brackets every line's year.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/log/log_line.h"
#include "platform/machine.h"
#include "report/analysis.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Aborts instead of returning an error, so libFuzzer stops and keeps the input that broke the
// rule. Unlike assert, it still checks when NDEBUG is defined.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "passes: %s\n", what);
  std::abort();
}

// The reference sum. Seconds are 64-bit here while Amount holds 32, so a table total that had
// wrapped would compare unequal.
struct Sum {
  uint64_t seconds = 0;
  double cost = 0;
};

// The slots and the total of one table agree with the lines it took.
template <typename Table>
void CheckTable(const Table& slots, const report::Amount& total, uint32_t largestSeconds,
                const Sum& expected) {
  Require(total.seconds == expected.seconds, "a table's total is not its lines' durations");
  // Costs are floating-point sums, so they are compared within 1e-6, where the durations must
  // match exactly.
  Require(
      total.cost >= 0 && total.cost <= expected.cost + 1e-6 && total.cost >= expected.cost - 1e-6,
      "a table's total is not its lines' costs");
  uint64_t seconds = 0;
  uint32_t largest = 0;
  for (const report::Amount& a : slots) {
    Require(a.cost >= 0, "a slot's cost below zero");
    seconds += a.seconds;
    largest = std::max(largest, a.seconds);
  }
  // At most, not equal: a line with hour 99 or day 99 adds to the total but to no slot.
  Require(seconds <= total.seconds, "the slots hold more than the table's total");
  Require(largest == largestSeconds, "the largest slot is not the one shown as largest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both statics are built once and reused for every input; only LOG.INF changes. The drive comes
  // first because the machine's settings read its path. Index 2 is C:, the drive kPath names.
  static suite_test::TempDir drive("report_fuzz");
  static pc::Machine machine([] {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = drive.path();
    return settings;
  }());
  suite_test::WriteFile(drive / "LOG.INF", std::string(reinterpret_cast<const char*>(data), size));
  constexpr std::string_view kPath = "C:\\LOG.INF";
  pc::Dos& dos = machine.dos();

  std::vector<formats::log::LineValues> lines;
  std::vector<std::string> texts;
  report::PassHooks hooks;
  // Keeps the text of standard lines only, as the others add nothing to any table. Returning true
  // lets the pass reach the end of the log.
  hooks.line = [&](const formats::log::ParsedLine& parsed) {
    Require(parsed.text.size() <= formats::log::kMaxLineLength, "a line past 255 characters");
    if (parsed.standard) texts.push_back(parsed.text);
    return true;
  };
  Require(report::RunPass(dos, kPath, hooks) == 0, "the log could not be read");
  // Summed here from the lines themselves, without the Add functions, so that an error in those
  // cannot hide in the expected value.
  Sum all;
  for (const std::string& text : texts) {
    lines.push_back(formats::log::ReadStandardLine(text));
    all.seconds += lines.back().durationSeconds;
    all.cost += lines.back().cost;
  }

  report::FileTotals file;
  Require(report::FileTotalsPass(dos, kPath, &file) == 0, "the totals pass failed");
  Require(file.total.seconds == all.seconds, "the file's duration is not its lines'");
  Require(file.total.cost >= 0 && std::abs(file.total.cost - all.cost) < 1e-6,
          "the file's cost is not its lines'");

  report::ServiceTotals services;
  // The default filter is all question marks and accepts every date, so the expected sum is that
  // of the whole log.
  Require(report::ServicePass(dos, kPath, report::DateFilter{}, &services) == 0,
          "the service pass failed");
  CheckTable(services.service, services.total, services.largestSeconds, all);

  report::PeriodSelection selection;
  Require(report::YearPass(dos, kPath, &selection) == 0, "the year pass failed");
  for (const formats::log::LineValues& v : lines) {
    Require(v.year >= selection.firstYear && v.year <= selection.lastYear,
            "a line's year outside the years found");
  }
  // Without a standard line there is no first line to take a month and day from.
  if (lines.empty()) return 0;
  Require(selection.year == selection.firstYear, "the year shown is not the first");
  // The year stays the earliest one while month and day come from the first line, so a selection
  // may match no line; the expected sum is then zero.
  selection.month = lines.front().month;
  selection.day = lines.front().day;
  for (report::PeriodKind kind :
       {report::PeriodKind::kDays, report::PeriodKind::kMonths, report::PeriodKind::kHours}) {
    Sum expected;
    for (const formats::log::LineValues& v : lines) {
      // Each kind narrows the one before: months need the year, days also the month, hours also
      // the day.
      if (v.year != selection.year) continue;
      if (kind != report::PeriodKind::kMonths && v.month != selection.month) continue;
      if (kind == report::PeriodKind::kHours && v.day != selection.day) continue;
      expected.seconds += v.durationSeconds;
      expected.cost += v.cost;
    }
    report::PeriodTotals period;
    Require(report::PeriodPass(dos, kPath, kind, selection, &period) == 0, "a period pass failed");
    CheckTable(period.slot, period.total, period.largestSeconds, expected);
  }
  return 0;
}
