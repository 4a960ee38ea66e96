// The menu records: fixed lists of items held as initialised data, copied before every use so
// that the callers can switch items on and off and mark the current settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/len_string.h"

namespace menus {

inline constexpr int kMaxItems = 18;
inline constexpr uint8_t kSeparatorChar = 196;  // an item starting with it is a line, never chosen

struct MenuItem {
  uint8_t visible = 0;  // 1 shown, 0 hidden
  state::LenString<20> text;
  state::LenString<2> helpSuffix;  // the item's number as text, empty for separators

  bool IsSeparator() const {
    return text.length > 0 && static_cast<uint8_t>(text[0]) == kSeparatorChar;
  }
};

struct MenuRecord {
  uint8_t width = 0;
  std::array<MenuItem, kMaxItems> items{};
};

template <size_t N>
constexpr state::LenString<N> Text(std::string_view value) {
  state::LenString<N> s;
  s.length = static_cast<uint8_t>(value.size() < N ? value.size() : N);
  for (size_t i = 0; i < s.length; ++i) s.text[i] = value[i];
  return s;
}

// The number of an item as its help suffix: "1" .. "18".
constexpr state::LenString<2> NumberText(int n) {
  state::LenString<2> s;
  if (n >= 10) s.text[s.length++] = static_cast<char>('0' + n / 10);
  s.text[s.length++] = static_cast<char>('0' + n % 10);
  return s;
}

// A record from its texts in order: each shown, numbered by its place; separators without help.
template <size_t N>
constexpr MenuRecord MakeRecord(uint8_t width, const std::array<std::string_view, N>& texts) {
  static_assert(N <= kMaxItems);
  MenuRecord record;
  record.width = width;
  for (size_t i = 0; i < N; ++i) {
    MenuItem& item = record.items[i];
    item.visible = 1;
    item.text = Text<20>(texts[i]);
    const bool separator = !texts[i].empty() && static_cast<uint8_t>(texts[i][0]) == kSeparatorChar;
    if (!separator) item.helpSuffix = NumberText(static_cast<int>(i) + 1);
  }
  return record;
}

// Every item with a text is exactly as wide as its menu: the frame is drawn around that width.
constexpr bool ItemsFit(const MenuRecord& record) {
  for (const MenuItem& item : record.items) {
    if (item.text.length != 0 && item.text.length != record.width) return false;
  }
  return record.width >= 1 && record.width <= 20;
}

// The visible items of a record, and the place in the record of the visible item `n` (1-based),
// or 0 when there is none: the callers' "corrected numbers".
int VisibleCount(const MenuRecord& record);
int RecordIndexOfVisible(const MenuRecord& record, int n);

// Writes `mark` into column `column` (1-based) of item `index` (1-based) and a blank into that
// column of every other item of [first, last]: the option menus' current setting.
void MarkOption(MenuRecord& record, int first, int last, int index, int column);

}  // namespace menus
