/*
 * Checks the accumulations and the small text, key and drawing functions against values worked out
 * by hand. The table tests build their lines in memory and feed them one by one to the Add
 * functions, so no log file, DOS or machine is needed. A table keeps adding to what it holds, so
 * each case starts from fresh ones. The other tests are lists of arguments and expected results
 * for functions that depend on their arguments alone.
 */
#include "report/analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/log/log_line.h"
#include "report/graphs.h"
#include "report/report_text.h"
#include "report/results_screen.h"

namespace report {
namespace {

using formats::log::LineValues;

// Fills the values directly, without the parser, so a test can use any day or hour, even 99.
LineValues Line(int day, int month, int year, int hour, const char* service, uint32_t seconds,
                double cost) {
  LineValues v;
  v.day = day, v.month = month, v.year = year, v.hour = hour;
  v.service = service;
  v.durationSeconds = seconds;
  v.cost = cost;
  return v;
}

TEST(Passes, ServiceTotalsFollowTheFilterWhileTheFileTotalDoesNot) {
  const std::vector<LineValues> lines = {
      Line(5, 1, 1994, 9, "3615 ", 252, 2.35), Line(5, 2, 1995, 10, "3614 ", 600, 3.0),
      Line(6, 2, 1995, 11, "3615 ", 43200, 100.0), Line(5, 3, 1995, 12, " 36  ", 60, 1.0),
      Line(5, 3, 1995, 12, "???? ", 30, 0.0)};
  struct Case {
    DateFilter filter;
    uint32_t total3615, total;
  };
  // The third case, month 02 of 1995, takes the second and third lines: 600 + 43200 in all, of
  // which 43200 is 3615. The service " 36  " matches no label, yet its 60 seconds count in the
  // total.
  const Case cases[] = {
      {{"??", "??", "????"}, 252 + 43200, 252 + 600 + 43200 + 60 + 30},
      {{"05", "??", "????"}, 252, 252 + 600 + 60 + 30},
      {{"??", "02", "1995"}, 43200, 600 + 43200},
      {{"??", "??", "1994"}, 252, 252},
      {{"31", "??", "????"}, 0, 0},
  };
  for (const Case& c : cases) {
    ServiceTotals totals;
    FileTotals file;
    for (const LineValues& v : lines) {
      AddService(v, c.filter, &totals);
      AddFileTotal(v, &file);
    }
    // Index 3 is "3615 " in kServiceLabels.
    EXPECT_EQ(totals.service[3].seconds, c.total3615) << FilterText(c.filter);
    EXPECT_EQ(totals.total.seconds, c.total) << FilterText(c.filter);
    EXPECT_EQ(file.total.seconds, 252u + 600 + 43200 + 60 + 30);
  }
}

TEST(Passes, PeriodSlotsAtYearEndsAndOutOfRangeValues) {
  PeriodSelection s;
  s.year = 1995, s.month = 12, s.day = 31;
  // The 1996 line is in no table. The line of day 99 misses the day slots but is in month 12, so
  // slot 12 holds 100 + 10 + 1000. The line of month 99 adds its 7 to the months total only.
  const std::vector<LineValues> lines = {
      Line(31, 12, 1995, 23, "3615 ", 100, 1.0), Line(1, 1, 1996, 0, "3615 ", 200, 2.0),
      Line(31, 12, 1995, 24, "3615 ", 10, 0.5),    // hour 24 counts in slot 23
      Line(99, 12, 1995, 99, "3615 ", 1000, 9.0),  // outside every slot: totals only
      Line(31, 99, 1995, 5, "3615 ", 7, 0.0)};
  PeriodTotals days, months, hours;
  for (const LineValues& v : lines) {
    AddPeriod(v, PeriodKind::kDays, s, &days);
    AddPeriod(v, PeriodKind::kMonths, s, &months);
    AddPeriod(v, PeriodKind::kHours, s, &hours);
  }
  EXPECT_EQ(days.slot[31].seconds, 110u);
  EXPECT_EQ(days.total.seconds, 1110u);
  EXPECT_EQ(months.slot[12].seconds, 1110u);
  EXPECT_EQ(months.total.seconds, 1117u);
  // Day 99 is not the selected day 31, so its 1000 seconds do not reach even the hours total.
  EXPECT_EQ(hours.slot[23].seconds, 110u);
  EXPECT_EQ(hours.total.seconds, 110u);
  // The largest value follows the slots: the 1000 seconds held only by the total do not count.
  EXPECT_EQ(days.largestSeconds, 110u);
}

TEST(Passes, YearsFoundInAnyOrder) {
  PeriodSelection s;
  bool seen = false;
  // The flag and the selection carry over from call to call. The year shown ends as the earliest,
  // 1993, not the first one read.
  for (int year : {1995, 1993, 1996, 1994}) AddYear(Line(1, 1, year, 0, "3615 ", 1, 0), &seen, &s);
  EXPECT_EQ(s.firstYear, 1993);
  EXPECT_EQ(s.lastYear, 1996);
  EXPECT_EQ(s.year, 1993);
}

TEST(Formats, DurationsAndCosts) {
  // Hours are padded to three places, minutes and seconds to two: 252 is 4 x 60 + 12. From 1000
  // hours the text grows by a character instead of being cut.
  const std::pair<uint32_t, const char*> hms[] = {{252, "  0: 4:12"},
                                                  {43200, " 12: 0: 0"},
                                                  {256 * 3600, "256: 0: 0"},
                                                  {999 * 3600 + 3599, "999:59:59"},
                                                  {1000 * 3600, "1000: 0: 0"}};
  for (const auto& [seconds, text] : hms) EXPECT_EQ(HoursMinutesSeconds(seconds), text);
  EXPECT_EQ(Seconds5(252), "  252");
  EXPECT_EQ(Cost7(2.35), "   2.35");
  EXPECT_EQ(Cost7(999.99), " 999.99");
}

TEST(ResultsScreen, DayListScrolling) {
  // First day shown, key, new first day. Keys 181 and 173 move by 12, held within 1 to 20: 5 gives
  // 17, 9 would give 21 and stops at 20, 12 would give 0 and stops at 1.
  const std::tuple<int, uint8_t, int> cases[] = {
      {9, 181, 20}, {5, 181, 17}, {20, 181, 20}, {12, 173, 1}, {13, 173, 1},
      {20, 173, 8}, {1, 172, 1},  {20, 180, 20}, {7, 171, 1},  {7, 179, 20}};
  for (const auto& [first, key, expected] : cases) {
    EXPECT_EQ(ScrollDays(first, key), expected) << first << " " << int(key);
  }
}

TEST(ResultsScreen, MouseMap) {
  // Column, row, before, after, first day shown, selected day, key. A key of 0 means the click
  // does nothing, as at column 78, row 13 when the list already starts at day 1.
  const std::tuple<int, int, bool, bool, int, int, uint8_t> cases[] = {
      {64, 1, false, false, 1, 1, 182},  {10, 11, true, false, 1, 1, 215},
      {10, 11, false, false, 1, 1, 0},   {33, 11, false, true, 1, 1, 216},
      {47, 11, false, false, 1, 1, 175}, {71, 11, false, false, 1, 1, 177},
      {78, 13, false, false, 1, 1, 0},   {78, 13, false, false, 2, 1, 171},
      {78, 22, false, false, 1, 1, 179}, {78, 22, false, false, 20, 1, 0},
      {40, 24, false, false, 1, 1, 0},   {41, 24, false, false, 1, 2, 219},
      {79, 24, false, false, 1, 31, 0},  {1, 25, false, false, 1, 1, 9},
      {60, 25, false, false, 1, 1, 159}, {69, 25, false, false, 1, 1, 162},
      {80, 25, false, false, 1, 1, 27},  {45, 25, false, false, 1, 1, 19}};
  for (const auto& [column, row, before, after, first, day, key] : cases) {
    EXPECT_EQ(ResultsClickKey(column, row, before, after, first, day), key) << column << "," << row;
  }
}

TEST(ReportFileName, DefaultAndTypedNames) {
  // An empty answer takes the log's own path with the new extension. A typed extension is replaced
  // too, and a path ending in a backslash comes back unchanged.
  EXPECT_EQ(ReportFileName("", "C:\\LOGS\\VEVODEZA.INF", "RPT"), "C:\\LOGS\\VEVODEZA.RPT");
  EXPECT_EQ(ReportFileName("", "C:\\LOGS\\VEVODEZA.INF", "CBE"), "C:\\LOGS\\VEVODEZA.CBE");
  EXPECT_EQ(ReportFileName("A:\\BILAN.TXT", "C:\\X.INF", "RPT"), "A:\\BILAN.RPT");
  EXPECT_EQ(ReportFileName("A:\\", "C:\\X.INF", "RPT"), "A:\\");
  EXPECT_EQ(ReportFileName("PRN\\LPT1.TXT", "C:\\X.INF", "RPT"), "");
}

TEST(Graphs, BarHeights) {
  // Heights scale to 7 and round down: 5 of 10 is 3.5, drawn as 3, and 1 of 10 draws nothing. An
  // empty table, with a largest value of 0, gives 0.
  EXPECT_EQ(BarHeight(0, 0), 0);
  EXPECT_EQ(BarHeight(10, 10), 7);
  EXPECT_EQ(BarHeight(5, 10), 3);
  EXPECT_EQ(BarHeight(1, 10), 0);
}

}  // namespace
}  // namespace report
