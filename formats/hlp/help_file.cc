/*
 * Finds the fields of a help file inside its loaded image, reads them for display and overwrites
 * them in place. FindHelpEntry turns a page number into an offset, from which FieldAt measures a
 * title or body line. WriteField keeps the image's length, so offsets found earlier stay valid
 * after an edit. Loading splits off the end markers and saving joins them on again.
 */
#include "formats/hlp/help_file.h"

#include <algorithm>

#include "ui/file_services.h"

namespace formats {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool EndsField(char c, bool hashEnds) {
  return c == '\r' || c == '\n' || c == '"' || (hashEnds && c == '#');
}

bool Hidden(char c) {
  return c == '#' || c == '\r' || c == '\n';
}

// The offset of the closing double quote of the entry starting at `offset`, or the image's end.
size_t EntryEnd(std::string_view image, size_t offset) {
  const size_t quote = image.find('"', std::min(offset, image.size()));
  return quote == std::string_view::npos ? image.size() : quote;
}

}  // namespace

int HelpPageCount(std::string_view image) {
  const size_t hash = image.find('#');
  if (hash == std::string_view::npos) return 0;
  int count = 0;
  // Stopping after three digits keeps the count under 1000: "#1234" reads as 123, and "#300" as
  // 300, then cut to 255.
  for (size_t i = hash + 1; i < image.size() && i <= hash + 3 && IsDigit(image[i]); ++i) {
    count = count * 10 + (image[i] - '0');
  }
  return std::min(count, kMaxHelpPages);
}

std::optional<size_t> FindHelpEntry(std::string_view image, HelpEntry entry, int page) {
  const std::string key = std::string(".") + char(entry) + std::to_string(page);
  for (size_t at = image.find(key); at != std::string_view::npos; at = image.find(key, at + 1)) {
    const size_t after = at + key.size();
    // For page 1, ".T10" matches the key ".T1"; the digit after it sends the search on.
    if (after < image.size() && IsDigit(image[after])) continue;
    const size_t quote = image.find('"', after);
    // With no quote after this match, a later match could have none either.
    if (quote == std::string_view::npos) return std::nullopt;
    return quote + 1;
  }
  return std::nullopt;
}

HelpField FieldAt(std::string_view image, size_t offset, size_t maxLength, bool hashEnds) {
  // An offset past the end becomes an empty field at the image's end.
  HelpField field{std::min(offset, image.size()), 0, 0};
  while (field.length < maxLength && field.offset + field.length < image.size() &&
         !EndsField(image[field.offset + field.length], hashEnds)) {
    ++field.length;
  }
  // Differs from the length only for titles: "AB###" has length 5 and text length 2. With hashEnds
  // the field already stopped before the "#".
  while (field.textLength < field.length && image[field.offset + field.textLength] != '#') {
    ++field.textLength;
  }
  return field;
}

size_t BodyStride(std::string_view image, size_t body) {
  // EntryEnd never falls below the clamped start, so the subtraction cannot wrap.
  const std::string_view content = image.substr(
      std::min(body, image.size()), EntryEnd(image, body) - std::min(body, image.size()));
  const bool cr = content.find('\r') != std::string_view::npos;
  const bool lf = content.find('\n') != std::string_view::npos;
  if (cr && lf) return kHelpLineLength + 3;
  if (cr || lf) return kHelpLineLength + 2;
  return kHelpLineLength + 1;
}

std::optional<HelpField> TitleField(std::string_view image, int page) {
  const std::optional<size_t> title = FindHelpEntry(image, HelpEntry::kTitle, page);
  if (!title) return std::nullopt;
  return FieldAt(image, *title, kHelpTitleLength, false);
}

std::optional<HelpField> BodyLineField(std::string_view image, int page, int line) {
  if (line < 1 || line > kHelpBodyLines) return std::nullopt;
  const std::optional<size_t> body = FindHelpEntry(image, HelpEntry::kBody, page);
  if (!body) return std::nullopt;
  const size_t start = *body + size_t(line - 1) * BodyStride(image, *body);
  if (start > image.size()) return std::nullopt;
  return FieldAt(image, start, kHelpLineLength, true);
}

std::string TitleText(std::string_view image, size_t title) {
  std::string text;
  // The limit counts stored characters, so a "#" among the first 30 shortens the title shown.
  const size_t end = std::min(EntryEnd(image, title), title + kHelpTitleLength);
  for (size_t i = title; i < end; ++i) {
    if (!Hidden(image[i])) text += image[i];
  }
  return text;
}

std::string BodyText(std::string_view image, size_t body) {
  std::string text;
  const size_t end = EntryEnd(image, body);
  // Here the limit of 418 counts shown characters only; line ends and "#" use up none of it.
  constexpr size_t kMost = kHelpLineLength * kHelpBodyLines;
  for (size_t i = body; i < end && text.size() < kMost; ++i) {
    if (!Hidden(image[i])) text += image[i];
  }
  return text;
}

void WriteField(std::string& image, const HelpField& field, std::string_view text) {
  for (size_t i = 0; i < field.length && field.offset + i < image.size(); ++i) {
    image[field.offset + i] = i < text.size() ? text[i] : ' ';
  }
}

uint16_t LoadHelpFile(ui::Toolkit& tk, std::string_view name, HelpFile* file) {
  uint32_t length = 0;
  uint16_t error = ui::LoadWholeFile(tk, name, &length);
  if (error != 0) return error;
  const std::vector<uint8_t>& loaded = tk.files.LoadedFile;
  uint32_t size = 0;
  error = ui::GetFileSize(tk, name, &size);
  if (error != 0) return error;
  // The caller's file is touched only once both calls have succeeded, so an error leaves it as it
  // was.
  file->image.assign(reinterpret_cast<const char*>(loaded.data()),
                     std::min<size_t>(length, loaded.size()));
  // The tail is rebuilt from its length alone: 1000 bytes on disk with 998 loaded give two Ctrl-Z.
  file->tail.assign(size > length ? size - length : 0, char(ui::kCtrlZ));
  return 0;
}

uint16_t SaveHelpFile(ui::Toolkit& tk, std::string_view name, const HelpFile& file) {
  uint32_t written = 0;
  // The tail already carries the end markers, hence the exact mode.
  return ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, name, file.image + file.tail, &written);
}

}  // namespace formats
