/*
 * Turns macro files into ten texts and back. Reading takes the file's lines through ReadTextFile
 * to ReadMacroLines, which upper-cases each one and looks for a key; writing lays out all ten keys
 * in MacroFileLines, empty macros included, and hands them to WriteTextFile.
 */
#include "formats/mac/macro_file.h"

#include "formats/text/text_file.h"

namespace formats::mac {

namespace {

std::string UpperCased(std::string_view line) {
  std::string upper(line);
  for (char& c : upper) {
    // Bytes above 7Fh, such as accented letters, are left alone.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

std::string MacroKey(size_t n) {
  return "CTRLS" + std::to_string(n % kMacroCount);
}

MacroTexts ReadMacroLines(std::span<const std::string> lines) {
  MacroTexts macros;
  for (const std::string& raw : lines) {
    const std::string line = UpperCased(std::string_view(raw).substr(0, kMaxLineLength));
    for (size_t n = 1; n <= kMacroCount; ++n) {
      const std::string key = MacroKey(n);
      const size_t at = line.find(key);
      if (at == std::string::npos) continue;
      // The search starts past the key: in "X=1 CTRLS7=Z" the first "=" is passed over.
      const size_t equals = line.find('=', at + key.size());
      // A bare "CTRLS1=" fails this test, so it does not empty a text that an earlier line gave.
      if (equals != std::string::npos && equals + 1 < line.size()) {
        macros[n - 1] = line.substr(equals + 1, kMaxMacroLength);
      }
      break;
    }
  }
  return macros;
}

std::vector<std::string> MacroFileLines(const MacroTexts& macros) {
  std::vector<std::string> lines{std::string(kHeader), ""};
  for (size_t n = 1; n <= kMacroCount; ++n) lines.push_back(MacroKey(n) + "=" + macros[n - 1]);
  return lines;
}

uint16_t ReadMacroFile(ui::Toolkit& tk, std::string_view name, MacroTexts* macros) {
  std::vector<std::string> lines;
  const uint16_t error = ReadTextFile(tk, name, &lines);
  if (error != 0) return error;
  *macros = ReadMacroLines(lines);
  return 0;
}

uint16_t WriteMacroFile(ui::Toolkit& tk, std::string_view name, const MacroTexts& macros) {
  return WriteTextFile(tk, ui::WriteMode::kCreate, name, MacroFileLines(macros));
}

}  // namespace formats::mac
