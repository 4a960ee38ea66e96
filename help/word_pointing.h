// Word pointing on the emulation screen: which cells make a word, the word under a cell, and the
// Minitel function keys its name (or abbreviation) stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace help {

inline constexpr size_t kMaxPointedWord = 25;

// '/', digits, letters and the CP437 letters 128..154 and 160..165.
bool IsWordCharacter(uint8_t c);

// The word through `column` (1-based) of a row of cells (row[0] is column 1), within the first
// lastColumn cells: back to its start, then at most 25 word characters to the right.
std::string WordAt(std::string_view row, int column, int lastColumn);

// A function key: the character and extended code that the keyboard's EncodeKey takes, or the
// modem command for CX/FIN.
struct FunctionKeyWord {
  std::string_view name;  // the word shown, abbreviations expanded
  uint8_t ch = 0;
  uint8_t ext = 0;
  int modemCommand = 0;
};
// The function key a word names, after upper-casing and é, ê, è read as E.
std::optional<FunctionKeyWord> FunctionKeyFor(std::string_view word);

}  // namespace help
