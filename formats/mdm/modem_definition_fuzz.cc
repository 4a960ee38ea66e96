// libFuzzer target: any file bytes through the MDM reader, as the emulator looks for its keys and
// as the modem-file editor does. What is read must fit the profile's fields (each command within
// its key's length, upper case, one line; the escape character usable and its derived texts
// agreeing), and the editor's file written from it must read back as the same profile whenever
// the keyed form can carry its values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/mdm/modem_definition.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "MDM: %s\n", what);
  std::abort();
}

void CheckFields(const formats::ModemProfile& profile) {
  for (size_t i = 0; i < formats::kMdmKeyCount; ++i) {
    const std::string_view command = profile.commands[i].view();
    Require(command.size() <= formats::kMdmKeys[i].length, "a command longer than its field");
    for (char c : command) {
      Require(!(c >= 'a' && c <= 'z'), "a command not upper-cased");
      Require(c != '\r' && c != '\n', "a command across lines");
    }
  }
  if (profile.prefix != 0) {
    const auto code = uint8_t(profile.prefix);
    Require(code >= 1 && code <= 127, "an unusable escape character kept");
    Require(profile.escapeSequence.view() == std::string(3, profile.prefix),
            "the escape sequence is not the character three times");
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", unsigned(code));
    Require(profile.escapeCode.view() == digits, "the escape code is not the character's");
  }
}

// Whether the keyed form can carry a value: the reader takes the first key of its table found
// anywhere in a line, skips blanks and "=" after it, and takes ";" as the start of the comment.
// A value holding a key's word, a ";", or starting with "=" (which only an older positional file
// or the editor's own field can give) is not carried.
bool Carried(std::string_view value) {
  if (value.find(';') != std::string_view::npos || value.rfind('=', 0) == 0) return false;
  for (const formats::MdmKeyDefinition& key : formats::kMdmKeys) {
    const std::string_view word = key.editorKey.substr(0, key.editorKey.find(' '));
    if (value.find(word) != std::string_view::npos) return false;
  }
  return true;
}

bool KeyedFormCarries(const formats::ModemProfile& profile) {
  for (const state::LenString<20>& command : profile.commands) {
    if (!Carried(command.view())) return false;
  }
  return Carried(std::string_view(&profile.prefix, profile.prefix != 0 ? 1 : 0));
}

bool SameProfile(const formats::ModemProfile& a, const formats::ModemProfile& b) {
  for (size_t i = 0; i < formats::kMdmKeyCount; ++i) {
    if (a.commands[i].view() != b.commands[i].view()) return false;
  }
  // The editor holds the commands, the end code and the escape character; the texts derived from
  // the character for the emulator follow it (CheckFields), and with none they are the emulator's
  // business alone.
  return a.endCommand == b.endCommand && a.prefix == b.prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool editorKeys : {false, true}) {
    formats::ModemProfile profile = formats::CompiledInProfile();
    const int recognised = formats::ReadModemDefinition(bytes, {editorKeys}, &profile);
    Require(recognised >= 0 && recognised <= formats::kMaxMdmKeys, "keys counted past the most");
    CheckFields(profile);
    if (!editorKeys || !KeyedFormCarries(profile)) continue;
    // The editor saves what it read under the file's own title, and reads its file back.
    const std::string written =
        formats::WriteModemDefinition(formats::ModemFileTitle(bytes), profile);
    formats::ModemProfile again = formats::CompiledInProfile();
    Require(formats::ReadModemDefinition(written, {true}, &again) > 0,
            "the editor's file read back without keys");
    Require(SameProfile(profile, again), "the editor's file reads back as another profile");
  }
  return 0;
}
