#include "videotex/g2_composition.h"

#include <array>

namespace videotex {

namespace {

// The accents of G2, kept until their letter comes.
constexpr bool IsAccent(uint8_t c) {
  return c == 'A' || c == 'B' || c == 'C' || c == 'H' || c == 'K';
}

// The symbols shown at normal size whatever the size attributes say.
constexpr bool IsSymbol(uint8_t c) {
  return c == '#' || c == '$' || c == '&' || (c >= ',' && c <= '1') || c == '8' ||
         (c >= '<' && c <= '>') || c == 'j' || c == 'z' || c == '{';
}

struct Symbol {
  uint8_t c;
  uint8_t code;
};
constexpr std::array<Symbol, 13> kSymbols{{
    {'#', 156},  // pound
    {',', 27},
    {'-', 24},
    {'.', 26},
    {'/', 25},  // arrows left, up, right, down
    {'0', 248},
    {'1', 241},
    {'8', 246},  // degree, plus-minus, division
    {'<', 172},
    {'=', 171},  // one quarter, one half
    {'j', 236},
    {'z', 236},  // the ligatures, shown as one glyph
    {'{', 225},  // sharp s
}};
static_assert(kSymbols.size() == 13);

constexpr std::array<Symbol, 3> kExtraSymbols{{
    {'$', '$'},
    {'&', '#'},
    {'>', '%'},
}};
static_assert(kExtraSymbols.size() == 3);

struct Accented {
  uint8_t accent;
  uint8_t letter;
  uint8_t code;
};
constexpr std::array<Accented, 25> kAccented{{
    {'A', 'a', 133}, {'A', 'e', 138}, {'A', 'i', 141}, {'A', 'o', 149}, {'A', 'u', 151},  // grave
    {'B', 'E', 144}, {'B', 'a', 160}, {'B', 'e', 130}, {'B', 'i', 161}, {'B', 'o', 162},  // acute
    {'B', 'u', 163}, {'C', 'a', 131}, {'C', 'e', 136}, {'C', 'i', 140}, {'C', 'o', 147},
    {'C', 'u', 150},                                                                      // circ.
    {'H', 'O', 153}, {'H', 'U', 154}, {'H', 'a', 132}, {'H', 'e', 137}, {'H', 'i', 139},  // diaer.
    {'H', 'o', 148}, {'H', 'u', 129}, {'H', 'y', 152}, {'K', 'c', 135},                   // cedilla
}};
static_assert(kAccented.size() == 25);

uint8_t Compose(uint8_t c, uint8_t accent) {
  for (const Accented& a : kAccented) {
    if (a.accent == accent && a.letter == c) return a.code;
  }
  // A cedilla on any other letter leaves the letter as it is; any other accent that does not
  // combine, or no accent at all, is shown as the Minitel's unknown-character mark.
  return accent == 'K' ? c : uint8_t('_');
}

}  // namespace

G2Result ComposeG2(uint8_t c, uint8_t accent, bool extraSymbols) {
  G2Result result;
  // The byte after an accent is its letter, even when it is itself an accent letter: storing a
  // second accent would swallow the character that follows.
  if (IsAccent(c) && accent == ' ') {
    result.accentStored = true;
    result.accent = c;
    return result;
  }
  result.clearsSize = IsSymbol(c);
  for (const Symbol& s : kSymbols) {
    if (s.c == c) {
      result.code = s.code;
      result.accent = accent;  // a symbol does not consume the accent
      return result;
    }
  }
  if (extraSymbols) {
    for (const Symbol& s : kExtraSymbols) {
      if (s.c == c) {
        result.code = s.code;
        result.accent = accent;
        return result;
      }
    }
  }
  result.code = Compose(c, accent);
  result.accent = ' ';
  return result;
}

}  // namespace videotex
