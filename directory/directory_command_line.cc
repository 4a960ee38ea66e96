/*
 * Looks up the command words in both directions: from a key to the columns of its word, and from a
 * clicked cell to the key it stands for. Both walk the same table of words per page, so the two
 * answers agree. Esc and the arrows are kept outside that table because they do not depend on the
 * page.
 */
#include "directory/directory_command_line.h"

#include "ui/keys.h"

namespace directory {

namespace {

// The first page fills the seven slots. Slots a shorter page leaves over are value-initialised,
// which gives them key 0.
constexpr size_t kMostWords = 7;
using PageWords = std::array<CommandWord, kMostWords>;

// A word of key 0 ends a page's list.
constexpr std::array<PageWords, kPageCount> kWords = {{
    {{{8, 11, ui::kKeyHome},
      {13, 15, ui::kKeyEnd},
      {17, 19, ui::kKeyIns},
      {21, 23, ui::kKeyDel},
      {25, 27, 'L'},
      {29, 31, 'E'},
      {33, 35, 'C'}}},
    {{{8, 14, 'N'}, {16, 19, 'T'}, {21, 27, 'I'}, {29, 35, 'P'}}},
    {{{9, 15, 'D'}, {18, 32, 'A'}}},
}};
static_assert(kWords.size() == kPageCount);

constexpr CommandWord kEscWord = {37, 39, ui::kKeyEsc};
constexpr int kPrefixFirst = 23;
constexpr int kPrefixLast = 30;

// The arrows at the start of the command line.
struct ArrowCell {
  int column;
  uint8_t key;
};
constexpr std::array<ArrowCell, 4> kArrows = {{
    {2, ui::kKeyUp},
    {3, ui::kKeyDown},
    {5, ui::kKeyPgUp},
    {6, ui::kKeyPgDn},
}};
static_assert(kArrows.size() == 4);

bool ValidPage(int page) {
  return page >= 0 && page < kPageCount;
}

}  // namespace

std::optional<CommandWord> WordOnPage(int page, uint8_t key) {
  if (!ValidPage(page)) return std::nullopt;
  if (key == kEscWord.key) return kEscWord;
  for (const CommandWord& word : kWords[size_t(page)]) {
    // The test for 0 keeps a lookup of key 0 from returning an unused slot.
    if (word.key != 0 && word.key == key) return word;
  }
  return std::nullopt;
}

uint8_t ClickKey(int page, int column, int row, bool prefixShown) {
  if (row == kPrefixRow) {
    // Gives the same key as the word in columns 29 to 35 of the second page, here whatever page is
    // shown.
    return prefixShown && column >= kPrefixFirst && column <= kPrefixLast ? 'P' : 0;
  }
  if (row == kArrowRow) {
    if (column == 3) return ui::kKeyLeft;
    if (column == 38) return ui::kKeyRight;
    return 0;
  }
  if (row != kCommandRow) return 0;
  for (const ArrowCell& arrow : kArrows) {
    if (arrow.column == column) return arrow.key;
  }
  if (column >= kEscWord.first && column <= kEscWord.last) return kEscWord.key;
  // Comes after the arrows and Esc, which answer for an invalid page too; the words need a valid
  // index.
  if (!ValidPage(page)) return 0;
  for (const CommandWord& word : kWords[size_t(page)]) {
    if (word.key != 0 && column >= word.first && column <= word.last) return word.key;
  }
  return 0;
}

}  // namespace directory
