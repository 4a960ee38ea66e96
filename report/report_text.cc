/*
 * Turns totals into the fixed-width text shared by the results screen, the saved report and the
 * printer. Small formatters pad each number to a set width, and ReportLines joins them into five
 * blocks: file totals, services, months, days and hours. It computes no totals, so the data must
 * already match the selection and the filter. Accented letters and line characters are single DOS
 * code page bytes.
 */
#include "report/report_text.h"

#include <cstdio>

namespace report {

std::string HoursMinutesSeconds(uint32_t seconds) {
  char buffer[32];
  // For example, 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: "  1: 2: 5".
  std::snprintf(buffer, sizeof buffer, "%3u:%2u:%2u", seconds / 3600, (seconds % 3600) / 60,
                seconds % 60);
  return buffer;
}

std::string Seconds5(uint32_t seconds) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%5u", seconds);
  return buffer;
}

std::string Duration(uint32_t seconds, bool hms) {
  return hms ? HoursMinutesSeconds(seconds) : Seconds5(seconds);
}

std::string Cost7(double francs) {
  char buffer[64];
  // A larger amount widens the field and pushes the rest of its line to the right; snprintf stops
  // at the buffer's end.
  std::snprintf(buffer, sizeof buffer, "%7.2f", francs);
  return buffer;
}

std::string Two(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%2d", n);
  return buffer;
}

std::string_view MonthName(int month) {
  // A month outside 1..12 gives January's name, which keeps the index inside the table.
  return kMonthNames[size_t(month >= 1 && month <= 12 ? month - 1 : 0)];
}

std::string FilterText(const DateFilter& f) {
  return f.day + "/" + f.month + "/" + f.year;
}

std::vector<std::string> ReportLines(const ReportData& d) {
  const bool hms = d.hms;
  const std::string et = hms ? " sec. et " : " secondes et ";
  const std::string soit = hms ? " soit " : " sec. soit ";
  const PeriodSelection& s = d.selection;
  std::vector<std::string> lines;
  lines.push_back("");
  // The literal is split after \x82 because a hex escape takes every hex digit that follows, and
  // the "e" would become part of it. The same holds for the other split strings.
  std::string years = s.firstYear == s.lastYear ? "(Ann\x82"
                                                  "e " +
                                                      std::to_string(s.firstYear) + ")"
                                                : "(De " + std::to_string(s.firstYear) + " \x85 " +
                                                      std::to_string(s.lastYear) + ")";
  lines.push_back("ANALYSE SUR LE FICHIER: " + d.fileName + " " + years);
  // 23 is the length of "ANALYSE SUR LE FICHIER:", so the rule underlines the heading without the
  // file name.
  lines.push_back(std::string(23, '\xCD'));
  lines.push_back(" \xFE TEMPS TOTAL DE CONEX. POUR CE FICHIER: " +
                  HoursMinutesSeconds(d.file.total.seconds));
  lines.push_back(" \xFE COUT TOTAL DE CONEX. POUR CE FICHIER:  " + Cost7(d.file.total.cost) +
                  " Francs.");
  lines.push_back("");
  lines.push_back("TEMPS ET COUT PAR SERVICE RECONNU (" + FilterText(d.filter) + "):");
  // Here every service prints its cost, the last one too, where the results screen shows question
  // marks.
  for (int i = 0; i < kServiceCount; ++i) {
    const Amount& a = d.services.service[size_t(i)];
    lines.push_back("  " + std::string(kServiceLabels[size_t(i)]) + "   --> " +
                    Duration(a.seconds, hms) + et + Cost7(a.cost) + " Francs.");
  }
  lines.push_back(" AU TOTAL --> " + Duration(d.services.total.seconds, hms) + et +
                  Cost7(d.services.total.cost) + " Francs.");
  lines.push_back("");
  lines.push_back("TEMPS ET COUTS POUR LES MOIS DE " + std::to_string(s.year) + ":");
  const std::string monthSoit = hms ? " soit " : " sec. soit ";
  // Months and days are indexed by their own number, from 1; the hours below start at slot 0.
  for (int m = 1; m <= 12; ++m) {
    const Amount& a = d.months.slot[size_t(m)];
    lines.push_back("Mois n\xF8" + Two(m) + " " + Duration(a.seconds, hms) + monthSoit +
                    Cost7(a.cost) + " Francs.");
  }
  lines.push_back(" AU TOTAL " + Duration(d.months.total.seconds, hms) + soit +
                  Cost7(d.months.total.cost) + " Francs.");
  lines.push_back("");
  lines.push_back("TEMPS ET COUTS POUR LES JOURS " + std::string(MonthName(s.month)) + ":");
  // All 31 days are listed whatever the month.
  for (int day = 1; day <= 31; ++day) {
    const Amount& a = d.days.slot[size_t(day)];
    lines.push_back("Le " + Two(day) + "/" + Two(s.month) + (hms ? "  " : ": ") +
                    Duration(a.seconds, hms) + (hms ? " soit " : " sec. soit ") + Cost7(a.cost) +
                    " Francs.");
  }
  lines.push_back(" AU TOTAL " + Duration(d.days.total.seconds, hms) + soit +
                  Cost7(d.days.total.cost) + " Francs.");
  lines.push_back("");
  lines.push_back("TEMPS ET COUTS POUR LE " + Two(s.day) + "/" + Two(s.month) + "/" +
                  std::to_string(s.year) + ":");
  for (int h = 0; h <= 23; ++h) {
    const Amount& a = d.hours.slot[size_t(h)];
    // The last line reads "De 23H00" to "24H00", as the end hour is h + 1.
    lines.push_back("De " + Two(h) + "H00 \x85 " + Two(h + 1) + "H00 -> " +
                    Duration(a.seconds, hms) + soit + Cost7(a.cost) + " Francs.");
  }
  lines.push_back(
      "TOTAL DE LA JOURN\x90"
      "E " +
      Duration(d.hours.total.seconds, hms) + soit + Cost7(d.hours.total.cost) + " Francs.");
  lines.push_back("");
  lines.push_back("");
  return lines;
}

}  // namespace report
