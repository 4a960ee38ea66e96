// Sets of characters a line editor accepts, as a table indexed by the CP437 code.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace ui {

using CharacterSet = std::array<bool, 256>;

// A set made of inclusive code ranges.
constexpr CharacterSet MakeCharacterSet(std::initializer_list<std::pair<int, int>> ranges) {
  CharacterSet set{};
  for (auto [first, last] : ranges) {
    for (int c = first; c <= last; ++c) set[static_cast<size_t>(c)] = true;
  }
  return set;
}

// The editor's usual set: blank to "Z", "\", "^" to "{", "}" and "~". Letters arrive upper-cased,
// and "[", "]", "|", DEL and every code above 127 are refused.
inline constexpr CharacterSet kEditorCharacters =
    MakeCharacterSet({{32, 90}, {92, 92}, {94, 123}, {125, 126}});
// The help-file editor's set: everything but the double quote, "#" and 255, which delimit its
// fields, and the control codes.
inline constexpr CharacterSet kHelpEditorCharacters = MakeCharacterSet({{32, 33}, {36, 254}});
inline constexpr CharacterSet kDigits = MakeCharacterSet({{'0', '9'}});

static_assert(kEditorCharacters['A'] && !kEditorCharacters['['] && !kEditorCharacters[0x82]);
static_assert(kHelpEditorCharacters[0x82] && !kHelpEditorCharacters['"']);

}  // namespace ui
