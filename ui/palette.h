// The palette: eight fixed colour roles and five configurable panel colour pairs, switched between
// the colour and the monochrome adapter. Attributes follow the text-mode layout: bits 0-3 text,
// 4-6 background, 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

struct Toolkit;

struct ColourPair {
  uint8_t text = 7;
  uint8_t background = 0;
  friend constexpr bool operator==(ColourPair, ColourPair) = default;
};

// The panels whose colours the user configures.
enum class Panel : uint8_t { kInfo, kMenus, kLists, kDirectory, kCapture };
inline constexpr int kPanelCount = 5;

struct PanelDefinition {
  std::string_view textKey;        // configuration key of the text colour
  std::string_view backgroundKey;  // configuration key of the background
  ColourPair defaults;
};

inline constexpr std::array<PanelDefinition, kPanelCount> kPanels = {{
    {"_POPTXT", "_POPGR", {0, 3}},   // information panels
    {"_MNUTXT", "_MNUGR", {3, 1}},   // menus
    {"_REPTXT", "_REPGR", {3, 1}},   // lists
    {"_ANRTXT", "_ANRGR", {0, 3}},   // telephone directory
    {"_CADTXT", "_CADGR", {14, 0}},  // capture frame
}};
static_assert(kPanels.size() == kPanelCount);

struct Palette {
  // Fixed roles, set by ApplyPalette.
  uint8_t black = 0;
  uint8_t white = 15;
  uint8_t grey = 7;
  uint8_t errorBackground = 4;
  uint8_t noticeBackground = 10;
  uint8_t blue = 1;
  uint8_t cyan = 3;
  uint8_t yellow = 14;
  // What the configuration holds, and what the screens draw with.
  std::array<ColourPair, kPanelCount> configured{};
  std::array<ColourPair, kPanelCount> inUse{};

  ColourPair InUse(Panel panel) const { return inUse[static_cast<int>(panel)]; }
};

// The configured pairs at their defaults.
void SetDefaultPanelColours(Palette& palette);
// Sets the fixed roles for ColourScreen and copies the configured pairs into the pairs in use;
// in monochrome the pairs in use are fixed (Info 0 on 7, the others 7 on black).
void ApplyPalette(Toolkit& tk);

// An attribute from a text colour and a background, as the run-time library's TextColor and
// TextBackground build it: the background counts modulo 8 and a text colour above 15 blinks.
constexpr uint8_t Attribute(uint8_t text, uint8_t background) {
  return static_cast<uint8_t>(((background & 0x07) << 4) | (text & 0x8F));
}
constexpr uint8_t Attribute(ColourPair pair) {
  return Attribute(pair.text, pair.background);
}

// Console text attribute setters.
void SetColours(Toolkit& tk, uint8_t text, uint8_t background);
void SetColours(Toolkit& tk, ColourPair pair);
void SetTextColour(Toolkit& tk, uint8_t text);
void SetBackground(Toolkit& tk, uint8_t background);

}  // namespace ui
