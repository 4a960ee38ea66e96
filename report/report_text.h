// The number formats of DORFALIN's screens and files, and the text report (RPT file and Ctrl-P).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/analysis.h"

namespace report {

// Hours in 3 positions (more from 1000 hours on), minutes and seconds in 2, blanks before single
// digits: "  0: 4:12", "999:59:59", "1234: 0: 0".
std::string HoursMinutesSeconds(uint32_t seconds);
// Seconds right-aligned in 5 positions (more when the value needs them).
std::string Seconds5(uint32_t seconds);
// The duration in the chosen format.
std::string Duration(uint32_t seconds, bool hms);
// Francs right-aligned in 7 positions with 2 decimals: "   2.35".
std::string Cost7(double francs);
// A number in 2 positions: " 5", "12".
std::string Two(int n);

// The 14-character month names of the day list, 1..12 ("\x82" is "é", "\x93" is "ô").
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    " de  Janvier  ",
    " de  F\x82vrier  ",
    "  de   Mars   ",
    "   d'Avril    ",
    "  de  Mai     ",
    "   de   Juin  ",
    "  de  Juillet ",
    "   d'Ao\x96t     ",
    " de Septembre ",
    "  d'Octobre   ",
    " de  Novembre ",
    " de  D\x82"
    "cembre ",
};
static_assert(kMonthNames.size() == 12);
std::string_view MonthName(int month);

// Everything the report shows.
struct ReportData {
  std::string fileName;  // without path
  FileTotals file;
  ServiceTotals services;
  PeriodTotals months, days, hours;
  PeriodSelection selection;
  DateFilter filter;
  bool hms = false;
};

std::string FilterText(const DateFilter& filter);
// The text report's lines, without their CR LF.
std::vector<std::string> ReportLines(const ReportData& data);

}  // namespace report
