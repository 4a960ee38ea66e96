// libFuzzer target: any command line through IMPRIME's reading of it, the bytes cut into words
// at blanks as DOS gives them. Every option must come out in its range, and the file word's
// pattern, when accepted, must be one DOS searches as files: only the accepted characters, no
// part naming a device, a name of at most 8, never ending with a drive or a directory alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pageprint/options.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "IMPRIME: %s\n", what);
  std::abort();
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find_first_of(std::string_view(" \t\0", 3), at), line.size());
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool Accepted(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '*' || c == '?' ||
         c == ':' || c == '\\';
}

bool NamesDevice(std::string_view pattern) {
  constexpr std::string_view kDevices[] = {"CON",  "LPT1", "LPT2", "LPT3", "COM1", "COM2",
                                           "COM3", "COM4", "NUL",  "PRN",  "AUX"};
  size_t start = 0;
  while (start <= pattern.size()) {
    const size_t end = std::min(pattern.find_first_of(":\\", start), pattern.size());
    const std::string_view part = pattern.substr(start, end - start);
    if (std::find(std::begin(kDevices), std::end(kDevices), part) != std::end(kDevices)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> words =
      Words(std::string_view(reinterpret_cast<const char*>(data), size));
  const pageprint::PrintOptions options = pageprint::ParseOptions(words);
  Require(options.lptIndex <= 2, "a printer port of none");
  Require(options.copies >= 1, "no copy");
  Require(options.spacing <= pageprint::kMaxSpacing, "a spacing past the most");
  Require(options.tempo <= pageprint::kMaxTempo, "a tempo past the most");
  Require(options.fileWord.size() <= 80, "a file word past 80");
  for (char c : options.fileWord) Require(!(c >= 'a' && c <= 'z'), "a file word not upper-cased");
  Require(options.usage || !words.empty(), "no word and no usage");

  const pageprint::FilePattern file = pageprint::MakeFilePattern(options.fileWord);
  if (file.result != pageprint::kDone) {
    Require(file.result == pageprint::kIllegalName, "a word refused for another reason");
    return 0;
  }
  const std::string& pattern = file.pattern;
  Require(!pattern.empty() && pattern.back() != ':' && pattern.back() != '\\',
          "a pattern of a drive or directory alone");
  for (char c : pattern) Require(Accepted(c), "a character DOS refuses in the pattern");
  Require(!NamesDevice(pattern), "a pattern reaching a device");
  const size_t nameStart = pattern.find_last_of(":\\");
  Require((nameStart == std::string::npos ? pattern.size() : pattern.size() - nameStart - 1) <= 8,
          "a pattern's name past 8 characters");
  return 0;
}
