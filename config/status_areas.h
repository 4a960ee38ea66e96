// The status-row areas of the displays the configuration turns off: the clock, the connection
// chronometer, the alarm's note and the automatic-disconnection mark. The timer writes them
// while they are on and leaves them alone when off, so turning one off must clear its cells.
#pragma once

#include <array>
#include <cstdint>

#include "videotex/terminal.h"

namespace config {

// Which areas to blank.
struct StatusAreas {
  bool clock = false;
  bool chronometer = false;
  bool alarm = false;
  bool autoDisconnect = false;
};

// A run of cells of the status row (1-based first column, width).
struct StatusCells {
  int column = 0;
  int width = 0;
};

// Where the areas stand for an emulation mode and a screen width (40 or 80): a 40-column page
// on 40 columns, an 80-column page (Mixte, TeleInfo80), or a 40-column page on 80 columns, whose
// clock moves right of the page. Unwanted areas have a width of 0.
std::array<StatusCells, 4> StatusCellsFor(const StatusAreas& areas, uint8_t mode, int screenWidth);

// Blanks the areas on the terminal's status row; a blanked screen shows none of them anyway.
void BlankStatusAreas(videotex::Terminal& terminal, const StatusAreas& areas);

}  // namespace config
