// The tables DORFALIN fills from a log, and the passes that fill them. No line is kept: every
// table comes from a fresh sequential pass over the file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/log/log_line.h"

namespace pc {
class Dos;
}

namespace report {

inline constexpr int kServiceCount = 8;
// The recognised services, in the order of every table and screen.
inline constexpr std::array<std::string_view, kServiceCount> kServiceLabels = {
    "3611 ", "3613 ", "3614 ", "3615 ", "3616 ", "3617 ", "AUTRE", "???? ",
};
static_assert(kServiceLabels.size() == kServiceCount);

struct Amount {
  uint32_t seconds = 0;
  double cost = 0;
};

struct FileTotals {
  Amount total;
};

struct ServiceTotals {
  std::array<Amount, kServiceCount> service{};
  Amount total;
  uint32_t largestSeconds = 0;
  double largestCost = 0;
};

// Month, day and hour tables: slots 0..31 as the tables hold them (days 1..31, months 1..12 and
// hours 0..23 are shown). A hand-edited line can hold a day, month or hour up to 99: outside the
// slots it counts in the table's totals only, never in a slot.
inline constexpr int kSlotCount = 32;
struct PeriodTotals {
  std::array<Amount, kSlotCount> slot{};
  Amount total;
  uint32_t largestSeconds = 0;
  double largestCost = 0;
};

enum class PeriodKind : uint8_t { kDays, kMonths, kHours };

struct PeriodSelection {
  int day = 1;
  int month = 1;
  int year = 0;
  int firstYear = 0;
  int lastYear = 0;
};

struct DateFilter {
  std::string day = "??";
  std::string month = "??";
  std::string year = "????";
};

// What one pass does at each line; it returns false to stop the pass.
struct PassHooks {
  // Called after each line has been parsed (standard or not).
  std::function<bool(const formats::log::ParsedLine&)> line;
};

// Reads the log from its start to its end, parsing every line. The status: 0, or 4 when the log
// cannot be opened or read. Lines that are not standard are given to the hook too.
int RunPass(pc::Dos& dos, std::string_view path, const PassHooks& hooks);

// The accumulations of the passes, one standard line at a time.
void AddYear(const formats::log::LineValues& v, bool* seen, PeriodSelection* selection);
void AddFileTotal(const formats::log::LineValues& v, FileTotals* totals);
bool PassesFilter(const formats::log::LineValues& v, const DateFilter& filter);
void AddService(const formats::log::LineValues& v, const DateFilter& filter, ServiceTotals* totals);
void AddPeriod(const formats::log::LineValues& v, PeriodKind kind, const PeriodSelection& selection,
               PeriodTotals* totals);

// The passes over a file.
int YearPass(pc::Dos& dos, std::string_view path, PeriodSelection* selection);
int FileTotalsPass(pc::Dos& dos, std::string_view path, FileTotals* totals);
int ServicePass(pc::Dos& dos, std::string_view path, const DateFilter& filter,
                ServiceTotals* totals);
int PeriodPass(pc::Dos& dos, std::string_view path, PeriodKind kind,
               const PeriodSelection& selection, PeriodTotals* totals);

// Whether a recognised line is a header line.
bool IsHeaderLine(const formats::log::ParsedLine& parsed);

}  // namespace report
