// The key script of PC_KEYS: one command a line, checked whole before the program starts.
#include "platform/host/key_script.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/cp437.h"

namespace pc::host {

namespace {

constexpr uint32_t kDefaultUntilMs = 60000;
constexpr uint32_t kMaxMs = 24u * 3600u * 1000u;  // a day: anything longer is a typing error
constexpr int kMaxColumn = 80;
constexpr int kMaxRow = 25;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words and quoted texts of one line, left to right.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  bool AtEnd() {
    SkipBlanks();
    return rest_.empty();
  }

  std::string_view Word() {
    SkipBlanks();
    size_t n = 0;
    while (n < rest_.size() && !IsBlank(rest_[n])) ++n;
    const std::string_view word = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return word;
  }

  // A text in double quotes, where \" and \\ stand for " and \.
  bool Quoted(std::string* text, std::string* problem) {
    SkipBlanks();
    if (rest_.empty() || rest_[0] != '"') {
      *problem = "texte entre guillemets attendu";
      return false;
    }
    text->clear();
    for (size_t i = 1; i < rest_.size(); ++i) {
      const char c = rest_[i];
      if (c == '"') {
        rest_.remove_prefix(i + 1);
        return true;
      }
      if (c == '\\') {
        if (i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) {
          text->push_back(rest_[++i]);
          continue;
        }
        *problem = "échappement invalide (seuls \\\" et \\\\ existent)";
        return false;
      }
      text->push_back(c);
    }
    *problem = "guillemet fermant manquant";
    return false;
  }

 private:
  void SkipBlanks() {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

bool ParseNumber(std::string_view word, uint32_t low, uint32_t high, uint32_t* value) {
  if (word.empty() || word.size() > 10) return false;
  uint64_t n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + uint64_t(c - '0');
  }
  if (n < low || n > high) return false;
  *value = uint32_t(n);
  return true;
}

std::string Quote(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

// The UTF-8 text of a text command in code page 437; false when a character has no code there.
bool ToCp437(const std::string& utf8, std::string* cp437) {
  *cp437 = Utf8ToCp437(utf8);
  // The conversion marks what it cannot convert with '?': any more of them than were typed.
  return std::count(cp437->begin(), cp437->end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

using Kind = ScriptCommand::Kind;

// One line: false with a problem for a syntax error; *skip for a blank line or a comment.
bool ParseLine(std::string_view line, ScriptCommand* command, bool* skip, std::string* problem) {
  LineReader reader(line);
  *skip = false;
  if (reader.AtEnd()) {
    *skip = true;
    return true;
  }
  const std::string_view verb = reader.Word();
  if (verb[0] == '#') {
    *skip = true;
    return true;
  }

  auto number = [&](std::string_view what, uint32_t low, uint32_t high, uint32_t* value) {
    const std::string_view word = reader.Word();
    if (word.empty()) {
      *problem = std::string(what) + " manquante";
      return false;
    }
    if (!ParseNumber(word, low, high, value)) {
      *problem = std::string(what) + " invalide " + Quote(word);
      return false;
    }
    return true;
  };
  auto keyName = [&](std::vector<KeyEvent>* keys) {
    const std::string_view name = reader.Word();
    if (name.empty()) {
      *problem = "nom de touche manquant";
      return false;
    }
    if (!KeyStrokesForName(name, keys)) {
      *problem = "touche inconnue " + Quote(name);
      return false;
    }
    return true;
  };
  auto cell = [&]() {
    uint32_t column = 0, row = 0;
    if (!number("colonne", 1, kMaxColumn, &column) || !number("rangée", 1, kMaxRow, &row)) {
      return false;
    }
    command->column = int(column);
    command->row = int(row);
    return true;
  };

  if (verb == "text") {
    command->kind = Kind::kText;
    std::string utf8;
    if (!reader.Quoted(&utf8, problem)) return false;
    if (!ToCp437(utf8, &command->text)) {
      *problem = "caractère absent de la page de codes 437";
      return false;
    }
  } else if (verb == "key") {
    command->kind = Kind::kKey;
    if (!keyName(&command->keys)) return false;
  } else if (verb == "hold") {
    command->kind = Kind::kHold;
    std::vector<KeyEvent> strokes;
    if (!keyName(&strokes)) return false;
    for (const KeyEvent& k : strokes) {
      if (k.pressed) command->keys.push_back(k);
    }
    if (!number("durée", 0, kMaxMs, &command->ms)) return false;
  } else if (verb == "wait") {
    command->kind = Kind::kWait;
    if (!number("durée", 0, kMaxMs, &command->ms)) return false;
  } else if (verb == "until") {
    command->kind = Kind::kUntil;
    if (!reader.Quoted(&command->text, problem)) return false;
    command->ms = kDefaultUntilMs;
    if (!reader.AtEnd() && !number("durée", 0, kMaxMs, &command->ms)) return false;
  } else if (verb == "click") {
    command->kind = Kind::kClick;
    if (!cell()) return false;
    bool buttonGiven = false;
    while (!reader.AtEnd()) {
      const std::string_view word = reader.Word();
      const bool isButton = word == "left" || word == "right" || word == "both";
      if (isButton && !buttonGiven && !command->doubleClick) {
        command->buttons = word == "left" ? 1 : word == "right" ? 2 : 3;
        buttonGiven = true;
      } else if (word == "double" && !command->doubleClick) {
        command->doubleClick = true;
      } else {
        *problem = "argument de clic invalide " + Quote(word) + " (left, right, both, double)";
        return false;
      }
    }
  } else if (verb == "move") {
    command->kind = Kind::kMove;
    if (!cell()) return false;
  } else if (verb == "dump") {
    command->kind = Kind::kDump;
  } else {
    *problem = "commande inconnue " + Quote(verb);
    return false;
  }
  if (!reader.AtEnd()) {
    *problem = "texte en trop " + Quote(reader.Word());
    return false;
  }
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view script, std::vector<ScriptCommand>* commands,
                    std::string* error) {
  commands->clear();
  int lineNumber = 0;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    ScriptCommand command;
    command.line = lineNumber;
    bool skip = false;
    std::string problem;
    if (!ParseLine(line, &command, &skip, &problem)) {
      *error = "ligne " + std::to_string(lineNumber) + ": " + problem;
      commands->clear();
      return false;
    }
    if (!skip) commands->push_back(std::move(command));
  }
  return true;
}

}  // namespace pc::host
