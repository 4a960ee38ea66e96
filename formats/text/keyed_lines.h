// Keyed text files (configurations, macros, modem definitions): each line is upper-cased and
// searched for the family's keys in the order of its table; the first key of the table that the
// line holds anywhere is the line's key, and its value starts just after it. How a value is read
// from there (a number, a word, up to some length) is each family's own rule.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace formats {

struct KeyFound {
  size_t key = 0;      // index in the family's table
  size_t valueAt = 0;  // offset in the upper-cased line of the first character after the key
};

// A line upper-cased as DOS upper-cases names under code page 437.
std::string UpperCaseLine(std::string_view line);

// The line's key: the first of `keys` (upper case) found in the upper-cased line. None for a line
// without any; an empty key is never found.
std::optional<KeyFound> FindFirstKey(std::string_view upperLine,
                                     std::span<const std::string_view> keys);

}  // namespace formats
