/*
 * Turns the information screen's values into CP437 text sized for its fixed positions. The
 * functions keep no state and do not call one another, so each can be checked without a screen.
 * Out-of-range values still give text: a blank month, an unknown service or the 40-column VideoTex
 * mode.
 */
#include "help/information.h"

#include <array>
#include <cstdio>

namespace help {

namespace {

// December is split in two because a hex escape runs on through hex digits and would swallow the
// "ce" after \x82.
constexpr std::array<std::string_view, 12> kMonths = {
    " Janvier ",
    " F\x82vrier ",
    "   Mars  ",
    "  Avril  ",
    "   Mai   ",
    "  Juin   ",
    " Juillet ",
    "  Aout   ",
    "Septembre",
    " Octobre ",
    "Novembre ",
    "D\x82"
    "cembre ",
};
static_assert(kMonths.size() == 12);

constexpr size_t kDirectoryWidth = 36;

}  // namespace

std::string_view MonthName(int month) {
  if (month < 1 || month > 12) return "         ";
  return kMonths[size_t(month - 1)];
}

std::string ShownDirectory(std::string_view directory) {
  if (directory.size() <= kDirectoryWidth) return std::string(directory);
  // The first "\" from which ".." and the rest fit.
  for (size_t at = directory.size() - (kDirectoryWidth - 2); at < directory.size(); ++at) {
    // For 50 characters the search starts at index 16; a "\" at 18 leaves 32, or 34 with the "..".
    if (directory[at] == '\\') return ".." + std::string(directory.substr(at));
  }
  // Without a "\" in the last 34 characters, the name itself is cut.
  return ".." + std::string(directory.substr(directory.size() - (kDirectoryWidth - 2)));
}

std::string ConnectionText(bool connected, uint16_t serviceIndex) {
  if (!connected)
    return "actuellement d\x82"
           "connect\x82.  ";
  std::string text = "connect\x82 ";
  if (serviceIndex == 1) {
    text += "au 36-11.        ";
  } else if (serviceIndex >= 2 && serviceIndex <= 6) {
    text += "au 36-1" + std::to_string(serviceIndex + 1) + ".        ";
  } else if (serviceIndex == 7) {
    text += "\x85 un particulier.";
  } else {
    text += "(service inconnu)";
  }
  return text;
}

std::string_view ModeText(uint8_t mode) {
  switch (mode) {
    case 2:
      return "   Mixte sur 80 colonnes";
    case 3:
      return "T\x82l\x82-informatique (40 col)";
    case 4:
      return "T\x82l\x82-informatique (80 col)";
    default:
      return " VideoTex sur 40 colonnes";
  }
}

std::string Francs(double francs) {
  char text[32];
  std::snprintf(text, sizeof text, "%5.2f", francs);
  return text;
}

}  // namespace help
