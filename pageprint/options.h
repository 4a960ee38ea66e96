// IMPRIME's command line: the options record, read from the program's arguments, and the file
// word made into a DOS search pattern. Both are pure decisions on the words typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pageprint {

struct PrintOptions {
  uint8_t lptIndex = 0;  // 0..2 for LPT1..LPT3
  bool viewOnly = false;
  bool pagePrompt = true;  // ask before each page
  bool loop = false;
  uint8_t copies = 1;   // 1..255
  uint8_t spacing = 3;  // blank lines after each printed page, 0..90
  uint8_t tempo = 0;    // 0..9: the delay after each decoded byte, in tens of milliseconds
  bool showPrompt = true;
  bool confirmFile = false;
  bool mono = false;
  bool silent = false;
  bool usage = false;    // no argument, or /?
  std::string fileWord;  // the first word, upper-cased, at most 80 characters
};

inline constexpr uint8_t kMaxSpacing = 90;
inline constexpr uint8_t kMaxTempo = 9;

// Every word is upper-cased and split at "/"; a piece's name ends at a blank or a digit, and the
// value of a name ending in "=" is the run of digits after it (none gives 0, above 255 gives 255).
PrintOptions ParseOptions(const std::vector<std::string>& arguments);

// The result codes of a run, which are its exit codes.
enum Result : uint8_t {
  kDone = 0,
  kPrinterAway = 2,
  kIllegalName = 3,
  kNotFound = 4,
  kEmptyPage = 5,
  kUsage = 7,
  kFileError = 8,
};

struct FilePattern {
  uint8_t result = kDone;  // kDone, or kIllegalName
  std::string pattern;     // without the extension: "B:*", "C:\PAGES\P*"
};

// The first word made into a search pattern: cut at its first "." or "/", dropped when a part
// of its path names a DOS device, "*" added when empty or ending with ":" or "\". Accepted
// characters are "*", "?", digits, ":", letters, "\" and "_"; the name has at most 8 of them.
FilePattern MakeFilePattern(std::string_view word);

}  // namespace pageprint
