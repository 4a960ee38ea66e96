/*
 * Turns the text of a telephone directory file into its 40 entries and back. ReadDirectoryText
 * takes one token per line from Tokens, shapes each with Field (the number with Digits as well)
 * and stores the entry once its five fields are in. DirectoryFileLines goes the other way, with
 * Written putting back the mark of an empty field. The two functions at the end join these to
 * loading and saving through the toolkit.
 */
#include "formats/anr/directory_file.h"

#include "formats/text/text_file.h"

namespace formats::anr {

namespace {

// Walks the text a token at a time.
class Tokens {
 public:
  // Without a Ctrl-Z, find gives npos and the whole text is kept. text_ is a view, so the caller's
  // bytes must outlive this object.
  explicit Tokens(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}
  bool AtEnd() {
    SkipLineEnds();
    return at_ >= text_.size();
  }
  // At the end of the text this returns an empty token, so an entry cut short gets empty fields
  // instead of an error.
  std::string Next() {
    SkipLineEnds();
    std::string token;
    while (at_ < text_.size() && !IsLineEnd(text_[at_]) && text_[at_] != ' ' &&
           token.size() < kTokenLength) {
      char c = text_[at_++];
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      token.push_back(c);
    }
    // The rest of the line is no next field: a blank or an eleventh character would otherwise
    // shift every later field of the entry.
    while (at_ < text_.size() && !IsLineEnd(text_[at_])) ++at_;
    return token;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  void SkipLineEnds() {
    while (at_ < text_.size() && IsLineEnd(text_[at_])) ++at_;
  }
  std::string_view text_;
  size_t at_ = 0;
};

std::string Field(const std::string& token, size_t length) {
  if (token == ":") return "";
  return token.substr(0, length);
}

// The token was cut to 10 characters before this, separators included: "01-23-45-67" arrives as
// "01-23-45-6" and leaves "0123456".
std::string Digits(const std::string& token) {
  std::string digits;
  for (const char c : token) {
    if (c >= '0' && c <= '9' && digits.size() < kNumberLength) digits.push_back(c);
  }
  return digits;
}

// The entry number of a token: 1..40, or 0.
size_t EntryNumber(const std::string& token) {
  // Leading zeros count towards the two characters: "07" is entry 7, "007" is refused.
  if (token.empty() || token.size() > 2) return 0;
  size_t n = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + size_t(c - '0');
  }
  return n >= 1 && n <= kEntryCount ? n : 0;
}

std::string Written(const std::string& field) {
  return field.empty() ? ":" : field;
}

}  // namespace

Directory ReadDirectoryText(std::string_view text) {
  Directory entries;
  Tokens tokens(text);
  while (!tokens.AtEnd()) {
    if (tokens.Next() != "#") continue;
    const size_t n = EntryNumber(tokens.Next());
    if (n == 0) continue;
    DirectoryEntry entry;
    entry.name = Field(tokens.Next(), kNameLength);
    entry.prefix = Field(tokens.Next(), kPrefixLength);
    entry.number = Digits(Field(tokens.Next(), kNumberLength));
    entry.service = Field(tokens.Next(), kServiceLength);
    entry.config = Field(tokens.Next(), kConfigLength);
    entries[n - 1] = entry;
    if (n == kEntryCount) break;
  }
  return entries;
}

std::vector<std::string> DirectoryFileLines(const Directory& entries) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < kEntryCount; ++i) {
    const DirectoryEntry& e = entries[i];
    lines.insert(lines.end(), {"#", std::to_string(i + 1), Written(e.name), Written(e.prefix),
                               Written(e.number), Written(e.service), Written(e.config)});
  }
  return lines;
}

uint16_t ReadDirectoryFile(ui::Toolkit& tk, std::string_view name, Directory* entries) {
  uint32_t length = 0;
  const uint16_t error = ui::LoadWholeFile(tk, name, &length);
  if (error != 0) return error;
  const std::vector<uint8_t>& loaded = tk.files.LoadedFile;
  // Bounded by the buffer as well as the reported length, so the view cannot run past the loaded
  // bytes.
  const size_t size = std::min<size_t>(length, loaded.size());
  *entries =
      ReadDirectoryText(std::string_view(reinterpret_cast<const char*>(loaded.data()), size));
  return 0;
}

uint16_t WriteDirectoryFile(ui::Toolkit& tk, std::string_view name, const Directory& entries) {
  return WriteTextFile(tk, ui::WriteMode::kCreate, name, DirectoryFileLines(entries));
}

}  // namespace formats::anr
