// libFuzzer target: any command line through QUILMAR's reading of it, the bytes cut into words at
// blanks as DOS gives them. Every option must come out in its range (a mouse port of the four or
// none, a sensitivity of the three or none, a configuration name upper-cased and at most 80
// characters), the same words must give the same record, and a word's letters in lower case must
// read as in upper case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "tests/support/dos_words.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "QUILMAR: %s\n", what);
  std::abort();
}

bool Same(const core::CommandLine& a, const core::CommandLine& b) {
  return a.help == b.help && a.fromInstall == b.fromInstall && a.directCalls == b.directCalls &&
         a.noConfiguration == b.noConfiguration && a.lastConfiguration == b.lastConfiguration &&
         a.configFile == b.configFile && a.mousePort == b.mousePort &&
         a.noFlowControl == b.noFlowControl && a.noMouse == b.noMouse &&
         a.leftHanded == b.leftHanded && a.sensitivity == b.sensitivity &&
         a.noBuzzer == b.noBuzzer && a.explodingMenus == b.explodingMenus &&
         a.noConnectionCheck == b.noConnectionCheck && a.leavePrintScreen == b.leavePrintScreen &&
         a.noLog == b.noLog && a.mono == b.mono && a.colour == b.colour &&
         a.columns40 == b.columns40 && a.columns80 == b.columns80;
}

std::vector<std::string> InLowerCase(std::vector<std::string> words) {
  for (std::string& word : words) {
    for (char& c : word) {
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> words =
      suite_test::DosWords(std::string_view(reinterpret_cast<const char*>(data), size));
  const core::CommandLine options = core::ParseCommandLine(words);
  Require(options.mousePort >= -1 && options.mousePort <= 3, "a mouse port of none");
  Require(options.sensitivity == 0 || options.sensitivity == 50 || options.sensitivity == 25 ||
              options.sensitivity == 5,
          "a sensitivity of none of the three");
  Require(options.configFile.size() <= 80, "a configuration name past 80");
  for (char c : options.configFile) {
    Require(!(c >= 'a' && c <= 'z'), "a configuration name not upper-cased");
    Require(c != '/', "a configuration name running past its option");
  }
  Require(Same(core::ParseCommandLine(words), options), "the same words read otherwise");
  Require(Same(core::ParseCommandLine(InLowerCase(words)), options),
          "words in lower case read otherwise");
  return 0;
}
