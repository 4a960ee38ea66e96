// The preset colour schemes of the colour menu: the five panel pairs of each, in the panel order
// of the palette (information panels, menus, lists, telephone directory, capture frame).
#pragma once

#include <array>

#include "ui/palette.h"

namespace menus {

using ColourScheme = std::array<ui::ColourPair, ui::kPanelCount>;

// Colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey, 8-15 bright.
inline constexpr std::array<ColourScheme, 6> kColourSchemes = {{
    // "Couleurs de base": the configuration's defaults.
    {{{0, 3}, {3, 1}, {3, 1}, {0, 3}, {14, 0}}},
    // "Rouge crépuscule"
    {{{14, 4}, {15, 4}, {15, 5}, {0, 7}, {12, 0}}},
    // "Vert nature"
    {{{0, 2}, {15, 2}, {14, 2}, {0, 7}, {10, 0}}},
    // "Bleu de mer"
    {{{15, 1}, {14, 1}, {11, 1}, {0, 7}, {9, 0}}},
    // "Cyan d'Océan"
    {{{0, 3}, {15, 3}, {1, 3}, {0, 7}, {11, 0}}},
    // "Marron noisette"
    {{{14, 6}, {15, 6}, {0, 6}, {0, 7}, {14, 0}}},
}};
static_assert(kColourSchemes.size() == 6);

}  // namespace menus
