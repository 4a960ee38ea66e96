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
#include "tests/support/dos_words.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "IMPRIME: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> words =
      suite_test::DosWords(std::string_view(reinterpret_cast<const char*>(data), size));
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
  for (char c : pattern)
    Require(suite_test::IsDosNameCharacter(c), "a character DOS refuses in the pattern");
  Require(!suite_test::NamesDosDevice(pattern), "a pattern reaching a device");
  const size_t nameStart = pattern.find_last_of(":\\");
  Require((nameStart == std::string::npos ? pattern.size() : pattern.size() - nameStart - 1) <= 8,
          "a pattern's name past 8 characters");
  return 0;
}
