#include "help/panels.h"

namespace help {

ui::ColourPair SidePanelColours(const formats::SidePanelHeader& header, bool colourScreen) {
  if (!colourScreen) return {15, 0};
  ui::ColourPair pair{header.text, header.background};
  if (pair.text == pair.background) {
    pair.text = pair.background == 0    ? 15
                : pair.background == 15 ? 1
                                        : uint8_t(pair.background + 1);
  }
  return pair;
}

int SidePanelPageShown(int page, int pageCount) {
  if (page == 0) return pageCount;
  if (page > pageCount) return 1;
  return page;
}

std::string_view ModePanelName(uint8_t mode) {
  switch (mode) {
    case 2:
      return "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Mixte \xC4\xC4\xC4\xC4\xC4\xC4";
    case 3:
      return " T\x82l\x82Informatique40 ";
    case 4:
      return " T\x82l\x82Informatique80 ";
    default:
      return "\xC4\xC4\xC4\xC4\xC4 Vid\x82oTex \xC4\xC4\xC4\xC4\xC4";
  }
}

ModePanelLines ModePanelLinesFor(uint8_t modemControl) {
  constexpr std::string_view kSwitchToModem = "Alt-F8 + P + Enter; puis";
  ModePanelLines panel;
  auto add = [&panel](std::string_view lead, std::string_view text) {
    panel.lines[size_t(panel.count++)] = {lead, text};
  };
  add("Cas-1:",
      "Minitel reli\x82 par C\x83"
      "ble:");
  if (modemControl == 2) add("", kSwitchToModem);
  add("", "Allumez le Minitel;appelez le");
  add("", "serveur;\"F5\" d\x8As la porteuse.");
  add("Cas-2:", "Utilisation modem HAYES:");
  if (modemControl == 1) add("", kSwitchToModem);
  add("", "Alt-F6 + N + <N\xF8> + Enter");
  return panel;
}

}  // namespace help
