// libFuzzer target: any typed name through the toolkit's name rules, as every program makes a
// typed name its family's (the first byte picks the family's extension). The rule must give a
// name of at most 80 characters that names no DOS device and holds no character DOS refuses,
// with the family's extension unless it is of the "-" form or cut to the most; and given its
// own result it must give it back. A directory variable's value must come out a directory: no
// wildcard, ending in "\", and the same when normalised again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/file_names.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "names: %s\n", what);
  std::abort();
}

constexpr std::array<std::string_view, 8> kExtensions = {"CNF", "MAC", "ANR", "PRX",
                                                         "MDM", "ASC", "VTX", "ADR"};
static_assert(kExtensions.size() == 8);
constexpr std::array<std::string_view, 11> kDevices = {
    "CON", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "NUL", "PRN", "AUX"};
static_assert(kDevices.size() == 11);

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return upper;
}

bool NamesDevice(std::string_view name) {
  const std::string upper = Upper(name);
  size_t start = 0;
  for (size_t i = 0; i <= upper.size(); ++i) {
    if (i < upper.size() && upper[i] != '.' && upper[i] != ':' && upper[i] != '\\') continue;
    const std::string_view part = std::string_view(upper).substr(start, i - start);
    for (std::string_view device : kDevices) {
      if (part == device) return true;
    }
    start = i + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view ext = kExtensions[data[0] % kExtensions.size()];
  const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string name = ui::ForceExtension(ext, typed);
  Require(!name.empty() && name.size() <= ui::kMaxNameLength, "a name empty or too long");
  Require(!NamesDevice(name), "a name of a DOS device");
  Require(name.find_first_of("\"+,/;<=>") == std::string::npos, "a character DOS refuses");
  const std::string dotted = "." + std::string(ext);
  const bool extended = name.size() >= dotted.size() &&
                        name.compare(name.size() - dotted.size(), dotted.size(), dotted) == 0;
  // A result cut to the most may lose its extension with its end.
  Require(extended || name.find('-') != std::string::npos || name.size() == ui::kMaxNameLength,
          "a name without the family's extension");
  Require(ui::ForceExtension(ext, name) == name, "the rule given its result gives another name");
  Require(ui::NamePart(name).size() <= 12 || name.find('-') != std::string::npos ||
              name.size() == ui::kMaxNameLength,
          "a file name past 8.3");

  const std::string directory = ui::NormaliseDirectory(typed);
  Require(!ui::HasWildcard(directory), "a directory holding a wildcard");
  Require(directory.empty() || directory.back() == '\\', "a directory not ending in \\");
  Require(ui::NormaliseDirectory(directory) == directory, "a directory normalised otherwise");
  return 0;
}
