/*
 * Works out the bytes of the start-up files and decides which names are acceptable, purely from
 * the strings and answers passed in. Nothing here touches a disk or keeps state, so the calls need
 * no particular order. The CONFIG.SYS edit filters lines through the directive test before adding
 * its own, and both batch texts share one option builder. Name checks ignore case, and directory
 * paths are judged one component at a time.
 */
#include "install/install_rules.h"

#include <algorithm>
#include <cctype>

namespace install {

namespace {

constexpr std::string_view kStacksLine = "STACKS=0,0";

char Upper(char c) {
  return char(std::toupper(static_cast<unsigned char>(c)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

// DOS accepts these in a name besides letters and digits.
bool IsNameCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// A directory under a device's name cannot be made: DOS opens the device instead.
bool NamesDevice(std::string_view base) {
  for (std::string_view device :
       {"CON", "NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"}) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  return false;
}

// Splits at the first dot, so a second dot lands in the extension and fails the character test.
// "." and ".." fail because their base is empty.
bool Valid83(std::string_view part) {
  const size_t dot = part.find('.');
  const std::string_view base = part.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  // "QUIL." is refused, though "QUIL" without the dot passes.
  if (dot != std::string_view::npos && extension.empty()) return false;
  if (NamesDevice(base)) return false;
  return std::all_of(base.begin(), base.end(), IsNameCharacter) &&
         std::all_of(extension.begin(), extension.end(), IsNameCharacter);
}

}  // namespace

bool IsStacksDirective(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  line.remove_prefix(at);
  if (line.size() < 6 || !EqualsIgnoringCase(line.substr(0, 6), "STACKS")) return false;
  if (line.size() == 6) return true;
  // The next character must end the word, so "STACKSIZE=1" is not taken for the directive.
  const char next = line[6];
  return next == ' ' || next == '\t' || next == '=' || next == '\r' || next == '\n';
}

// An existing end mark is taken off first and put back last, so the new line stays in front of it:
// "FILES=20", CR LF, mark becomes "FILES=20", CR LF, "STACKS=0,0", mark.
std::string EditedConfigSys(const std::optional<std::string>& old) {
  if (!old) return std::string(kStacksLine) + char(kEndOfFile);
  std::string body = *old;
  const bool endMarked = !body.empty() && uint8_t(body.back()) == kEndOfFile;
  if (endMarked) body.pop_back();
  // A larger file skips the filter: its own STACKS lines stay and the new one is still appended.
  if (old->size() <= kConfigSysEditLimit) {
    std::string kept;
    for (size_t at = 0; at < body.size();) {
      const size_t end = body.find('\n', at);
      // Each line carries its own line end into the copy, so kept lines stay byte for byte.
      const size_t next = end == std::string::npos ? body.size() : end + 1;
      const std::string_view line = std::string_view(body).substr(at, next - at);
      if (!IsStacksDirective(line)) kept += line;
      at = next;
    }
    body = kept;
  }
  // Without this, an unterminated last line would run into the added directive.
  if (!body.empty() && body.back() != '\n') body += "\r\n";
  body += kStacksLine;
  body += endMarked ? std::string(1, char(kEndOfFile)) : std::string("\r\n");
  return body;
}

// Options are joined without spaces: no mouse port, modem9600 false and lastConfiguration true
// give "/R-/DC".
std::string BatchOptions(const StartAnswers& answers) {
  std::string options;
  if (answers.mousePort) options += std::string("/G") + answers.mousePort;
  if (!answers.modem9600) options += "/R-";
  if (answers.lastConfiguration) options += "/DC";
  return options;
}

std::string QuilBatBytes(std::string_view directory, const StartAnswers& answers) {
  std::string bytes = "CD " + std::string(directory) + "\r\nQUILMAR " + BatchOptions(answers);
  if (answers.lastConfiguration) bytes += "\r\nCD \\\r\n";
  return bytes;
}

std::string AutoexecBatBytes(const StartAnswers& answers) {
  std::string bytes = "QUILMAR " + BatchOptions(answers);
  if (answers.lastConfiguration) bytes += "\r\n";
  return bytes;
}

bool ValidInstallDirectory(std::string_view name) {
  if (name.empty()) return false;
  for (size_t at = 0;;) {
    const size_t slash = name.find('\\', at);
    // On the last component slash is npos, and the huge count simply takes the rest. A leading,
    // doubled or trailing backslash yields an empty part, which is refused.
    const std::string_view part = name.substr(at, slash - at);
    if (!Valid83(part)) return false;
    if (slash == std::string_view::npos) return true;
    at = slash + 1;
  }
}

bool IsSuiteOwnFile(std::string_view name) {
  for (std::string_view program : kPrograms) {
    if (EqualsIgnoringCase(name, program)) return true;
  }
  if (EqualsIgnoringCase(name, "A_DROITE.HPV") || EqualsIgnoringCase(name, "A_DROITE.HPT")) {
    return true;
  }
  // The last dot counts here, and the extension alone decides: "notes.hlp" is the suite's own too.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot + 1);
  for (std::string_view own : {"HLP", "CNF", "PRX", "MDM"}) {
    if (EqualsIgnoringCase(extension, own)) return true;
  }
  return false;
}

}  // namespace install
