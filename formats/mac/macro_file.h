// Keyboard macro files (MAC): a header line, a blank line, then one "CTRLSn=" line per macro,
// macro 1 under "CTRLS1" up to macro 9, and macro 10 under "CTRLS0". Files edited by hand may
// hold the keys anywhere on a line and in any case; the reader looks for them as the editor
// writes them, upper-cased.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"

namespace formats::mac {

inline constexpr size_t kMacroCount = 10;
inline constexpr size_t kMaxMacroLength = 50;
// A line longer than this is cut before it is searched.
inline constexpr size_t kMaxLineLength = 254;
inline constexpr std::string_view kHeader = ">>> Fichier de macros-commandes pour QUILMAR <<<";

using MacroTexts = std::array<std::string, kMacroCount>;

// The key of macro n (1..10): "CTRLS1" .. "CTRLS9", "CTRLS0".
std::string MacroKey(size_t n);

// The macros a file's lines give: every macro empty but those a line sets. On each line the
// keys are tried from macro 1 to macro 10 and the first found counts; the text is what follows
// the first "=" after it, cut to 50. A line without "=" after its key, or with nothing after the
// "=", sets nothing.
MacroTexts ReadMacroLines(std::span<const std::string> lines);

// The lines of a file holding the macros (the Ctrl-Z is the writer's).
std::vector<std::string> MacroFileLines(const MacroTexts& macros);

// Reads a file into *macros, which stay as they were when it cannot be read: the DOS error
// code, or 0.
uint16_t ReadMacroFile(ui::Toolkit& tk, std::string_view name, MacroTexts* macros);

// Writes the file through the safe save: the DOS error code, or 0.
uint16_t WriteMacroFile(ui::Toolkit& tk, std::string_view name, const MacroTexts& macros);

}  // namespace formats::mac
