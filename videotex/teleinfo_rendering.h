// How the TeleInfo and Mixte screens show their characters and attributes: pure decisions, so
// that the decoder only writes what these return. These screens write the PC attribute byte
// itself, changed directly by the attribute sequences, where the Videotex screen computes it from
// the Minitel attributes of every character.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "videotex/videotex_screen.h"

namespace videotex {

// The two character sets of these screens (`charSet`): US ASCII, and the French national set of
// ISO 646 after SO.
inline constexpr uint8_t kUsAscii = 0;
inline constexpr uint8_t kNationalSet = 1;

struct SetSubstitution {
  uint8_t code;
  uint8_t glyph;  // CP437
};

// The French national set: the ten codes it gives other characters, in code-table notation.
inline constexpr std::array<SetSubstitution, 10> kNationalSubstitutions{{
    {0x23, 156},  // 2/3 pound sign
    {0x40, 133},  // 4/0 a grave
    {0x5B, 248},  // 5/11 degree sign
    {0x5C, 135},  // 5/12 c cedilla
    {0x5D, 21},   // 5/13 section sign
    {0x5E, 24},   // 5/14 upward arrow
    {0x7B, 130},  // 7/11 e acute
    {0x7C, 151},  // 7/12 u grave
    {0x7D, 138},  // 7/13 e grave
    {0x7E, 34},   // 7/14 diaeresis, shown as a double quote
}};
static_assert(kNationalSubstitutions.size() == 10);

// In US ASCII only the circumflex is shown otherwise, as the upward arrow the Minitel draws.
inline constexpr SetSubstitution kUsAsciiCircumflex{0x5E, 24};

// The glyph of every code in each set, looked up once per character.
inline constexpr std::array<std::array<uint8_t, 256>, 2> kTeleInfoGlyphs = [] {
  std::array<std::array<uint8_t, 256>, 2> glyphs{};
  for (int code = 0; code < 256; ++code) {
    glyphs[kUsAscii][size_t(code)] = uint8_t(code);
    glyphs[kNationalSet][size_t(code)] = uint8_t(code);
  }
  glyphs[kUsAscii][kUsAsciiCircumflex.code] = kUsAsciiCircumflex.glyph;
  for (const SetSubstitution& s : kNationalSubstitutions) glyphs[kNationalSet][s.code] = s.glyph;
  return glyphs;
}();

// The glyph of code c in a set; a set other than the national one counts as US ASCII.
constexpr uint8_t TeleInfoGlyph(uint8_t charSet, uint8_t c) {
  return kTeleInfoGlyphs[charSet == kNationalSet ? kNationalSet : kUsAscii][c];
}

// The part of the screen record the attribute sequences act on.
struct TeleInfoRendition {
  uint8_t attribute = kPlainAttribute;
  uint8_t inverse = 0;
  uint8_t blink = 0;
  uint8_t foreground = 7;
  friend bool operator==(const TeleInfoRendition&, const TeleInfoRendition&) = default;
};

// Bits of the PC attribute byte.
inline constexpr uint8_t kForegroundBits = 0x07;
inline constexpr uint8_t kBackgroundBits = 0x70;
inline constexpr uint8_t kHighIntensityBit = 0x08;
inline constexpr uint8_t kBlinkBit = 0x80;
// Underlining is shown as a colour: the blue bit of the text's colour goes, leaving white cyan.
inline constexpr uint8_t kUnderlineBit = 0x04;         // of the foreground
inline constexpr uint8_t kInverseUnderlineBit = 0x40;  // of the background, in inverse video

// The parameters of ESC [ p m these screens act on (ISO 6429 select graphic rendition).
inline constexpr int kSgrNormal = 0;
inline constexpr int kSgrBold = 1;
inline constexpr int kSgrUnderline = 4;
inline constexpr int kSgrBlink = 5;
inline constexpr int kSgrInverse = 7;
inline constexpr int kSgrNotBold = 22;
inline constexpr int kSgrNotUnderlined = 24;
inline constexpr int kSgrSteady = 25;
inline constexpr int kSgrPositive = 27;

// The rendition after ESC [ p m. Normal (0) also resets the whole attribute state of the screen
// record, which the caller does; any parameter not listed changes nothing.
constexpr TeleInfoRendition AfterAttributeParameter(TeleInfoRendition r, int p,
                                                    const std::array<uint8_t, 8>& colourTable) {
  const uint8_t kept = uint8_t(r.attribute & (kHighIntensityBit | kBlinkBit));
  const uint8_t underlineBit = r.inverse ? kInverseUnderlineBit : kUnderlineBit;
  switch (p) {
    case kSgrNormal:
      return TeleInfoRendition{};
    case kSgrBold:
      r.attribute |= kHighIntensityBit;
      break;
    case kSgrUnderline:
      r.attribute &= uint8_t(~underlineBit);
      r.foreground = colourTable[6];  // cyan
      break;
    case kSgrBlink:
      r.attribute |= kBlinkBit;
      r.blink = kBlinkBit;
      break;
    case kSgrInverse:
      // The text's colour becomes the background, on black.
      if (!r.inverse) {
        r.attribute = uint8_t(((r.attribute & kForegroundBits) << 4) | kept);
        r.inverse = 1;
      }
      break;
    case kSgrNotBold:
      r.attribute &= uint8_t(~kHighIntensityBit);
      break;
    case kSgrNotUnderlined:
      r.attribute |= underlineBit;
      r.foreground = colourTable[7];  // white
      break;
    case kSgrSteady:
      r.attribute &= uint8_t(~kBlinkBit);
      r.blink = 0;
      break;
    case kSgrPositive:
      // The background becomes the text's colour again, on black.
      if (r.inverse) {
        r.attribute = uint8_t(((r.attribute & kBackgroundBits) >> 4) | kept);
        r.inverse = 0;
      }
      break;
    default:
      break;
  }
  return r;
}

// The parameters of an attribute sequence as held after '[': decimal numbers separated by ';',
// an empty one counting as 0 (normal), each at most 999 so that no digit string from the line can
// overflow. Other bytes are skipped. Calls apply(p) for each, in order.
template <typename Apply>
constexpr void ForEachAttributeParameter(std::string_view held, Apply apply) {
  int p = 0;
  for (char ch : held) {
    if (ch >= '0' && ch <= '9') {
      p = p * 10 + (ch - '0');
      if (p > 999) p = 999;
    } else if (ch == ';') {
      apply(p);
      p = 0;
    }
  }
  apply(p);
}

}  // namespace videotex
