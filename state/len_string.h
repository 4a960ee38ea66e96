// A text held as the programs keep every text in memory and in their record files: a length
// byte followed by at most N code page 437 characters, N fixed per field. Assigning a longer text
// keeps its first N characters, so no field ever holds more than it was sized for.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace state {

template <size_t N>
struct LenString {
  static_assert(N > 0 && N < 256, "the length must fit its byte");
  static constexpr size_t kCapacity = N;

  uint8_t length = 0;
  std::array<char, N> text{};

  std::string_view view() const { return std::string_view(text.data(), length); }
  bool empty() const { return length == 0; }
  void clear() { length = 0; }
  void Assign(std::string_view value) {
    length = static_cast<uint8_t>(std::min(value.size(), N));
    std::copy_n(value.data(), length, text.data());
  }
  // Appends one character; false (and nothing stored) when the field is full.
  bool Append(char c) {
    if (length >= N) return false;
    text[length++] = c;
    return true;
  }
  char operator[](size_t i) const { return text[i]; }
};

}  // namespace state
