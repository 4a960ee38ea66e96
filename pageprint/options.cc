#include "pageprint/options.h"

#include <algorithm>
#include <array>

namespace pageprint {

namespace {

constexpr size_t kFileWordLength = 80;
constexpr size_t kNameLength = 8;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  }
  return upper;
}

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// One option as typed: its name up to a blank or a digit, and the digits after a name that ends
// in "=".
struct Token {
  std::string name;
  unsigned value = 0;
};

Token ReadToken(std::string_view piece) {
  Token token;
  size_t i = 0;
  while (i < piece.size() && piece[i] != ' ' && !IsDigit(piece[i])) token.name += piece[i++];
  if (!token.name.empty() && token.name.back() == '=') {
    while (i < piece.size() && IsDigit(piece[i])) {
      token.value = std::min(255u, token.value * 10 + unsigned(piece[i] - '0'));
      ++i;
    }
  }
  return token;
}

std::vector<Token> Tokens(const std::vector<std::string>& arguments) {
  std::vector<Token> tokens;
  for (const std::string& argument : arguments) {
    const std::string upper = Upper(argument);
    size_t slash = upper.find('/');
    while (slash != std::string::npos) {
      const size_t next = upper.find('/', slash + 1);
      const size_t end = next == std::string::npos ? upper.size() : next;
      tokens.push_back(ReadToken(std::string_view(upper).substr(slash + 1, end - slash - 1)));
      slash = next;
    }
  }
  return tokens;
}

// PRN and AUX are DOS's other names for LPT1 and COM1.
constexpr std::array<std::string_view, 11> kDevices{"NUL",  "CON",  "LPT1", "LPT2", "LPT3", "COM1",
                                                    "COM2", "COM3", "COM4", "PRN",  "AUX"};
static_assert(kDevices.size() == 11);

bool IsDevice(std::string_view part) {
  return std::find(kDevices.begin(), kDevices.end(), part) != kDevices.end();
}

bool Accepted(char ch) {
  return ch == '*' || ch == '?' || IsDigit(ch) || ch == ':' || (ch >= 'A' && ch <= 'Z') ||
         ch == '\\' || ch == '_';
}

}  // namespace

PrintOptions ParseOptions(const std::vector<std::string>& arguments) {
  PrintOptions o;
  if (arguments.empty()) {
    o.usage = true;
    return o;
  }
  o.fileWord = Upper(arguments.front()).substr(0, kFileWordLength);
  for (const Token& t : Tokens(arguments)) {
    const std::string& n = t.name;
    const uint8_t value = uint8_t(t.value);
    if (n == "?") {
      o.usage = true;
    } else if (n == "PORT=" || n == "P=") {
      o.lptIndex = value >= 1 && value <= 3 ? uint8_t(value - 1) : 0;
    } else if (n == "COPIES=" || n == "C=") {
      // No floor is written for the copies; a count of none would print nothing and report it
      // as done, so 0 (or no digits) keeps the single copy of the default.
      o.copies = std::max<uint8_t>(value, 1);
    } else if (n == "ESPACES=" || n == "E=") {
      o.spacing = std::min(value, kMaxSpacing);
    } else if (n == "TEMPO=" || n == "T=") {
      o.tempo = value > kMaxTempo ? 0 : value;
    } else if (n == "CONFIRM" || n == "C") {
      o.confirmFile = true;
    } else if (n == "DISCRET" || n == "D") {
      o.showPrompt = false;
    } else if (n == "AUTO" || n == "A") {
      o.pagePrompt = false;
    } else if (n == "BOUCLE" || n == "B") {
      o.loop = true;
    } else if (n == "MONO" || n == "M") {
      o.mono = true;
    } else if (n == "VISU" || n == "V") {
      o.viewOnly = true;
    } else if (n == "SILENCE" || n == "S") {
      o.silent = true;
    }
  }
  if (o.loop) {
    o.viewOnly = true;
    o.pagePrompt = false;
  }
  return o;
}

FilePattern MakeFilePattern(std::string_view word) {
  FilePattern s;
  std::string pattern = Upper(word).substr(0, kFileWordLength);
  pattern = pattern.substr(0, pattern.find_first_of("./"));
  // A device anywhere in the path would be opened as the device: the word is dropped.
  size_t start = 0;
  while (start <= pattern.size()) {
    const size_t end = std::min(pattern.find_first_of(":\\", start), pattern.size());
    if (IsDevice(std::string_view(pattern).substr(start, end - start))) {
      pattern.clear();
      break;
    }
    start = end + 1;
  }
  if (pattern.empty() || pattern.back() == ':' || pattern.back() == '\\') pattern += '*';
  s.pattern = pattern;
  const size_t nameStart = pattern.find_last_of(":\\");
  const size_t nameLength =
      nameStart == std::string::npos ? pattern.size() : pattern.size() - nameStart - 1;
  if (!std::all_of(pattern.begin(), pattern.end(), Accepted) || nameLength > kNameLength) {
    s.result = kIllegalName;
  }
  return s;
}

}  // namespace pageprint
