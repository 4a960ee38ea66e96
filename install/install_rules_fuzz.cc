// libFuzzer target: any bytes as INSTALL edits an old CONFIG.SYS and as it takes a typed
// installation directory (the first byte picks which). The edited CONFIG.SYS keeps every other
// line of the old file byte for byte and in order, holds one STACKS directive, its own, on the
// last line, keeps the end-of-file character where the file had one, and is left as it is by a
// second edit; a directory accepted stays inside the drive: 8.3 parts between "\", none of them
// "." or "..", none naming a DOS device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "install/install_rules.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "INSTALL: %s\n", what);
  std::abort();
}

constexpr std::string_view kOwnLine = "STACKS=0,0";

// The lines of a text, each with its LF, as the edit cuts them.
template <typename Visit>
void EachLine(std::string_view text, Visit visit) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    visit(text.substr(at, next - at));
    at = next;
  }
}

void CheckConfigSys(const std::string& old) {
  const std::string edited = install::EditedConfigSys(old);
  const bool endMarked = !old.empty() && uint8_t(old.back()) == install::kEndOfFile;
  const std::string ending = std::string(kOwnLine) + (endMarked ? "\x1A" : "\r\n");
  Require(edited.size() >= ending.size() &&
              edited.compare(edited.size() - ending.size(), ending.size(), ending) == 0,
          "the file not ended by its own STACKS line");
  std::string_view body = old;
  if (endMarked) body.remove_suffix(1);
  std::string kept;
  if (old.size() <= install::kConfigSysEditLimit) {
    EachLine(body, [&kept](std::string_view line) {
      if (!install::IsStacksDirective(line)) kept += line;
    });
  } else {
    kept = body;
  }
  if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
  Require(edited == kept + ending, "a line of the old file lost, changed or moved");
  if (old.size() <= install::kConfigSysEditLimit) {
    int directives = 0;
    EachLine(std::string_view(edited).substr(0, edited.size() - ending.size() + kOwnLine.size()),
             [&directives](std::string_view line) {
               if (install::IsStacksDirective(line)) ++directives;
             });
    Require(directives == 1, "a STACKS directive besides the file's own");
  }
  if (edited.size() <= install::kConfigSysEditLimit) {
    Require(install::EditedConfigSys(edited) == edited, "a second edit changed the file");
  }
}

bool NamesDevice(std::string_view part) {
  std::string upper(part.substr(0, part.find('.')));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  for (std::string_view device :
       {"CON", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "NUL", "PRN", "AUX"}) {
    if (upper == device) return true;
  }
  return false;
}

void CheckDirectory(std::string_view name) {
  if (!install::ValidInstallDirectory(name)) return;
  Require(!name.empty() && name.front() != '\\' && name.back() != '\\', "a directory at the root");
  Require(name.find(':') == std::string_view::npos, "a directory on another drive");
  for (size_t at = 0;;) {
    const size_t slash = std::min(name.find('\\', at), name.size());
    const std::string_view part = name.substr(at, slash - at);
    const size_t dot = part.find('.');
    Require(part != "." && part != "..", "a directory out of the drive");
    Require(part.substr(0, dot).size() >= 1 && part.substr(0, dot).size() <= 8 &&
                (dot == std::string_view::npos || part.size() - dot - 1 <= 3),
            "a part past 8.3");
    Require(!NamesDevice(part), "a directory naming a DOS device");
    if (slash == name.size()) break;
    at = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    CheckDirectory(rest);
  } else {
    CheckConfigSys(rest);
  }
  return 0;
}
