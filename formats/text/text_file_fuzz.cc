// libFuzzer target: any file bytes through the text reader every text family goes through, and
// each line through the keyed-line search. The lines and their ends (LF, or CR LF) are the text
// up to its first Ctrl-Z, in order, nothing left out; the lines written back as the writer writes
// them read back as the same lines; and a key found is one of the table's, in the upper-cased
// line just before where its value starts, with no earlier key of the table in the line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/text/keyed_lines.h"
#include "formats/text/text_file.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "TXT: %s\n", what);
  std::abort();
}

// A table in the way the families order theirs: a key that holds another comes first.
constexpr std::array<std::string_view, 6> kKeys = {"_COM", "COM1",   "_NIVSON",
                                                   "_SON", "CTRLS1", "PREFIX"};
static_assert(kKeys.size() == 6);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = formats::SplitLines(text);
  const std::string_view used = text.substr(0, text.find('\x1A'));
  // The lines and their ends are the text itself, read in order: each line, then LF or CR LF
  // (the last line may have none).
  size_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    Require(line.find('\n') == std::string::npos, "a line holding its end");
    Require(used.compare(at, line.size(), line) == 0, "a line not as the text holds it");
    at += line.size();
    if (used.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else if (used.compare(at, 1, "\n") == 0) {
      at += 1;
    } else {
      Require(i + 1 == lines.size() && at == used.size(), "a line ended by something else");
    }
  }
  Require(at == used.size(), "a part of the text not read");
  const std::string written = formats::JoinLines(lines);
  Require(formats::SplitLines(written) == lines, "the lines written back read otherwise");

  for (const std::string& line : lines) {
    const std::string upper = formats::UpperCaseLine(line);
    Require(upper.size() == line.size(), "upper-casing changed a line's length");
    const auto found = formats::FindFirstKey(upper, kKeys);
    if (!found) {
      for (std::string_view key : kKeys) {
        Require(upper.find(key) == std::string::npos, "a key in the line not found");
      }
      continue;
    }
    Require(found->key < kKeys.size(), "a key outside the table");
    const std::string_view key = kKeys[found->key];
    Require(found->valueAt >= key.size() && found->valueAt <= upper.size() &&
                upper.compare(found->valueAt - key.size(), key.size(), key) == 0,
            "a value not just after its key");
    for (size_t k = 0; k < found->key; ++k) {
      Require(upper.find(kKeys[k]) == std::string::npos, "an earlier key of the table passed over");
    }
  }
  return 0;
}
