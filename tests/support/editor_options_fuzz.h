// What the fuzz targets of the two file editors' command lines check: any bytes, cut into words as
// DOS gives them, read alike twice, and alike with the words' letters in upper or in lower case
// (the options are read case-blind). The options record has the editors' three flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dos_words.h"

namespace suite_test {

inline std::vector<std::string> WordsInCase(std::vector<std::string> words, bool upper) {
  for (std::string& word : words) {
    for (char& c : word) {
      if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
  }
  return words;
}

// Aborts, naming the program and what failed, when a reading differs.
template <class Parse>
void CheckEditorOptions(const char* program, Parse parse, const uint8_t* data, size_t size) {
  const auto require = [program](bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s: %s\n", program, what);
    std::abort();
  };
  const auto same = [](const auto& a, const auto& b) {
    return a.usage == b.usage && a.viewOnly == b.viewOnly && a.exploding == b.exploding;
  };
  const std::vector<std::string> words =
      DosWords(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto options = parse(words);
  require(same(parse(words), options), "the same words read otherwise");
  require(same(parse(WordsInCase(words, true)), options), "words in upper case read otherwise");
  require(same(parse(WordsInCase(words, false)), options), "words in lower case read otherwise");
}

}  // namespace suite_test
