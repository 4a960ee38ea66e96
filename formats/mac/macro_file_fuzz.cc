// libFuzzer target: any file bytes cut into lines as the text reader cuts them, then through the
// macro reader, as QUILMAR and the macro editor load a MAC. Every macro read must fit its 50
// characters, upper case and on one line; and the file written from the macros must read back as
// the same ten macros whenever a macro's text holds no other macro's key.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/mac/macro_file.h"
#include "formats/text/text_file.h"

namespace {

namespace mac = formats::mac;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "MAC: %s\n", what);
  std::abort();
}

// The reader takes the first key of its order a line holds: a text holding one (as a file edited
// by hand may) sends its line to that macro.
bool Carried(const std::string& text) {
  for (size_t n = 1; n <= mac::kMacroCount; ++n) {
    if (text.find(mac::MacroKey(n)) != std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const mac::MacroTexts macros = mac::ReadMacroLines(formats::SplitLines(bytes));
  bool carried = true;
  for (const std::string& text : macros) {
    Require(text.size() <= mac::kMaxMacroLength, "a macro longer than 50");
    for (char c : text) {
      Require(!(c >= 'a' && c <= 'z'), "a macro not upper-cased");
      Require(c != '\n' && c != '\x1A', "a macro across lines or past the text's end");
    }
    carried = carried && Carried(text);
  }
  const std::vector<std::string> lines = mac::MacroFileLines(macros);
  Require(lines.size() == 2 + mac::kMacroCount && lines[0] == mac::kHeader,
          "a file without its header or a line a macro");
  if (!carried) return 0;
  const std::string written = formats::JoinLines(lines) + "\x1A";
  Require(mac::ReadMacroLines(formats::SplitLines(written)) == macros,
          "the written file reads back otherwise");
  return 0;
}
