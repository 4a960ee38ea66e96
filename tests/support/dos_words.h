// What the fuzz targets of the programs' command lines share: a line cut into words as DOS gives
// them to a program, and what a name DOS opens as a file may hold.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// The words of a command line, cut at blanks, tabs and NULs.
inline std::vector<std::string> DosWords(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find_first_of(std::string_view(" \t\0", 3), at), line.size());
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The characters of a name or pattern the programs accept: upper-case letters, digits, "_",
// wildcards, and ":" and "\" between its parts.
inline bool IsDosNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '*' || c == '?' ||
         c == ':' || c == '\\';
}

// Whether a part of the name, between ":" and "\", is one of DOS's devices.
inline bool NamesDosDevice(std::string_view name) {
  constexpr std::string_view kDevices[] = {"CON",  "LPT1", "LPT2", "LPT3", "COM1", "COM2",
                                           "COM3", "COM4", "NUL",  "PRN",  "AUX"};
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of(":\\", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (std::find(std::begin(kDevices), std::end(kDevices), part) != std::end(kDevices)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace suite_test
