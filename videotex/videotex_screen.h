// The Minitel screen as the decoders see it. There is no cell buffer of its own: PC video memory
// is the screen model, and the character and attribute bytes written there carry everything the
// decoders read back. PC row 1 is the Minitel status row 0; PC rows 2 to 25 are page rows 1 to 24.
// Positions are (column, row), 1-based, everywhere.
#pragma once

#include <array>
#include <cstdint>

#include "state/len_string.h"

namespace videotex {

// Character sets of the attribute state.
inline constexpr uint8_t kG0 = 0;   // alphanumeric
inline constexpr uint8_t kG1 = 1;   // mosaic
inline constexpr uint8_t kSs2 = 2;  // one G2 character pending

// Cell conventions of the character byte.
inline constexpr uint8_t kBlankCell = 255;  // cleared, masked, filler, empty mosaic
inline constexpr uint8_t kDelimiter = 0;    // a space that applied pending serial attributes
inline constexpr uint8_t kFullBlock = 219;  // drawn for SUB
inline constexpr uint8_t kDisjointMosaic = 254;
inline constexpr uint8_t kPlainAttribute = 0x07;

inline constexpr int kRows = 25;
inline constexpr int kStatusRow = 1;
inline constexpr int kFirstPageRow = 2;

// The serial and parallel attributes a Minitel keeps while it writes a row; ResetAttributes puts
// back exactly these defaults.
struct VideotexAttributes {
  uint8_t charSet = kG0;
  uint8_t masked = 0;
  uint8_t pendingMask = 0;
  uint8_t inverse = 0;
  uint8_t underline = 0;  // 0 or 8: underlining in G0, disjoint mosaics in G1
  uint8_t blink = 0;      // 0 or 0x80
  uint8_t foreground = 7;
  uint8_t pendingBackground = 0;
  uint8_t background = 0;        // in effect for G0
  uint8_t mosaicBackground = 0;  // in effect for G1
  uint8_t doubleWidth = 0;
  uint8_t doubleHeight = 0;
  uint8_t serialPending = 0;  // a background or mask change waits for a delimiter
};

// Where the page cursor and its attributes wait while the cursor visits the status row.
struct SavedRow0 {
  uint8_t column = 1;
  uint8_t row = kFirstPageRow;
  uint8_t attribute = kPlainAttribute;
  VideotexAttributes attributes;
};

// While the screen is blanked, the page goes on being drawn here, unseen: the cells as they lie
// in the video segment and a copy of the BIOS data with the page's cursor, which the screen
// model reads and writes in place of the real ones until UnblankScreen shows them.
struct BlankingSave {
  std::array<uint8_t, 2 * 25 * 80> cells{};
  std::array<uint8_t, 0x100> biosData{};
  uint8_t cursorStart = 6, cursorEnd = 7;  // the cursor shape to give back
  uint8_t textAttr = kPlainAttribute;
};

struct VideotexScreen : VideotexAttributes {
  uint8_t attribute = kPlainAttribute;  // the PC attribute byte WriteCell uses
  uint8_t lastColumn = 40;              // 40 in VideoTex and TeleInfo40, 80 otherwise
  uint8_t lastChar = ' ';               // last displayed character, for repetition
  uint8_t lastCharSet = kG0;
  uint8_t pendingAccent = ' ';          // SS2 accent waiting for its letter, blank when none
  state::LenString<8> pendingSequence;  // introducer and bytes of an unfinished sequence
  SavedRow0 savedRow0;
  uint16_t statusIdle = 0x7046;       // 'F' on 0x70, shown at the end of row 0 by the timer
  uint16_t statusConnected = 0x7043;  // 'C' on 0x70
  std::array<uint8_t, 8> colourTable{0, 4, 2, 6, 1, 5, 3, 7};
  bool blanked = false;  // the inactivity blanking is on screen
  BlankingSave blankingSave;
};

// --- Colour table and palettes ------------------------------------------------------------------
// Minitel colour numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white)
// to PC colours. The standard palette maps them to the same hues; the game palettes swap them.
struct Palette {
  const char* menuText;  // CP437
  std::array<uint8_t, 8> colours;
};

inline constexpr std::array<Palette, 5> kPalettes{{
    {"Emulateur:stand.", {0, 4, 2, 6, 1, 5, 3, 7}},
    {"Emulateur:jeux_1", {7, 2, 4, 5, 3, 6, 1, 0}},
    {"Emulateur:jeux_2", {0, 6, 7, 4, 5, 3, 1, 2}},
    {"Emulateur:jeux_3", {6, 1, 3, 0, 4, 2, 5, 7}},
    {"Emulateur:jeux_4", {3, 2, 6, 5, 4, 1, 7, 0}},
}};
static_assert(kPalettes.size() == 5);

// --- Mosaic glyphs
// -------------------------------------------------------------------------------- No character
// generator is loaded: each 2x3 mosaic is shown with the nearest standard CP437 glyph. Entry i
// serves the G1 code 0x20 + i (bottom-right cell dark); the code 0x60 + j (bottom-right cell lit)
// uses entry 31 - j, the complementary pattern, with foreground and background exchanged. An entry
// whose inversion flag is set is itself drawn in exchanged colours.
struct MosaicGlyph {
  uint8_t glyph;
  uint8_t inverted;
};

inline constexpr std::array<MosaicGlyph, 32> kMosaicGlyphs{{
    {255, 0}, {217, 0}, {192, 0}, {223, 0}, {254, 0}, {190, 0}, {223, 0}, {223, 0},  // 0-7
    {254, 0}, {223, 0}, {212, 0}, {223, 0}, {223, 0}, {223, 0}, {223, 0}, {223, 0},  // 8-15
    {187, 0}, {185, 1}, {192, 1}, {223, 0}, {184, 0}, {221, 0}, {219, 0}, {213, 1},  // 16-23
    {220, 0}, {200, 0}, {219, 0}, {223, 0}, {220, 0}, {204, 0}, {223, 0}, {201, 1},  // 24-31
}};
static_assert(kMosaicGlyphs.size() == 32);

// --- Cell classes
// ---------------------------------------------------------------------------------

// Mosaic cells: the glyphs of the mosaic table and 254 for disjoint mosaics.
constexpr bool IsMosaicCell(uint8_t c) {
  return (c >= 180 && c <= 195) || (c >= 197 && c <= 218) || c == kDisjointMosaic;
}

// The normal-character class used by the background propagation and by double-size filling:
// everything but the delimiter and the mosaic cells.
constexpr bool IsNormalCell(uint8_t c) {
  return c != kDelimiter && !IsMosaicCell(c);
}

}  // namespace videotex
