// The box shown while the long modem commands are sent (initialisation and hang-up take seconds
// at one byte every three ticks): a double frame on the notice colours with a blinking text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bios/bios.h"
#include "ui/toolkit.h"

namespace modem {

// CP437 texts (\220 É).
inline constexpr std::string_view kInitialisingText = "INITIALISATION  DU  MODEM";
inline constexpr std::string_view kHangingUpText = " D\220CONNEXION EN COURS...";

struct BusyBox {
  bool shown = false;
  pc::bios::CursorInfo cursor{};
  std::vector<uint16_t> covered;
};

// Saves what the box covers (columns 7..35, rows 9..11 counted from 0, shifted by ColumnOffset)
// and the cursor, then draws it with the text. Only in a text mode; otherwise nothing is shown.
BusyBox ShowBusyBox(ui::Toolkit& tk, std::string_view text);
// Puts back what the box covered and the cursor.
void RemoveBusyBox(ui::Toolkit& tk, const BusyBox& box);

}  // namespace modem
