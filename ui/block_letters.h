// Words in block letters, three rows high, for the banners of the help screens.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ui {

struct Toolkit;

// The three rows of `word` (capitals and blanks; other characters show as blanks), each letter
// three cells wide and followed by one blank cell, in full blocks (219).
std::array<std::string, 3> BlockLetters(std::string_view word);

// Draws them centred in the 38 cells from shifted column 2, from `row`.
void DrawBlockWord(Toolkit& tk, int row, std::string_view word);

}  // namespace ui
