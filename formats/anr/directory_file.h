// Telephone directory files (ANR): for each of the 40 entries seven lines, "#", the entry's
// number, then its name, prefix, number, service and configuration, ":" standing for an empty
// field. The reader takes one token per line, so a file edited by hand with blanks or long
// values in it still gives each field from its own line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"

namespace formats::anr {

inline constexpr size_t kEntryCount = 40;
inline constexpr size_t kNameLength = 5;
inline constexpr size_t kPrefixLength = 8;
inline constexpr size_t kNumberLength = 10;
inline constexpr size_t kServiceLength = 9;
inline constexpr size_t kConfigLength = 8;
// The most characters a token holds before the rest of its line is passed over.
inline constexpr size_t kTokenLength = 10;

// One entry; a field is empty when it holds nothing (the editor drops blanks).
struct DirectoryEntry {
  std::string name;
  std::string prefix;
  std::string number;
  std::string service;
  std::string config;
  bool Empty() const {
    return name.empty() && prefix.empty() && number.empty() && service.empty() && config.empty();
  }
  friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

using Directory = std::array<DirectoryEntry, kEntryCount>;

// The entries a file's bytes give (up to a Ctrl-Z): every entry empty but those it sets. A
// token is the start of a line up to a blank, upper-cased and cut to 10; what follows it on its
// line is passed over. Tokens before a "#" are skipped; after it an entry number 1..40 (anything
// else: the next "#" is looked for) and the five fields, each cut to its length, only the digits
// of the number kept. Reading stops at the end or once entry 40 is read; a later entry of the
// same number wins.
Directory ReadDirectoryText(std::string_view text);

// The 280 lines of a file holding the entries (the Ctrl-Z is the writer's).
std::vector<std::string> DirectoryFileLines(const Directory& entries);

// Reads a file into *entries, which stay as they were when it cannot be read: the DOS error
// code, or 0.
uint16_t ReadDirectoryFile(ui::Toolkit& tk, std::string_view name, Directory* entries);

// Writes the file through the safe save: the DOS error code, or 0.
uint16_t WriteDirectoryFile(ui::Toolkit& tk, std::string_view name, const Directory& entries);

}  // namespace formats::anr
