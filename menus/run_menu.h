// The menu engine: a pop-up list of a menu record's visible items, chosen with the keys or the
// mouse, with a help page per item, that gives up at once when the program is interrupted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "menus/menu_record.h"
#include "state/len_string.h"
#include "ui/palette.h"
#include "ui/toolkit.h"

namespace menus {

// What the engine needs from the program around it.
struct MenuSession {
  ui::Toolkit& tk;
  const bool& connected;
  // Names the help pages of the items; empty: no item help.
  state::LenString<80> menuName;
  std::function<void(std::string_view fileName)> showItemHelp;
  std::function<void()> showMainHelp;
};

// Where the box goes: its top-left frame corner in 40-column coordinates (before ColumnOffset).
struct MenuPlace {
  int left = 12;
  int top = 7;
  friend constexpr bool operator==(MenuPlace, MenuPlace) = default;
};
inline constexpr MenuPlace kPlaceWithoutMouse{12, 7};

// At the pointer with a mouse, else at the fixed place; pulled back so that the frame with
// `count` rows of `width` columns ends by column 39 and row 25.
constexpr MenuPlace PlaceMenu(int width, int count, bool mouse, int mouseColumn, int mouseRow) {
  MenuPlace p = mouse ? MenuPlace{mouseColumn, mouseRow} : kPlaceWithoutMouse;
  if (p.left + width > 38) p.left = 38 - width;
  if (p.top + count > 24) p.top = 24 - count;
  if (p.left < 1) p.left = 1;
  if (p.top < 1) p.top = 1;
  return p;
}

// The selection bar: the menu's text colour behind its background colour. When the two fall on
// the same background the bar would vanish: with a mouse it blinks (the pointer shows where it
// is), without one its background takes the next colour.
constexpr ui::ColourPair BarColours(ui::ColourPair menu, bool mouse) {
  ui::ColourPair bar{static_cast<uint8_t>(menu.background & 0x0F),
                     static_cast<uint8_t>(menu.text & 0x07)};
  if ((menu.text & 0x07) == (menu.background & 0x07)) {
    if (mouse) {
      bar.text = static_cast<uint8_t>(bar.text | 0x80);
    } else {
      bar.background = static_cast<uint8_t>((bar.background + 1) & 0x07);
    }
  }
  return bar;
}

// The help file of an item: the menu name cut so that name and suffix make an 8-character DOS
// name at most ("COULEUR" + "12" gives "COULEU12.HLP", "MAIN" + "3" gives "MAIN3.HLP").
std::string ItemHelpFile(std::string_view menuName, std::string_view suffix);

// The moves over the visible items: `selectable[i]` for the item of row i + 1; the "Esc" button
// is row count + 1. Each gives the new row.
int FirstSelectable(const bool* selectable, int count);
int LastSelectable(const bool* selectable, int count);
int PreviousSelectable(const bool* selectable, int count, int row);
// Steps onto the "Esc" button after the last item, then back to the first.
int NextSelectable(const bool* selectable, int count, int row);

// 0 when left with Esc or given up; the number among the visible items of the item chosen with
// Enter or a click; otherwise the code of the key that ended the menu, for the caller to map.
uint8_t RunMenu(MenuSession& session, const MenuRecord& record, int initialItem,
                bool abortOnConnectionChange);

}  // namespace menus
