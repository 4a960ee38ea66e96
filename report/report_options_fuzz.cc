// libFuzzer target: any command line through DORFALIN's reading of it, the bytes cut into
// parameters at blanks as DOS gives them. The options must be the program's (a printer port of
// the three), and a log name accepted must be one DOS can open as a file: only letters, digits,
// "_", wildcards, ":" and "\", no extension, no part naming a device, a name of at most 8, its
// drive a letter and its directory a part of it ending in "\".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_options.h"
#include "tests/support/dos_words.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "DORFALIN: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parameters =
      suite_test::DosWords(std::string_view(reinterpret_cast<const char*>(data), size));
  const report::ReportOptions options = report::ParseReportOptions(parameters);
  Require(options.printerPort >= 0 && options.printerPort <= 2, "a printer port of none");

  const report::LogName log = report::ParseLogName(parameters);
  Require(!log.name.empty(), "no log name");
  if (log.status != report::kStatusOk) {
    Require(log.status == report::kStatusIllegalName, "a name refused for another reason");
    return 0;
  }
  for (char c : log.name)
    Require(suite_test::IsDosNameCharacter(c), "a character DOS refuses in the log name");
  Require(!suite_test::NamesDosDevice(log.name), "a log name reaching a device");
  const size_t nameStart = log.name.find_last_of(":\\");
  const size_t nameLength =
      nameStart == std::string::npos ? log.name.size() : log.name.size() - nameStart - 1;
  Require(nameLength <= 8, "a log name past 8 characters");
  Require(log.drive == 0 || (log.drive >= 'A' && log.drive <= 'Z'), "a drive not a letter");
  if (!log.directory.empty()) {
    Require(log.directory.back() == '\\' && log.name.find(log.directory) != std::string::npos,
            "a directory not the name's");
  }
  return 0;
}
