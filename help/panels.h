// What the side panel and the mode panel show, apart from their drawing: the side panel's colours
// and page, the mode panel's place and lines for each way of driving the line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/hlp/side_panel_file.h"
#include "ui/palette.h"

namespace help {

// The header's colours made readable: a text colour equal to the background becomes 15 on 0, 1 on
// 15, else the background + 1; a monochrome screen shows white on black.
ui::ColourPair SidePanelColours(const formats::SidePanelHeader& header, bool colourScreen);
// The page shown for the page asked: 0 stands for the last page, past the last for the first.
int SidePanelPageShown(int page, int pageCount);

// The mode panel's left column for the terminal's last column.
constexpr int ModePanelLeft(int lastColumn) {
  return (lastColumn - 39) / 2 + 3;
}

// The mode's name between the rules of row 9 (CP437).
std::string_view ModePanelName(uint8_t mode);

// One line of the panel's "how to connect" part: a highlighted lead and its text.
struct ModePanelLine {
  std::string_view lead;  // CP437
  std::string_view text;
};
// The lines from row 11 for the line's driver (0 none, 1 Minitel, 2 Hayes), at most six.
struct ModePanelLines {
  std::array<ModePanelLine, 6> lines{};
  int count = 0;
};
ModePanelLines ModePanelLinesFor(uint8_t modemControl);

}  // namespace help
