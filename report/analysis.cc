#include "report/analysis.h"

#include <algorithm>
#include <cstdio>

#include "formats/log/log_reader.h"
#include "report/report_options.h"

namespace report {

using formats::log::LineValues;
using formats::log::ParsedLine;

int RunPass(pc::Dos& dos, std::string_view path, const PassHooks& hooks) {
  formats::log::LogReader reader(dos);
  if (reader.Open(path) != 0) return kStatusFileAccess;
  std::string line;
  while (!reader.AtEnd()) {
    if (reader.ReadLine(&line) != 0) return kStatusFileAccess;
    const ParsedLine parsed = formats::log::ParseLogLine(line);
    if (hooks.line && !hooks.line(parsed)) break;
  }
  return reader.error() != 0 ? kStatusFileAccess : 0;
}

void AddYear(const LineValues& v, bool* seen, PeriodSelection* s) {
  if (!*seen) {
    *seen = true;
    s->firstYear = s->lastYear = s->year = v.year;
  } else if (v.year < s->firstYear) {
    s->firstYear = s->year = v.year;
  } else if (v.year > s->lastYear) {
    s->lastYear = v.year;
  }
  s->day = 1;
  s->month = 1;
}

void AddFileTotal(const LineValues& v, FileTotals* totals) {
  totals->total.seconds += v.durationSeconds;
  totals->total.cost += v.cost;
}

namespace {

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

void Add(Amount& amount, const LineValues& v) {
  amount.seconds += v.durationSeconds;
  amount.cost += v.cost;
}

}  // namespace

bool PassesFilter(const LineValues& v, const DateFilter& filter) {
  if (filter.day != "??" && filter.day != TwoDigits(v.day)) return false;
  if (filter.month != "??" && filter.month != TwoDigits(v.month)) return false;
  if (filter.year != "????" && filter.year != std::to_string(v.year)) return false;
  return true;
}

void AddService(const LineValues& v, const DateFilter& filter, ServiceTotals* t) {
  if (!PassesFilter(v, filter)) return;
  for (int i = 0; i < kServiceCount; ++i) {
    if (v.service == kServiceLabels[size_t(i)]) {
      Add(t->service[size_t(i)], v);
      t->largestSeconds = std::max(t->largestSeconds, t->service[size_t(i)].seconds);
      t->largestCost = std::max(t->largestCost, t->service[size_t(i)].cost);
      break;
    }
  }
  Add(t->total, v);
}

void AddPeriod(const LineValues& v, PeriodKind kind, const PeriodSelection& s, PeriodTotals* t) {
  if (v.year != s.year) return;
  if (kind != PeriodKind::kMonths && v.month != s.month) return;
  if (kind == PeriodKind::kHours && v.day != s.day) return;
  int slot = kind == PeriodKind::kDays ? v.day : kind == PeriodKind::kMonths ? v.month : v.hour;
  if (kind == PeriodKind::kHours && slot == 24) slot = 23;
  Add(t->total, v);
  if (slot < 0 || slot >= kSlotCount) return;
  Amount& a = t->slot[size_t(slot)];
  Add(a, v);
  t->largestSeconds = std::max(t->largestSeconds, a.seconds);
  t->largestCost = std::max(t->largestCost, a.cost);
}

bool IsHeaderLine(const ParsedLine& parsed) {
  return parsed.text.find(formats::log::kHeaderMark) != std::string::npos;
}

namespace {

// A pass over the standard lines only.
int StandardPass(pc::Dos& dos, std::string_view path,
                 const std::function<void(const LineValues&)>& add) {
  PassHooks hooks;
  hooks.line = [&](const ParsedLine& parsed) {
    if (parsed.standard) add(formats::log::ReadStandardLine(parsed.text));
    return true;
  };
  return RunPass(dos, path, hooks);
}

}  // namespace

int YearPass(pc::Dos& dos, std::string_view path, PeriodSelection* selection) {
  bool seen = false;
  return StandardPass(dos, path, [&](const LineValues& v) { AddYear(v, &seen, selection); });
}

int FileTotalsPass(pc::Dos& dos, std::string_view path, FileTotals* totals) {
  *totals = {};
  return StandardPass(dos, path, [&](const LineValues& v) { AddFileTotal(v, totals); });
}

int ServicePass(pc::Dos& dos, std::string_view path, const DateFilter& filter,
                ServiceTotals* totals) {
  *totals = {};
  return StandardPass(dos, path, [&](const LineValues& v) { AddService(v, filter, totals); });
}

int PeriodPass(pc::Dos& dos, std::string_view path, PeriodKind kind,
               const PeriodSelection& selection, PeriodTotals* totals) {
  *totals = {};
  return StandardPass(dos, path,
                      [&](const LineValues& v) { AddPeriod(v, kind, selection, totals); });
}

}  // namespace report
