// libFuzzer target: any HLP bytes edited as NOVALUNE edits a page: the first bytes pick the page,
// the line (0 the title) and the cursor, the rest are keys (a byte 0 makes the next one an
// extended key) through the field editor, then the field is written back into the image. An
// edit never changes the image's size nor any delimiter ('"', CR, LF, and the "#" of a body
// line), and changes nothing outside its field.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "formats/hlp/help_file.h"
#include "helptool/novalune_rules.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "HLP edit: %s\n", what);
  std::abort();
}

bool Delimiter(char c, bool title) {
  return c == '"' || c == '\r' || c == '\n' || (c == '#' && !title);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int page = 1 + data[0] % 16;
  const int line = data[1] % (formats::kHelpBodyLines + 1);
  const int p = 1 + data[2] % 40;
  const size_t keyCount = data[3];
  std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string_view keys = rest.substr(0, std::min(rest.size(), keyCount));
  const std::string before(rest.substr(keys.size()));

  const std::optional<formats::HelpField> found =
      line == 0 ? formats::TitleField(before, page) : formats::BodyLineField(before, page, line);
  // NOVALUNE edits an empty field at offset 0 when the page has no such line.
  const formats::HelpField field = found.value_or(formats::HelpField{});
  Require(field.offset + field.length <= before.size(), "a field past the image");
  Require(field.length <= (line == 0 ? formats::kHelpTitleLength : formats::kHelpLineLength),
          "a field longer than its line");
  Require(field.textLength <= field.length, "a field's text longer than the field");
  const bool title = line == 0;
  for (size_t i = 0; i < field.length; ++i) {
    Require(!Delimiter(before[field.offset + i], title), "a delimiter inside a field");
  }

  helptool::FieldEditor editor = helptool::MakeFieldEditor(
      std::string_view(before).substr(field.offset, field.textLength), field.length, p);
  bool insert = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool extended = keys[i] == 0 && i + 1 < keys.size();
    if (extended) ++i;
    if (helptool::FieldKey(editor, uint8_t(keys[i]), extended, &insert)) break;
    Require(editor.text.size() <= field.length, "the editor's text past its field");
    Require(editor.p >= 1 && size_t(editor.p) <= editor.text.size() + 1, "the cursor off the text");
  }
  std::string after = before;
  if (editor.changed) formats::WriteField(after, field, editor.text);
  Require(after.size() == before.size(), "an edit changed the file's size");
  for (size_t i = 0; i < after.size(); ++i) {
    const bool inField = i >= field.offset && i < field.offset + field.length;
    if (!inField) {
      Require(after[i] == before[i], "an edit changed a byte outside its field");
    } else {
      Require(!Delimiter(after[i], title) || after[i] == before[i], "an edit wrote a delimiter");
    }
  }
  return 0;
}
