/*
 * Holds the menu's lines and works out which item a key leads to. Items count from 1, so item n
 * has text n - 1, and 0 is free to mean that the key moves nothing. Arrows wrap at both ends and
 * pass over the separator lines.
 */
#include "install/menu_rules.h"

#include "ui/keys.h"

namespace install {

// Accents are octal escapes because those end after three digits; a hexadecimal one would swallow
// the "fa" of "faut".
const std::array<std::string_view, 8> kMenuTexts = {
    " Informations sur INSTALL/CONFIG(F1)",
    " Enonc\202 de la config. disponible,   ",
    " D\202finition des inits par d\202faut.   ",
    " Installation/d\202sinstallation...    ",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    " Ex\202cution du programme d'\202mulation ",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    " Quitter le programme INSTALL !     ",
};
const std::string_view kEmulatorItemHighlighted = " Ex\202cution du programme QUILMAR,    ";

bool IsSeparator(int item) {
  return item == 5 || item == 7;
}

int MoveSelection(int item, uint8_t key) {
  switch (key) {
    case ui::kKeyUp:
    case ui::kKeyLeft:
      // Stepping comes before the test: Down from 4 reaches 5, a separator, and goes on to 6.
      do {
        item = item == kFirstItem ? kLastItem : item - 1;
      } while (IsSeparator(item));
      return item;
    case ui::kKeyDown:
    case ui::kKeyRight:
      do {
        item = item == kLastItem ? kFirstItem : item + 1;
      } while (IsSeparator(item));
      return item;
    case ui::kKeyHome:
    case ui::kKeyPgUp:
      // Neither end is a separator, so the jumps need no skipping.
      return kFirstItem;
    case ui::kKeyEnd:
    case ui::kKeyPgDn:
      return kLastItem;
    default:
      return 0;
  }
}

}  // namespace install
