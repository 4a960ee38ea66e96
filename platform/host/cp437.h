// Code page 437 and UTF-8. Conversion happens only at the host boundary: the renderer, the dumps,
// standard output at exit, and command-line arguments coming in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The glyph of a CP437 code as UTF-8 (codes 0 and 255 as a blank; 1..31 and 127 as the PC shows
// them on screen: smileys, arrows, the house).
std::string_view Cp437ToUtf8(uint8_t code);
// The Unicode code point of that glyph.
char32_t Cp437ToUnicode(uint8_t code);
std::string Cp437StringToUtf8(std::string_view cp437);
// UTF-8 to CP437; characters CP437 lacks become '?'. Malformed UTF-8 bytes become '?' too.
std::string Utf8ToCp437(std::string_view utf8);
// The CP437 code of a code point, or -1.
int UnicodeToCp437(char32_t cp);

}  // namespace pc
