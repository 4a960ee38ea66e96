// The colour chooser: a grid of every text colour on every background, with a preview of the
// title in the colours of the current cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

struct Toolkit;

// The grid cell of a colour pair (shifted 40-column coordinates) and back.
struct GridCell {
  int column = 6;
  int row = 7;
  friend constexpr bool operator==(GridCell, GridCell) = default;
};
GridCell CellOfColours(uint8_t textColour, uint8_t background);
void ColoursOfCell(GridCell cell, uint8_t* textColour, uint8_t* background);

// Lets the user pick a pair; true when confirmed (the pair is then changed). Monochrome screens
// return at once without change.
bool ChooseColours(Toolkit& tk, std::string_view title, uint8_t& textColour, uint8_t& background);

}  // namespace ui
