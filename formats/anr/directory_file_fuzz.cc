// libFuzzer target: any file bytes through the directory reader, as QUILMAR and the directory
// editor load an ANR. Every field read must fit its length, upper case and without a blank or a
// line's end, the number digits only; and the file written from the entries must read back as
// the same 40 entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/anr/directory_file.h"
#include "formats/text/text_file.h"

namespace {

namespace anr = formats::anr;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ANR: %s\n", what);
  std::abort();
}

void CheckField(const std::string& field, size_t length) {
  Require(field.size() <= length, "a field longer than its length");
  Require(field != ":", "the empty field's mark kept as a value");
  for (char c : field) {
    Require(!(c >= 'a' && c <= 'z'), "a field not upper-cased");
    Require(c != ' ' && c != '\r' && c != '\n' && c != '\x1A', "a blank or a line end in a field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const anr::Directory entries = anr::ReadDirectoryText(bytes);
  for (const anr::DirectoryEntry& e : entries) {
    CheckField(e.name, anr::kNameLength);
    CheckField(e.prefix, anr::kPrefixLength);
    CheckField(e.number, anr::kNumberLength);
    CheckField(e.service, anr::kServiceLength);
    CheckField(e.config, anr::kConfigLength);
    for (char c : e.number) Require(c >= '0' && c <= '9', "a number holding a non-digit");
  }
  // The file as the writer leaves it on the drive: its lines and the one Ctrl-Z.
  const std::vector<std::string> lines = anr::DirectoryFileLines(entries);
  Require(lines.size() == 7 * anr::kEntryCount, "a file not of seven lines an entry");
  const std::string written = formats::JoinLines(lines) + "\x1A";
  Require(anr::ReadDirectoryText(written) == entries, "the written file reads back otherwise");
  return 0;
}
