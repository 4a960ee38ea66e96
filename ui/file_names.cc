#include "ui/file_names.h"

#include <algorithm>

#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Names DOS keeps for its devices, whatever extension follows. PRN and AUX are DOS's other names
// for LPT1 and COM1: a save under them would go to the printer or out on the serial line.
constexpr std::array<std::string_view, 11> kDeviceNames = {
    "CON", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "NUL", "PRN", "AUX"};
static_assert(kDeviceNames.size() == 11);

bool NamesDevice(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '.' && name[i] != ':' && name[i] != '\\') continue;
    std::string component;
    for (char c : name.substr(start, i - start)) component.push_back(Upper(c));
    if (std::find(kDeviceNames.begin(), kDeviceNames.end(), component) != kDeviceNames.end()) {
      return true;
    }
    start = i + 1;
  }
  return false;
}

// More than one dot in a directory's name or the file's: a dot in a directory before the name
// ("C:\DIR.X\T") is DOS's own.
bool TwoDotsInAPart(std::string_view name) {
  int dots = 0;
  for (char c : name) {
    if (c == '\\' || c == ':') dots = 0;
    if (c == '.' && ++dots > 1) return true;
  }
  return false;
}

bool Unsafe(std::string_view name) {
  if (TwoDotsInAPart(name)) return true;
  const auto colons = std::count(name.begin(), name.end(), ':');
  if (colons > 1) return true;
  if (colons == 1 && name.find(':') != 1) return true;
  if (name.find_first_of("\"+,/;<=>") != std::string_view::npos) return true;
  return NamesDevice(name);
}

}  // namespace

std::string NormaliseDirectory(std::string_view value) {
  std::string dir;
  for (char c : value) {
    if (c == '*' || c == '?') break;
    dir.push_back(Upper(c));
  }
  if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
  return dir;
}

std::string ReadDirectoryVariable(Toolkit& tk, const DirectoryVariable& variable) {
  const std::string value = tk.machine.dos().GetEnv(variable.name);
  if (value.empty()) return {};
  std::string dir = NormaliseDirectory(value);
  if (!HasOption(tk, "?") && !HasOption(tk, "AIDE")) {
    std::string line(variable.startupLine);
    line += dir;
    line += ']';
    tk.machine.console().WriteLine(line);
  }
  return dir;
}

std::string ForceExtension(std::string_view ext, std::string_view name) {
  ext = ext.substr(0, 3);
  name = name.substr(0, kMaxNameLength);
  const std::string any = "*." + std::string(ext);
  if (name.empty() || Unsafe(name)) return any;

  const size_t mark = name.find_last_of("*-.:?\\");
  std::string out;
  if (mark == std::string_view::npos) {
    out = std::string(name.substr(0, 8)) + "." + std::string(ext);
  } else {
    switch (name[mark]) {
      case '*':
      case '?': {
        // Only a dot of the name itself starts its extension: in C:\DIR.X\T* the dot belongs
        // to the directory, and the pattern T* must stay.
        const size_t dirLength = DirectoryPart(name).size();
        const size_t dot = name.rfind('.');
        const bool typedExtension = dot != std::string_view::npos && dot >= dirLength;
        // A pattern whose wildcards were all in its extension, with no name before its dot
        // (".?"), lists the family's files, as ".TXT" does.
        if (typedExtension && dot == dirLength) {
          out = std::string(name.substr(0, dirLength)) + any;
          break;
        }
        // The name part cut to 8 as a plain name's is, so that the rule given its own result
        // gives it back.
        const size_t nameEnd = typedExtension ? dot : name.size();
        out = std::string(name.substr(0, dirLength)) +
              std::string(name.substr(dirLength, nameEnd - dirLength).substr(0, 8)) + "." +
              std::string(ext);
        break;
      }
      case '-':
        out = std::string(name);
        break;
      case '.': {
        const std::string_view dir = DirectoryPart(name.substr(0, mark));
        const std::string_view base = name.substr(dir.size(), mark - dir.size()).substr(0, 8);
        out = base.empty() ? std::string(dir) + any
                           : std::string(dir) + std::string(base) + "." + std::string(ext);
        break;
      }
      case ':':
        // A drive alone lists the family's files; a drive and a plain name ("A:TOTO") is that
        // file, cut and given its extension as a plain name is, not a pattern.
        out = mark == name.size() - 1
                  ? std::string(name) + any
                  : std::string(name.substr(0, mark + 1)) + std::string(name.substr(mark + 1, 8)) +
                        "." + std::string(ext);
        break;
      case '\\':
        // The name after the directory is cut as a plain name is, so that the rule given its own
        // result gives it back.
        out = mark == name.size() - 1
                  ? std::string(name) + any
                  : std::string(name.substr(0, mark + 1)) + std::string(name.substr(mark + 1, 8)) +
                        "." + std::string(ext);
        break;
    }
  }
  if (out.size() > kMaxNameLength) out.resize(kMaxNameLength);
  return out;
}

std::string_view DirectoryPart(std::string_view name) {
  const size_t last = name.find_last_of(":\\");
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

std::string_view NamePart(std::string_view name) {
  return name.substr(DirectoryPart(name).size());
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace ui
