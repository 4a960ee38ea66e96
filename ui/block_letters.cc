#include "ui/block_letters.h"

#include <algorithm>

#include "ui/screen.h"

namespace ui {

namespace {

struct Glyph {
  char letter;
  std::array<std::string_view, 3> rows;  // "#" a block
};

// clang-format off
constexpr std::array<Glyph, 19> kGlyphs = {{
    {'A', {"###", "###", "# #"}}, {'B', {"## ", "###", "###"}}, {'C', {"###", "#  ", "###"}},
    {'D', {"## ", "# #", "## "}}, {'E', {"###", "## ", "###"}}, {'F', {"###", "## ", "#  "}},
    {'G', {"## ", "# #", "###"}}, {'H', {"# #", "###", "# #"}}, {'I', {"###", " # ", "###"}},
    {'L', {"#  ", "#  ", "###"}}, {'N', {"###", "# #", "# #"}},
    {'O', {"###", "# #", "###"}}, {'P', {"###", "###", "#  "}}, {'R', {"## ", "## ", "# #"}},
    {'S', {" ##", " # ", "## "}}, {'T', {"###", " # ", " # "}}, {'U', {"# #", "# #", "###"}},
    {'V', {"# #", "# #", " # "}}, {'X', {"# #", " # ", "# #"}},
}};
// clang-format on
static_assert(kGlyphs.size() == 19);

constexpr std::array<std::string_view, 3> kBlank = {"   ", "   ", "   "};

const std::array<std::string_view, 3>& GlyphOf(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.letter == c) return g.rows;
  }
  return kBlank;
}

}  // namespace

std::array<std::string, 3> BlockLetters(std::string_view word) {
  std::array<std::string, 3> rows;
  for (char c : word) {
    const auto& glyph = GlyphOf(c);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (char cell : glyph[r]) rows[r] += cell == '#' ? '\xDB' : ' ';
      rows[r] += ' ';
    }
  }
  for (std::string& row : rows) {
    if (!row.empty()) row.pop_back();
  }
  return rows;
}

void DrawBlockWord(Toolkit& tk, int row, std::string_view word) {
  const std::array<std::string, 3> rows = BlockLetters(word);
  const int width = int(rows[0].size());
  const int column = 2 + (38 - std::min(width, 38)) / 2;
  for (int r = 0; r < 3; ++r) {
    PutTextShifted(tk, column, row + r, std::string_view(rows[size_t(r)]).substr(0, 38));
  }
}

}  // namespace ui
