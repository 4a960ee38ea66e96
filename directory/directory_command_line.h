// The directory window's command line (row 24) and what the mouse does on its lower rows: the
// three pages of command words, each word's columns and key, and the key a click stands for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace directory {

inline constexpr int kCommandRow = 24;
inline constexpr int kPrefixRow = 23;
inline constexpr int kArrowRow = 25;
inline constexpr int kPageColumn = 8;
inline constexpr int kPageCount = 3;

// CP437: \202 é.
inline constexpr std::array<std::string_view, kPageCount> kPages = {
    "HOME END INS DEL Lit Ecr Clr Esc",
    "Nettoye Trie Imprime Pr\202code Esc",
    " D\202place  Appel_du_num\202ro  | Esc",
};
static_assert(kPages.size() == kPageCount);

// A command word: its columns on row 24 (40-column coordinates) and the key it stands for.
struct CommandWord {
  int first = 0;
  int last = 0;
  uint8_t key = 0;
};

// Where the word for `key` stands on `page` (0-based), when that page shows it. Esc stands at
// the end of every page.
std::optional<CommandWord> WordOnPage(int page, uint8_t key);

// The key a click on row 23, 24 or 25 stands for (0: none): the prefix (only when one is shown),
// the arrows, the words of the page shown and Esc, the page arrows.
uint8_t ClickKey(int page, int column, int row, bool prefixShown);

}  // namespace directory
