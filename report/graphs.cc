/*
 * Draws the bar graphs of connection time and cost, by service or by month, day or hour, and runs
 * the key loop over them. ShowGraphs redraws when a key changes the view or a prompt has covered
 * it, then reads a key or a click that GraphClickKey turns into one. DrawGraph clears the screen
 * and draws the axes before the bars, because the bars write over axis cells. Both halves scale
 * through BarHeight, with time on the axis at row 11 and cost at row 23. The totals and the
 * duration format live in the Dorfalin data shared with the results screen.
 */
#include "report/graphs.h"

#include <cmath>
#include <string>

#include "formats/report/report_file.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "report/dorfalin.h"
#include "report/results_screen.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace report {

namespace {

constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr uint8_t kBlackOnLightGrey = 0x70;
constexpr uint8_t kWhiteOnBlack = 0x0F;

// GraphClickKey has the columns of these words fixed in its tests, so a change of wording here
// needs a change there. The literals are cut after \x82 because the next letter is a hex digit and
// would join the escape.
constexpr std::string_view kGraphHelp =
    " TAB Format des dur\x82"
    "es\xB0PrtSC Imprime \x82"
    "cran\xB0"
    "Ct-S Sauve_CBE\xB0"
    "F1 F2 F3 F4 "
    "Graph\xB0"
    "ESC";

// PutText takes no colour, so it is passed through the console's textAttr, which keeps this value
// afterwards.
void Put(Dorfalin& d, int column, int row, uint8_t attribute, std::string_view text) {
  d.machine.console().textAttr = attribute;
  ui::PutText(d.tk, column, row, text);
}

void DrawAxes(Dorfalin& d) {
  const bool hms = d.data.hms;
  for (int axis = 0; axis < 2; ++axis) {
    const int row = axis == 0 ? 11 : 23;
    // The line starts at column 6, which puts its crossing at column 8, under the vertical axis,
    // and its arrow head at column 79.
    Put(d, 6, row, kLightGreyOnBlack, "\xC4\xC4\xC5" + std::string(70, '\xC4') + ">");
    for (int r = row - 7; r < row; ++r) Put(d, 8, r, kLightGreyOnBlack, "\xB3");
  }
  Put(d, 2, 3, kLightGreyOnBlack, "Temps \x18");
  Put(d, 1, 4, kLightGreyOnBlack, hms ? " H:M:S" : "(Sec.)");
  Put(d, 2, 15, kLightGreyOnBlack, "Co\x96ts \x18");
  Put(d, 1, 16, kLightGreyOnBlack, "FRANCS");
  // The help text is 79 characters long, so the row is first filled to 80 to give the last cell
  // the same colour.
  Put(d, 1, 25, kBlackOnLightGrey, std::string(80, ' '));
  Put(d, 1, 25, kBlackOnLightGrey, kGraphHelp);
}

void DrawBar(Dorfalin& d, int column, int axisRow, double value, double largest) {
  const int h = BarHeight(value, largest);
  // The loop starts at 0, so the axis cell belongs to the bar and height 7 fills eight cells. A
  // value too small for any height still shows as a shaded axis cell, while zero shows a crossing.
  for (int i = 0; i <= h; ++i) {
    Put(d, column, axisRow - i, kWhiteOnBlack, value != 0 ? "\xB1" : "\xC5");
  }
}

std::string DurationLabel(uint32_t seconds, bool hms, bool period) {
  if (hms) return HoursMinutesSeconds(seconds);
  return Seconds5(seconds) + (period ? " secs." : "");
}

// Also closes the parenthesis that DrawPeriod opens in front of it.
std::string TotalText(uint32_t seconds, bool hms) {
  return hms ? HoursMinutesSeconds(seconds) + ") " : Seconds5(seconds) + " secs.) ";
}

void DrawServices(Dorfalin& d) {
  const ReportData& r = d.data;
  const ServiceTotals& t = r.services;
  const std::string total =
      r.hms ? HoursMinutesSeconds(t.total.seconds) + " " : Seconds5(t.total.seconds) + " secs. ";
  Put(d, 14, 2, kBlackOnLightGrey,
      " TEMPS DE CONNEXION PAR SERVICE (" + FilterText(r.filter) + ") -> " + total);
  Put(d, 13, 14, kBlackOnLightGrey,
      " COUTS DE CONNEXION PAR SERVICE (" + FilterText(r.filter) + ") -> " + Cost7(t.total.cost) +
          " Fcs ");
  constexpr std::array<std::string_view, 8> kLabels = {"3611", "3613", "3614",  "3615",
                                                       "3616", "3617", "AUTRE", "????"};
  for (int i = 1; i <= kServiceCount; ++i) {
    const Amount& a = t.service[size_t(i - 1)];
    // For i = 3, service 3614, the bar is at column 30 and its name covers columns 28 to 31.
    const int column = 9 * i + 3;
    DrawBar(d, column, 11, a.seconds, t.largestSeconds);
    DrawBar(d, column, 23, a.cost, t.largestCost);
    Put(d, 9 * i + 1, 12, kLightGreyOnBlack, kLabels[size_t(i - 1)]);
    Put(d, 9 * i + 1, 24, kLightGreyOnBlack, kLabels[size_t(i - 1)]);
    if (a.seconds != 0) {
      const int h = BarHeight(a.seconds, t.largestSeconds);
      // One row above the bar's top at 11 - h, so a full bar has its figure on row 3. The longer
      // h:m:s form starts two columns further left.
      Put(d, r.hms ? 9 * i - 2 : 9 * i, 10 - h, kWhiteOnBlack,
          DurationLabel(a.seconds, r.hms, false));
    }
    if (a.cost != 0) {
      const int h = BarHeight(a.cost, t.largestCost);
      Put(d, 9 * i - 1, 22 - h, kWhiteOnBlack, Cost7(a.cost));
    }
  }
}

void DrawPeriod(Dorfalin& d, uint8_t key) {
  const ReportData& r = d.data;
  const PeriodSelection& s = r.selection;
  const std::string year = std::to_string(s.year);
  // Any key other than F2 and F3 selects the hours, both here and in the branches below.
  const PeriodTotals& t = key == kKeyF2 ? r.months : key == kKeyF3 ? r.days : r.hours;
  int first = 1, last = 12, titleColumn = 19, costColumn = 17;
  std::string what;
  if (key == kKeyF2) {
    what = "LES MOIS DE L'ANNEE " + year;
  } else if (key == kKeyF3) {
    first = 1, last = 31, titleColumn = 12, costColumn = 11;
    what = "LES JOURS DU MOIS " + std::string(MonthName(s.month)) + " " + year;
  } else {
    first = 0, last = 23, titleColumn = 16, costColumn = 15;
    what = "LES HEURES DU " + Two(s.day) + "/" + Two(s.month) + "/" + year;
  }
  Put(d, titleColumn, 2, kBlackOnLightGrey,
      " TEMPS POUR " + what + " (" + TotalText(t.total.seconds, r.hms));
  Put(d, costColumn, 14, kBlackOnLightGrey,
      " COUTS POUR " + what + " (" + Cost7(t.total.cost) + " Fcs) ");
  for (int slot = first; slot <= last; ++slot) {
    // The last slots land on columns 76 for December, 73 for day 31 and 62 for hour 23, all short
    // of the axis end at 79.
    const int column = key == kKeyF2   ? 10 + 6 * (slot - 1)
                       : key == kKeyF3 ? 13 + 2 * (slot - 1)
                                       : 16 + 2 * slot;
    const Amount& a = t.slot[size_t(slot)];
    DrawBar(d, column, 11, a.seconds, t.largestSeconds);
    DrawBar(d, column, 23, a.cost, t.largestCost);
    // Days and hours are two columns apart, so only even slots are numbered, which leaves a gap
    // between two-digit numbers. Hour 0 is added after the loop.
    const bool label = key == kKeyF2 || (key == kKeyF3 && slot % 2 == 0 && slot <= 30) ||
                       (key == kKeyF4 && slot % 2 == 0 && slot >= 2 && slot <= 22);
    if (label) {
      Put(d, column, 12, kLightGreyOnBlack, std::to_string(slot));
      Put(d, column, 24, kLightGreyOnBlack, std::to_string(slot));
    }
    // Only the largest value gets a figure, as the slots are too close for more; slots that tie
    // each get one.
    if (a.seconds == t.largestSeconds) {
      const int h = BarHeight(a.seconds, t.largestSeconds);
      Put(d, column - 5, 10 - h, kWhiteOnBlack, DurationLabel(a.seconds, r.hms, true));
    }
    if (a.cost == t.largestCost) {
      const int h = BarHeight(a.cost, t.largestCost);
      Put(d, column - 4, 22 - h, kWhiteOnBlack, Cost7(a.cost));
    }
  }
  if (key == kKeyF4) {
    Put(d, 16, 12, kLightGreyOnBlack, "0");
    Put(d, 16, 24, kLightGreyOnBlack, "0");
    Put(d, 63, 12, kLightGreyOnBlack, "23H59");
    Put(d, 63, 24, kLightGreyOnBlack, "23H59");
  }
}

void DrawGraph(Dorfalin& d, uint8_t key) {
  pc::Console& console = d.machine.console();
  console.textAttr = kLightGreyOnBlack;
  console.ClrScr();
  DrawAxes(d);
  if (key == ui::kKeyF1) {
    DrawServices(d);
  } else {
    DrawPeriod(d, key);
  }
  pc::bios::SetCursorPosition(d.machine, uint8_t((25) - 1), uint8_t((43) - 1));
}

// The columns follow kGraphHelp on row 25. Separators, the word Graph and the other rows give 0,
// no key.
uint8_t GraphClickKey(int column, int row) {
  if (row != 25) return 0;
  if (column >= 1 && column <= 22) return ui::kKeyTab;
  if (column >= 24 && column <= 42) return 1;  // print the screen
  if (column >= 44 && column <= 57) return kKeyCtrlS;
  if (column >= 59 && column <= 60) return ui::kKeyF1;
  if (column >= 62 && column <= 63) return kKeyF2;
  if (column >= 65 && column <= 66) return kKeyF3;
  if (column >= 68 && column <= 69) return kKeyF4;
  if (column >= 77 && column <= 80) return ui::kKeyEsc;
  return 0;
}

}  // namespace

int BarHeight(double value, double largest) {
  if (largest <= 0) return 0;
  // The fraction is dropped: 252 out of 3600 gives 0.49, so height 0, and 600 out of 3600 gives 1.
  // The test above keeps an empty period from dividing by zero.
  const int h = int(std::trunc(7.0 * value / largest));
  return h < 0 ? 0 : h > 7 ? 7 : h;
}

void ShowGraphs(Dorfalin& d, uint8_t key) {
  bool redraw = true;
  while (!d.breakFlag) {
    if (redraw) DrawGraph(d, key);
    redraw = false;
    const uint8_t pressed = ReadScreenKey(d, GraphClickKey);
    if (d.breakFlag || pressed == ui::kKeyEsc) return;
    if (pressed == 1) {
      pc::Regs regs;
      // Interrupt 5 is the BIOS print-screen call. It needs no redraw afterwards.
      d.machine.Int(0x05, regs);
    } else if (pressed == ui::kKeyTab) {
      // This is the shared setting, so the results screen has the new format too after the return.
      d.data.hms = !d.data.hms;
      redraw = true;
    } else if (pressed == kKeyCtrlS) {
      // The image is taken before AskReportName puts its prompt on the screen; the other way round
      // the prompt would be saved in it. The redraw then removes the prompt, whether or not
      // anything was saved.
      const std::vector<std::string> image = formats::GraphImageLines(d.ScreenImage());
      std::string name;
      if (AskReportName(d, "CBE", &name) && !image.empty()) SaveLines(d, name, image);
      redraw = true;
    } else if ((pressed == ui::kKeyF1 || pressed == kKeyF2 || pressed == kKeyF3 ||
                pressed == kKeyF4) &&
               pressed != key) {
      key = pressed;
      redraw = true;
    }
  }
}

}  // namespace report
