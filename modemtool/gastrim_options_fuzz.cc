// libFuzzer target: any command line through GASTRIM's reading of it, the bytes cut into words at
// blanks as DOS gives them. The same words must give the same flags, and a word's letters in
// upper or in lower case must give the same flags too: the options are read case-blind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "modemtool/gastrim_rules.h"
#include "tests/support/dos_words.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "GASTRIM: %s\n", what);
  std::abort();
}

bool Same(const modemtool::GastrimOptions& a, const modemtool::GastrimOptions& b) {
  return a.usage == b.usage && a.viewOnly == b.viewOnly && a.exploding == b.exploding;
}

std::vector<std::string> InCase(std::vector<std::string> words, bool upper) {
  for (std::string& word : words) {
    for (char& c : word) {
      if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> words =
      suite_test::DosWords(std::string_view(reinterpret_cast<const char*>(data), size));
  const modemtool::GastrimOptions options = modemtool::ParseGastrimOptions(words);
  Require(Same(modemtool::ParseGastrimOptions(words), options), "the same words read otherwise");
  Require(Same(modemtool::ParseGastrimOptions(InCase(words, true)), options),
          "words in upper case read otherwise");
  Require(Same(modemtool::ParseGastrimOptions(InCase(words, false)), options),
          "words in lower case read otherwise");
  return 0;
}
