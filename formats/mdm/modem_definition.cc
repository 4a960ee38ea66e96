/*
 * Reads modem definition files into a ModemProfile and writes them back in keyed form.
 * ReadModemDefinition first clears the commands, then tries ReadKeyed, which looks for a key on
 * each line; if that recognises none, ReadPositional takes the lines after the title as values in
 * key order. Both store through StoreValue, which treats the end command and the escape prefix
 * apart from the plain commands. LoadModemProfile and SaveModemProfile put the toolkit's file
 * services around this.
 */
#include "formats/mdm/modem_definition.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "formats/text/keyed_lines.h"
#include "platform/dos/dos_names.h"
#include "ui/file_services.h"
#include "ui/message_box.h"

namespace formats {

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Walks the file line by line; any run of CR and LF bytes is one line break.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  // The line's bytes up to its end (or up to `stop`, when given, the rest being skipped), at
  // most kMaxMdmLine of them; then the line break.
  std::string_view Next(char stop = '\r') {
    const size_t start = at_;
    while (at_ < bytes_.size() && !IsLineEnd(bytes_[at_]) && bytes_[at_] != stop) ++at_;
    // The line is cut to kMaxMdmLine, but at_ goes on to the real line end, so the excess is
    // dropped and does not come back as a further line.
    const std::string_view line = bytes_.substr(start, std::min(at_ - start, kMaxMdmLine));
    while (at_ < bytes_.size() && !IsLineEnd(bytes_[at_])) ++at_;
    while (at_ < bytes_.size() && IsLineEnd(bytes_[at_])) ++at_;
    return line;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// ENDCMD's value: a decimal number, of which the low byte is kept; anything else is CR.
uint8_t EndCommandValue(std::string_view value) {
  if (value.empty()) return kDefaultEndCommand;
  uint32_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return kDefaultEndCommand;
    // The check below runs at each digit, so number cannot overflow 32 bits. 269 gives 269 & 0xFF
    // = 13, while 65536 gives the default.
    number = number * 10 + uint32_t(c - '0');
    if (number > 0xFFFF) return kDefaultEndCommand;  // past the run-time library's word
  }
  return uint8_t(number & 0xFF);
}

void StoreValue(ModemProfile* profile, MdmKey key, std::string_view value) {
  switch (key) {
    case kEndCmd:
      profile->endCommand = EndCommandValue(value);
      break;
    case kPrefix:
      profile->SetEscape(value);
      break;
    default:
      profile->SetCommand(key, value);
      break;
  }
}

std::array<std::string_view, kMdmKeyCount> KeysToFind(const MdmReadOptions& options) {
  std::array<std::string_view, kMdmKeyCount> keys{};
  for (size_t i = 0; i < kMdmKeyCount; ++i) {
    keys[i] = options.editorKeys ? kMdmKeys[i].editorKey : kMdmKeys[i].key;
  }
  return keys;
}

int ReadKeyed(std::string_view bytes, const MdmReadOptions& options, ModemProfile* profile) {
  const std::array<std::string_view, kMdmKeyCount> keys = KeysToFind(options);
  LineReader reader(bytes);
  int recognised = 0;
  while (!reader.AtEnd() && recognised < kMaxMdmKeys) {
    // The blank in front lets a key written at the start of the line be found as it is
    // elsewhere; what follows ";" is a comment.
    const std::string line = " " + UpperCaseLine(reader.Next(';'));
    const std::optional<KeyFound> found = FindFirstKey(line, keys);
    if (!found) continue;
    // A key counts even when its value is empty or it was met before, so one such line is enough
    // to keep the positional reading from being tried.
    ++recognised;
    size_t at = found->valueAt;
    while (at < line.size() && (line[at] == ' ' || line[at] == '=')) ++at;
    // The value ends at the first blank: a rest of " = ATZ E1" gives "ATZ".
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && end - at < kMaxMdmValue) ++end;
    StoreValue(profile, MdmKey(found->key), std::string_view(line).substr(at, end - at));
  }
  return recognised;
}

void ReadPositional(std::string_view bytes, ModemProfile* profile) {
  LineReader reader(bytes);
  reader.Next();  // the title
  for (size_t key = 0; key < kMdmKeyCount && !reader.AtEnd(); ++key) {
    const std::string line = UpperCaseLine(reader.Next());
    // With no blank in the line, find gives npos and the whole line is the value. A line starting
    // with a blank gives an empty value and still uses up its key.
    const std::string_view value = std::string_view(line).substr(0, line.find(' '));
    StoreValue(profile, MdmKey(key), value.substr(0, kMaxMdmValue));
  }
}

}  // namespace

void ModemProfile::SetCommand(MdmKey key, std::string_view value) {
  commands[key].Assign(value.substr(0, kMdmKeys[key].length));
}

void ModemProfile::SetEscape(std::string_view value) {
  // The cast keeps bytes from 80h up from turning negative where char is signed; like the 0 of an
  // empty value, they switch the escape off.
  const uint8_t c = value.empty() ? 0 : uint8_t(value[0]);
  if (c < 1 || c > 127) {
    prefix = 0;
    escapeSequence.clear();
    escapeCode.clear();
    return;
  }
  prefix = char(c);
  escapeSequence.Assign(std::string(3, char(c)));
  char digits[4];
  // c is at most 127, so three digits and the NUL fit; "+" is 43 and gives "043".
  std::snprintf(digits, sizeof digits, "%03u", unsigned(c));
  escapeCode.Assign(digits);
}

ModemProfile CompiledInProfile() {
  ModemProfile profile;
  for (size_t i = 0; i < kMdmKeyCount; ++i) {
    if (kMdmKeys[i].length > 0) profile.SetCommand(MdmKey(i), kMdmKeys[i].compiledIn);
  }
  // This sets the sequence alone, leaving prefix and escapeCode as constructed; GenericProfile
  // sets all three through SetEscape.
  profile.escapeSequence.Assign("+++");
  return profile;
}

ModemProfile GenericProfile() {
  ModemProfile profile = CompiledInProfile();
  profile.SetEscape("+");
  return profile;
}

int ReadModemDefinition(std::string_view bytes, const MdmReadOptions& options,
                        ModemProfile* profile) {
  // Commands that the file does not name end up empty, not at their compiled-in text. The end
  // command and the escape outlive this unless freshEndAndEscape is set.
  for (state::LenString<20>& command : profile->commands) command.clear();
  if (options.freshEndAndEscape) {
    profile->endCommand = kDefaultEndCommand;
    profile->SetEscape("");
  }
  const int recognised = ReadKeyed(bytes, options, profile);
  if (recognised == 0) ReadPositional(bytes, profile);
  return recognised;
}

std::string ModemFileTitle(std::string_view bytes) {
  // The first byte is the title's whatever it is, as the editor reads it.
  size_t end = bytes.empty() ? 0 : 1;
  while (end < bytes.size() && end < kMaxMdmTitle && !IsLineEnd(bytes[end])) ++end;
  return std::string(bytes.substr(0, end));
}

std::string WriteModemDefinition(std::string_view title, const ModemProfile& profile) {
  constexpr std::string_view kLineEnd = "\n\r";
  std::string text(title.substr(0, kMaxMdmTitle));
  text += kLineEnd;
  text += kLineEnd;
  for (size_t i = 0; i < kMdmKeyCount; ++i) {
    const MdmKeyDefinition& key = kMdmKeys[i];
    std::string value;
    if (i == kEndCmd) {
      value = std::to_string(profile.endCommand);
    } else if (i == kPrefix) {
      if (profile.prefix != 0) value = std::string(1, profile.prefix);
    } else {
      value = std::string(profile.Command(MdmKey(i)));
    }
    // INITSTR's longer key takes one column of its value's, so that ";" stays in one column.
    const size_t width = 15 - key.editorKey.size();
    // Key, " = " and padded value come to 18 characters whatever the key's length, so ";" is the
    // nineteenth. A longer value is not cut and moves it right.
    if (value.size() < width) value.resize(width, ' ');
    text += key.editorKey;
    text += " = ";
    text += value;
    text += ';';
    text += key.comment;
    text += kLineEnd;
  }
  return text;
}

uint16_t LoadModemProfile(ui::Toolkit& tk, std::string_view name, const MdmReadOptions& options,
                          ModemProfile* profile, std::string* title) {
  uint32_t length = 0;
  const uint16_t status = ui::LoadWholeFile(tk, name, &length);
  if (status != 0) {
    ui::ShowError(tk, kMdmAccessError);
    return status;
  }
  const std::vector<uint8_t>& loaded = tk.files.LoadedFile;
  // The view covers the toolkit's own buffer, so it holds until that buffer next changes; the
  // title is copied out. Taking the smaller size keeps it within the buffer.
  const std::string_view bytes(reinterpret_cast<const char*>(loaded.data()),
                               std::min<size_t>(length, loaded.size()));
  if (title) *title = ModemFileTitle(bytes);
  ReadModemDefinition(bytes, options, profile);
  return 0;
}

uint16_t SaveModemProfile(ui::Toolkit& tk, std::string_view name, std::string_view title,
                          const ModemProfile& profile) {
  uint32_t written = 0;
  // The temporary text lives until the end of this statement, so the view of it stays valid
  // throughout the call.
  return ui::WriteBuffer(tk, ui::WriteMode::kCreate, name,
                         std::string_view(WriteModemDefinition(title, profile)), &written);
}

}  // namespace formats
