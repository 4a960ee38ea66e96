#include "ui/palette.h"

#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/toolkit.h"

namespace ui {

void SetDefaultPanelColours(Palette& palette) {
  for (int i = 0; i < kPanelCount; ++i) palette.configured[i] = kPanels[i].defaults;
}

void ApplyPalette(Toolkit& tk) {
  Palette& p = tk.palette;
  const bool colour = tk.flags.ColourScreen != 'N';
  p.black = 0;
  p.white = 15;
  p.grey = 7;
  p.errorBackground = colour ? 4 : 8;
  p.noticeBackground = colour ? 10 : 7;
  p.blue = colour ? 1 : 8;
  p.cyan = colour ? 3 : 7;
  p.yellow = colour ? 14 : 15;
  if (colour) {
    p.inUse = p.configured;
  } else {
    p.inUse.fill(ColourPair{7, 8});
    p.inUse[static_cast<int>(Panel::kInfo)] = ColourPair{0, 7};
  }
}

void SetColours(Toolkit& tk, uint8_t text, uint8_t background) {
  tk.machine.console().textAttr = Attribute(text, background);
}

void SetColours(Toolkit& tk, ColourPair pair) {
  SetColours(tk, pair.text, pair.background);
}

void SetTextColour(Toolkit& tk, uint8_t text) {
  uint8_t& attr = tk.machine.console().textAttr;
  attr = static_cast<uint8_t>((attr & 0x70) | (text & 0x8F));
}

void SetBackground(Toolkit& tk, uint8_t background) {
  uint8_t& attr = tk.machine.console().textAttr;
  attr = static_cast<uint8_t>((attr & 0x8F) | ((background & 0x07) << 4));
}

}  // namespace ui
