// The results screen of one analysed file, its keys and mouse map, the date filter input, the
// quit box, the report name input and the RPT save, Ctrl-P, and the way to the graphs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class Dorfalin;

// Shows the results until the user leaves the file (quit box) or presses Ctrl-Break.
void ShowResults(Dorfalin& d);

// The key a click on the results screen stands for (0 for none); `yearBefore` and `yearAfter`
// say whether Ctrl-Left and Ctrl-Right lead somewhere, `firstDayShown` and `day` what the day
// list and the day keys can do.
uint8_t ResultsClickKey(int column, int row, bool yearBefore, bool yearAfter, int firstDayShown,
                        int day);

// Extended key codes (scan code + 100) the results screen uses beyond the toolkit's.
inline constexpr uint8_t kKeyF2 = 160;
inline constexpr uint8_t kKeyF3 = 161;
inline constexpr uint8_t kKeyF4 = 162;
inline constexpr uint8_t kKeyCtrlEnd = 217;
inline constexpr uint8_t kKeyCtrlPgDn = 218;
inline constexpr uint8_t kKeyCtrlHome = 219;
inline constexpr uint8_t kKeyCtrlPgUp = 232;
inline constexpr uint8_t kKeyCtrlP = 16;
inline constexpr uint8_t kKeyCtrlS = 19;

// The report file name offered: the name entered before, else the analysed file's path; a name
// with a device element becomes empty; one that does not end with a separator gets its extension
// in place of any it had.
std::string ReportFileName(std::string_view current, std::string_view analysedPath,
                           std::string_view extension);
// Row 25's name input; true with the name to save to.
bool AskReportName(Dorfalin& d, std::string_view extension, std::string* chosen);
// Appends the lines to the file; "Erreur avec " + name when it cannot be written.
void SaveLines(Dorfalin& d, const std::string& name, const std::vector<std::string>& lines);
// Waits for a key or a click, which `clickKey` turns into a key (0: not a key); 0 on Ctrl-Break.
uint8_t ReadScreenKey(Dorfalin& d, const std::function<uint8_t(int, int)>& clickKey);

// Scrolling the 12-day list (first day shown 1..20).
int ScrollDays(int firstDayShown, uint8_t key);

}  // namespace report
