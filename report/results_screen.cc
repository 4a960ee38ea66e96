/*
 * Draws the results of one log on an 80 x 25 text screen and runs the keyboard and mouse loop
 * around them. Clicks are turned into key codes first, so one switch in ShowResults serves both. A
 * key changes the selection, the filter or the format in d.data, reruns only the passes over the
 * log that depend on it, and redraws. Mouse zones are plain column and row numbers that must match
 * where the text is drawn. The loop ends on a break, on a status other than kStatusOk, or when the
 * quit box is confirmed.
 */
#include "report/results_screen.h"

#include <string>

#include "formats/report/report_file.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "report/dorfalin.h"
#include "report/graphs.h"
#include "report/report_options.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace report {

namespace {

// Text-mode attributes: the background is in the high four bits and the character's colour in the
// low four, so 0x70 is black on light grey.
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr uint8_t kCyanOnBlue = 0x13;
constexpr uint8_t kLightBlueOnCyan = 0x39;
constexpr uint8_t kBlackOnCyan = 0x30;
constexpr uint8_t kBlackOnLightGrey = 0x70;
constexpr uint8_t kWhiteOnBlack = 0x0F;
constexpr uint8_t kBlackOnGreen = 0x20;
// Fills the screen's background and also covers a control that can't be used at the moment.
constexpr char kShade = '\xB0';
constexpr char kLeftArrow = '\x1B';
constexpr char kRightArrow = '\x1A';

// ResultsClickKey holds the column ranges of these words, so a change of length here must be made
// there too. The first entry fills columns 1 to 14, the separator is at 15 and INS starts at 16.
constexpr std::string_view kHelpLine =
    "TAB Fmt dur\x82"
    "es\xB0INS Filtre srv\xB0"
    "Ct-P rapPort\xB0"
    "Ct-S Sauve_RPT\xB0"
    "F1 F2 F3 F4 "
    "Graph\xB0"
    "ESC";
// Shown after four blanks, which puts the separators in columns 20, 33 and 56; the click zones in
// FilterInput lie between them.
constexpr std::string_view kFilterHelp =
    "PRTSC Imprimer \xB0 JJ/MM/AAAA \xB0 ? -> Pas de filtrage \xB0 ESC Abandon saisie";
// The leading blanks put "N" in column 21, "Esc" in 28 to 30 and "O" in 55, the columns QuitBox
// tests for clicks.
constexpr std::string_view kQuitHelp =
    "      R\x82pondre par \"N\" ou \"Esc\" pour poursuivre, par \"O\" pour quitter. ";
constexpr std::string_view kCalculating = "C A L C U L S    E N    C O U R S...";

// The program's name in box-drawing characters, with its version.
constexpr std::array<std::string_view, 3> kTitle = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA DORFALIN 1.3c \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
};
static_assert(kTitle.size() == 3);

// Columns and rows count from 1. The attribute stays set on the console after the call, so later
// output that doesn't set its own uses this one.
void Put(Dorfalin& d, int column, int row, uint8_t attribute, std::string_view text) {
  d.machine.console().textAttr = attribute;
  ui::PutText(d.tk, column, row, text);
}

void ClearRow25(Dorfalin& d) {
  Put(d, 1, 25, kBlackOnLightGrey, std::string(80, ' '));
}

void HelpRow(Dorfalin& d, std::string_view text) {
  ClearRow25(d);
  Put(d, 1, 25, kBlackOnLightGrey, text);
}

void Calculating(Dorfalin& d) {
  ClearRow25(d);
  Put(d, 25, 25, kBlackOnLightGrey, kCalculating);
}

// Draws the 12 visible days, their scroll marks and the line for choosing the day. firstDayShown
// must be in 1..20, since the last row reads slot first + 11 and the list ends at 31. It is
// separate from DrawResults so that scrolling can repaint this part alone.
void DrawDayArea(Dorfalin& d) {
  const ReportData& r = d.data;
  const bool hms = r.hms;
  const int first = d.firstDayShown;
  Put(d, 47, 11, kLightGreyOnBlack, std::string(1, kLeftArrow));
  Put(d, 71, 11, kLightGreyOnBlack, std::string(1, kRightArrow));
  // At either end of the list the marks are replaced by shade, under the same conditions that make
  // ResultsClickKey ignore clicks on them.
  const bool atTop = first <= 1;
  const bool atBottom = first >= 20;
  Put(d, 77, 13, kLightGreyOnBlack, atTop ? "\xB0\xB0\xB0" : "Hom");
  Put(d, 77, 14, kLightGreyOnBlack, atTop ? "\xB0\xB0\xB0" : "Pup");
  Put(d, 78, 15, kLightGreyOnBlack, atTop ? "\xB0" : "\x18");
  Put(d, 78, 20, kLightGreyOnBlack, atBottom ? "\xB0" : "\x19");
  Put(d, 77, 21, kLightGreyOnBlack, atBottom ? "\xB0\xB0\xB0" : "Pdn");
  Put(d, 77, 22, kLightGreyOnBlack, atBottom ? "\xB0\xB0\xB0" : "End");
  for (int i = 0; i < 12; ++i) {
    const int day = first + i;
    const Amount& a = r.days.slot[size_t(day)];
    // Both formats come to 33 characters for values that fit their fields, so one overwrites the
    // other exactly and the text ends at column 75, before the scroll marks at 77.
    const std::string text =
        "Le " + Two(day) + "/" + Two(r.selection.month) +
        (hms ? " " + HoursMinutesSeconds(a.seconds) + " soit " + Cost7(a.cost) + " F"
             : ":" + Seconds5(a.seconds) + " sec " + Cost7(a.cost) + " Francs");
    Put(d, 43, 12 + i, kLightGreyOnBlack, text);
  }
  const int day = r.selection.day;
  Put(d, 40, 24, kLightGreyOnBlack, day > 1 ? "CH" : "\xB0\xB0");
  Put(d, 43, 24, kLightGreyOnBlack, "Ct-PgUp");
  Put(d, 51, 24, kLightGreyOnBlack, "Jour \x85 analyser:");
  Put(d, 67, 24, kWhiteOnBlack, Two(day));
  Put(d, 70, 24, kLightGreyOnBlack, "Ct-PgDn");
  Put(d, 78, 24, kLightGreyOnBlack, day < 31 ? "CE" : "\xB0\xB0");
}

// Repaints the whole screen from d.data without reading the log, so the totals must be
// recalculated before the call.
void DrawResults(Dorfalin& d) {
  const ReportData& r = d.data;
  const bool hms = r.hms;
  pc::Console& console = d.machine.console();
  console.textAttr = kLightGreyOnBlack;
  console.ClrScr();
  for (int row = 1; row <= 24; ++row) Put(d, 1, row, kLightGreyOnBlack, std::string(80, kShade));
  for (size_t i = 0; i < kTitle.size(); ++i) Put(d, 6, int(2 + i), kCyanOnBlue, kTitle[i]);
  Put(d, 2, 7, kLightBlueOnCyan, std::string(25, ' '));
  // The cut to 24 also keeps the unsigned subtraction below from wrapping. A 12-character name
  // starts at column 2 + 12 / 2 = 8.
  const std::string name = r.fileName.substr(0, 24);
  Put(d, 2 + int(24 - name.size()) / 2, 7, kLightBlueOnCyan, name);
  Put(d, 2, 8, kBlackOnCyan,
      " Dur\x82"
      "e TOTALE: " +
          HoursMinutesSeconds(r.file.total.seconds) + " ");
  Put(d, 2, 9, kBlackOnCyan, "  Co\x96t TOTAL:  " + Cost7(r.file.total.cost) + " F ");
  HelpRow(d, kHelpLine);
  // The text before the filter is 36 characters long, which puts the date in columns 64 to 73.
  // FilterInput types over it there, and a click on it counts as Ins.
  Put(d, 28, 1, kBlackOnLightGrey,
      " TEMPS ET COUT PAR SERVICE RECONNU (" + FilterText(r.filter) + ") ");
  const std::string et = hms ? " sec. et " : " secondes et ";
  for (int i = 0; i < kServiceCount; ++i) {
    const Amount& a = r.services.service[size_t(i)];
    // The last service shows question marks as wide as a Cost7 field in place of its cost.
    const std::string cost = i == kServiceCount - 1 ? std::string(" ???.??") : Cost7(a.cost);
    std::string text = "  " + std::string(kServiceLabels[size_t(i)]) + "  --> " +
                       Duration(a.seconds, hms) + et + cost + " Francs.";
    Put(d, 29, 2 + i, kWhiteOnBlack, text);
  }
  const PeriodSelection& s = r.selection;
  Put(d, 16, 11, kBlackOnLightGrey, " MOIS DE " + std::to_string(s.year) + " ");
  // The year arrows appear only when there is a year on that side. The keys work at the limits
  // too, where they wrap round.
  Put(d, 10, 11, kLightGreyOnBlack, s.year > s.firstYear ? "Ctrl\x1B" : "\xB0\xB0\xB0\xB0\xB0");
  Put(d, 31, 11, kLightGreyOnBlack, s.year < s.lastYear ? "Ctrl\x1A" : "\xB0\xB0\xB0\xB0\xB0");
  for (int m = 1; m <= 12; ++m) {
    const Amount& a = r.months.slot[size_t(m)];
    const std::string text = "Mois n\xF8" + Two(m) + " " +
                             (hms ? HoursMinutesSeconds(a.seconds) + " soit " + Cost7(a.cost) + " F"
                                  : Seconds5(a.seconds) + " sec " + Cost7(a.cost) + " Francs");
    Put(d, 6, 11 + m, kLightGreyOnBlack, text);
  }
  Put(d, 49, 11, kBlackOnLightGrey, " JOURS " + std::string(MonthName(s.month)));
  DrawDayArea(d);
  // The BIOS call takes row then column, both from 0, hence the "- 1" on positions counted from 1.
  pc::bios::SetCursorPosition(d.machine, uint8_t((3) - 1), uint8_t((16) - 1));
}

}  // namespace

// Keeps the first visible day in 1..20, as 20 + 11 = 31. PgDn goes from 1 to 13 and then to 20,
// where 25 would run past the end; PgUp goes from 20 to 8 and then to 1. Other keys leave it
// unchanged.
int ScrollDays(int first, uint8_t key) {
  switch (key) {
    case ui::kKeyUp:
      return first > 1 ? first - 1 : 1;
    case ui::kKeyDown:
      return first < 20 ? first + 1 : 20;
    case ui::kKeyPgUp:
      return first <= 12 ? 1 : first - 12;
    case ui::kKeyPgDn:
      return first >= 9 ? 20 : first + 12;
    case ui::kKeyHome:
      return 1;
    case ui::kKeyEnd:
      return 20;
    default:
      return first;
  }
}

// Gives the key for a click, or 0 where there is nothing to click. The flags, first and day repeat
// the conditions used for drawing, so a shaded control doesn't react.
uint8_t ResultsClickKey(int column, int row, bool yearBefore, bool yearAfter, int first, int day) {
  if (row == 1 && column >= 64 && column <= 73) return ui::kKeyIns;
  if (row == 11) {
    if (column >= 10 && column <= 14 && yearBefore) return ui::kKeyCtrlLeft;
    if (column >= 31 && column <= 35 && yearAfter) return ui::kKeyCtrlRight;
    if (column == 47) return ui::kKeyLeft;
    if (column == 71) return ui::kKeyRight;
  }
  if (column >= 77 && column <= 79 && first > 1) {
    if (row == 13) return ui::kKeyHome;
    if (row == 14) return ui::kKeyPgUp;
  }
  if (column >= 77 && column <= 79 && first < 20) {
    if (row == 21) return ui::kKeyPgDn;
    if (row == 22) return ui::kKeyEnd;
  }
  if (column == 78 && row == 15 && first > 1) return ui::kKeyUp;
  if (column == 78 && row == 20 && first < 20) return ui::kKeyDown;
  if (row == 24) {
    if (column >= 40 && column <= 41 && day > 1) return kKeyCtrlHome;
    if (column >= 43 && column <= 49) return kKeyCtrlPgUp;
    if (column >= 70 && column <= 76) return kKeyCtrlPgDn;
    if (column >= 78 && column <= 79 && day < 31) return kKeyCtrlEnd;
  }
  if (row == 25) {
    if (column >= 1 && column <= 14) return ui::kKeyTab;
    if (column >= 16 && column <= 29) return ui::kKeyIns;
    if (column >= 31 && column <= 42) return kKeyCtrlP;
    if (column >= 44 && column <= 57) return kKeyCtrlS;
    if (column >= 59 && column <= 60) return ui::kKeyF1;
    if (column >= 62 && column <= 63) return kKeyF2;
    if (column >= 65 && column <= 66) return kKeyF3;
    if (column >= 68 && column <= 69) return kKeyF4;
    if (column >= 77 && column <= 80) return ui::kKeyEsc;
  }
  return 0;
}

// A key of the screen, a click turned into its key; Ctrl-Break gives 0.
uint8_t ReadScreenKey(Dorfalin& d, const std::function<uint8_t(int, int)>& clickKey) {
  for (;;) {
    // The break flag is tested before the result is looked at, so a break wins over a key or click
    // that ended the same wait. Clicks outside the zones are dropped and the wait starts again.
    const ui::WaitResult r = ui::WaitKeyOrClick(d.tk);
    if (d.breakFlag) return 0;
    if (r.end == ui::WaitEnd::kClick ||
        (r.end == ui::WaitEnd::kKey && r.key == ui::kKeyClick && d.flags.ExtendedKey)) {
      const uint8_t key = clickKey(d.tk.mouse.LastClickColumn, d.tk.mouse.LastClickRow);
      if (key != 0) return key;
      continue;
    }
    if (r.end == ui::WaitEnd::kKey) return r.key;
  }
}

namespace {

void RecalculateDaysAndHours(Dorfalin& d) {
  pc::Dos& dos = d.machine.dos();
  d.status = PeriodPass(dos, d.path, PeriodKind::kDays, d.data.selection, &d.data.days);
  // The hours pass is skipped after a failure, so the first error stays in d.status and ends the
  // loop in ShowResults.
  if (d.status == kStatusOk)
    d.status = PeriodPass(dos, d.path, PeriodKind::kHours, d.data.selection, &d.data.hours);
}

// The text must not be empty, as std::stoi throws on no digits. A partly masked field such as "0?"
// fails the digit test.
bool IsNumberIn(const std::string& text, int low, int high) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

// The filter input: true when a new valid filter was taken.
bool FilterInput(Dorfalin& d) {
  HelpRow(d, std::string(4, ' ') + std::string(kFilterHelp));
  for (;;) {
    // Each try starts from an empty field, also after a refused date. The tenth character ends the
    // input; there is no Enter.
    std::string typed;
    Put(d, 64, 1, kBlackOnLightGrey, std::string(10, ' '));
    while (typed.size() < 10) {
      Put(d, 64, 1, kBlackOnLightGrey, typed + std::string(10 - typed.size(), ' '));
      pc::bios::SetCursorPosition(d.machine, uint8_t((1) - 1),
                                  uint8_t((64 + int(typed.size())) - 1));
      const uint8_t key = ReadScreenKey(d, [](int column, int row) -> uint8_t {
        if (row != 25) return 0;
        if (column >= 34 && column <= 55) return '?';
        if (column >= 1 && column <= 19) return 1;  // print the screen
        if (column >= 57 && column <= 80) return ui::kKeyEsc;
        return 0;
      });
      // Leaving here keeps the old filter. The typed characters are still on the screen, and the
      // caller's full redraw removes them.
      if (key == 0 || key == ui::kKeyEsc || d.flags.Interrupted) return false;
      if (key == 1) {
        pc::Regs regs;
        // Interrupt 5 is the BIOS print-screen call. The date typed so far is kept.
        d.machine.Int(0x05, regs);
        continue;
      }
      // Dropped before the character tests, so that an extended key's code can't be taken for a
      // digit or "?".
      if (d.flags.ExtendedKey) continue;
      if (key == ui::kKeyBackspace) {
        if (!typed.empty()) typed.pop_back();
        continue;
      }
      // A slash is accepted only where one belongs, which is needed after Backspace has removed an
      // automatic one.
      if (key == '/') {
        if (typed.size() == 2 || typed.size() == 5) typed.push_back('/');
        continue;
      }
      if ((key >= '0' && key <= '9') || key == '?') {
        typed.push_back(char(key));
        // The separator follows the day and the month by itself: typing "0" then "5" gives "05/".
        if (typed.size() == 2 || typed.size() == 5) typed.push_back('/');
      }
    }
    const std::string day = typed.substr(0, 2), month = typed.substr(3, 2),
                      year = typed.substr(6, 4);
    const PeriodSelection& s = d.data.selection;
    // Each part is either fully masked or a number in its range, the year within the log's years.
    const bool valid = (day == "??" || IsNumberIn(day, 1, 31)) &&
                       (month == "??" || IsNumberIn(month, 1, 12)) &&
                       (year == "????" || IsNumberIn(year, s.firstYear, s.lastYear));
    // The separators need a test: after "05/", Backspace and "1" give "051", with a digit where
    // the slash should be.
    if (valid && typed[2] == '/' && typed[5] == '/') {
      d.data.filter = {day, month, year};
      return true;
    }
    ui::Beep(d.tk, 440, 200);
  }
}

// The quit box: true to leave the file.
bool QuitBox(Dorfalin& d) {
  d.busy = true;
  const std::vector<uint16_t> saved = ui::SaveArea(d.tk, 19, 7, 61, 10, true);
  HelpRow(d, kQuitHelp);
  const std::string top = "\xC9" + std::string(39, '\xCD') + "\xBB";
  Put(d, 20, 8, kBlackOnGreen, top);
  Put(d, 20, 9, kBlackOnGreen, "\xBA Fin d'\x82tudes sur ce fichier INF ?     \xBA");
  Put(d, 20, 10, kBlackOnGreen, "\xC8" + std::string(34, '\xCD') + "(o/N)\xBC");
  // The shadow on the right and lower edges.
  for (int row = 9; row <= 11; ++row) {
    // Keeps the character in the cell's low byte and changes only its attribute, so the text under
    // the shadow stays readable.
    ui::SetCellAt(d.tk, 61, row, uint8_t(ui::CellAt(d.tk, 61, row) & 0xFF), 0x08);
  }
  for (int column = 21; column <= 61; ++column) {
    ui::SetCellAt(d.tk, column, 11, uint8_t(ui::CellAt(d.tk, column, 11) & 0xFF), 0x08);
  }
  bool yes = false;
  for (;;) {
    const uint8_t key = ReadScreenKey(d, [](int column, int row) -> uint8_t {
      if (row == 10 && column == 56) return 'O';
      if (row == 10 && column == 58) return 'N';
      if (row == 25 && column == 55) return 'O';
      if (row == 25 && (column == 21 || (column >= 28 && column <= 30))) return 'N';
      return 0;
    });
    // A break arrives as 0 and counts as yes, so the box never holds up the exit.
    if (key == 0 || key == 'O') {
      yes = true;
      break;
    }
    if (key == 'N' || key == ui::kKeyEsc) break;
  }
  Put(d, 56, 9, kBlackOnGreen, yes ? "Oui" : "Non");
  d.machine.Delay(250);
  // The bounds and the flag are those given to SaveArea. Row 25 is outside them, so the caller
  // puts its help line back.
  ui::RestoreArea(d.tk, saved, 19, 7, 61, 10, true);
  d.busy = false;
  return yes;
}

// Replaces whatever follows the first dot: VEVODEZA.INF with RPT becomes VEVODEZA.RPT. A name with
// a device element gives an empty string, and one ending in a separator comes back unchanged;
// AskReportName refuses both.
std::string WithExtension(std::string name, std::string_view extension) {
  if (HasDeviceElement(name)) return "";
  if (name.empty()) return name;
  const char last = name.back();
  if (last == '/' || last == ':' || last == '\\') return name;
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + "." + std::string(extension);
}

}  // namespace

// Proposes the last name used, or the analysed log's path when there is none yet, with the
// extension wanted now.
std::string ReportFileName(std::string_view current, std::string_view analysedPath,
                           std::string_view extension) {
  std::string name(current.empty() ? analysedPath : current);
  return WithExtension(std::move(name), extension);
}

// False means that nothing is to be written: the input was left, a break came, or the name has no
// file part or names a device. *chosen and d.reportName are set only on success, so a refused name
// isn't proposed next time.
bool AskReportName(Dorfalin& d, std::string_view extension, std::string* chosen) {
  std::string name = ReportFileName(d.reportName, d.path, extension);
  ClearRow25(d);
  // The label is 34 characters long, so the field starts at column 35.
  Put(d, 1, 25, kBlackOnLightGrey, " Nom du fichier de destination:   ");
  d.machine.console().textAttr = kBlackOnLightGrey;
  pc::bios::SetCursorPosition(d.machine, uint8_t((25) - 1), uint8_t((35) - 1));
  std::string edited = name;
  const ui::EditOutcome outcome = ui::EditLine(d.tk, edited, 75, 35, 40, false, false);
  if (!outcome.confirmed || d.breakFlag) return false;
  // Applied again because the user may have typed another extension, a device or a bare directory.
  name = WithExtension(edited, extension);
  if (name.empty() || name.back() == '/' || name.back() == ':' || name.back() == '\\') {
    ui::Beep(d.tk, 440, 200);
    return false;
  }
  d.reportName = name;
  *chosen = name;
  ClearRow25(d);
  Put(d, 20, 25, kBlackOnLightGrey,
      "CR\x90"
      "ATION DU FICHIER ET SAUVEGARDE DU RAPPORT");
  return true;
}

void SaveLines(Dorfalin& d, const std::string& name, const std::vector<std::string>& lines) {
  if (formats::AppendReport(d.tk, name, lines) != 0) {
    d.MessageBox("Erreur avec " + name);
    // A failed save is reported but doesn't end the screen: with kStatusOk the loop in ShowResults
    // goes on.
    d.status = kStatusOk;
  }
}

void PrintReport(Dorfalin& d) {
  if (!d.PrinterCheck()) return;
  d.busy = true;
  std::string text;
  // ReportLines gives bare lines, so the line ends are added here.
  for (const std::string& line : ReportLines(d.data)) text += line + "\r\n";
  // After a break no message is shown, as the user stopped the printing.
  if (!d.PrintText(text) && !d.breakFlag) d.MessageBox(d.PrinterErrorText());
  d.busy = false;
}

void ShowResults(Dorfalin& d) {
  ui::ShowPointer(d.tk);
  // The destructor hides the pointer on every way out of the function, the early returns included.
  struct HideAtEnd {
    ui::Toolkit& tk;
    ~HideAtEnd() { ui::HidePointer(tk); }
  } hideAtEnd{d.tk};
  d.firstDayShown = 1;
  d.reportName.clear();
  bool redraw = true;
  pc::Dos& dos = d.machine.dos();
  while (!d.breakFlag && d.status == kStatusOk) {
    if (redraw) DrawResults(d);
    // Set again each round, so a key gets a full redraw unless its case clears the flag.
    redraw = true;
    // A reference into d.data: changes to it below are what the passes and the next drawing use.
    PeriodSelection& s = d.data.selection;
    const uint8_t key = ReadScreenKey(d, [&](int column, int row) {
      return ResultsClickKey(column, row, s.year > s.firstYear, s.year < s.lastYear,
                             d.firstDayShown, s.day);
    });
    if (d.breakFlag) return;
    switch (key) {
      case ui::kKeyTab:
        d.data.hms = !d.data.hms;
        break;
      case ui::kKeyIns:
        // A cancelled input reruns nothing, but the redraw still restores the date and the help
        // line.
        if (FilterInput(d)) {
          Calculating(d);
          d.status = ServicePass(dos, d.path, d.data.filter, &d.data.services);
        }
        break;
      case kKeyCtrlP:
        PrintReport(d);
        break;
      case kKeyCtrlS: {
        std::string name;
        if (AskReportName(d, "RPT", &name)) SaveLines(d, name, ReportLines(d.data));
        break;
      }
      case ui::kKeyF1:
      case kKeyF2:
      case kKeyF3:
      case kKeyF4:
        ShowGraphs(d, key);
        break;
      case ui::kKeyLeft:
      case ui::kKeyRight:
        // The month wraps within the same year, so the month totals stay valid and only the days
        // and hours are recalculated.
        s.month = key == ui::kKeyLeft ? (s.month == 1 ? 12 : s.month - 1)
                                      : (s.month == 12 ? 1 : s.month + 1);
        Calculating(d);
        RecalculateDaysAndHours(d);
        break;
      case ui::kKeyCtrlLeft:
      case ui::kKeyCtrlRight:
        // Going back lands on December and going forward on January, so the months run on across
        // years: back from 1994 gives December 1993. Past the first or last year the selection
        // wraps to the other end.
        if (key == ui::kKeyCtrlLeft) {
          s.year = s.year <= s.firstYear ? s.lastYear : s.year - 1;
          s.month = 12;
        } else {
          s.year = s.year >= s.lastYear ? s.firstYear : s.year + 1;
          s.month = 1;
        }
        Calculating(d);
        d.status = PeriodPass(dos, d.path, PeriodKind::kMonths, s, &d.data.months);
        if (d.status == kStatusOk) RecalculateDaysAndHours(d);
        break;
      case kKeyCtrlPgUp:
      case kKeyCtrlPgDn:
      case kKeyCtrlHome:
      case kKeyCtrlEnd: {
        int day = s.day;
        // The day wraps between 1 and 31 whatever the month, and only the hours depend on it.
        if (key == kKeyCtrlPgUp) day = day == 1 ? 31 : day - 1;
        if (key == kKeyCtrlPgDn) day = day == 31 ? 1 : day + 1;
        if (key == kKeyCtrlHome) day = 1;
        if (key == kKeyCtrlEnd) day = 31;
        // Ctrl-Home on day 1 or Ctrl-End on day 31 changes nothing, so the pass over the log is
        // spared.
        if (day == s.day) {
          redraw = false;
          break;
        }
        s.day = day;
        Calculating(d);
        d.status = PeriodPass(dos, d.path, PeriodKind::kHours, s, &d.data.hours);
        break;
      }
      case ui::kKeyUp:
      case ui::kKeyDown:
      case ui::kKeyPgUp:
      case ui::kKeyPgDn:
      case ui::kKeyHome:
      case ui::kKeyEnd:
        // All 31 days are already in memory, so scrolling needs no pass and repaints just the day
        // area.
        d.firstDayShown = ScrollDays(d.firstDayShown, key);
        DrawDayArea(d);
        redraw = false;
        break;
      case ui::kKeyEsc:
        if (QuitBox(d)) return;
        // QuitBox restored the area it covered but left its own help text in row 25.
        HelpRow(d, kHelpLine);
        redraw = false;
        break;
      default:
        redraw = false;
        break;
    }
  }
}

}  // namespace report
