// GASTRIM's fixed tables and pure decisions: the command line, the file pattern, the 25 items and
// where they stand, the item keys and the end lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/mdm/modem_definition.h"

namespace modemtool {

inline constexpr std::string_view kVersionLine = "GASTRIM version 1.0 pour QUILMAR";
inline constexpr int kItemCount = 25;

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 7;
inline constexpr int kExitNoFile = 18;

struct GastrimOptions {
  bool usage = false;
  bool viewOnly = false;
  bool exploding = false;
};

// "/"-introduced words, upper-cased; a word ends at a space, a digit, "/" or the end of its
// argument, so /V2 is /V and /V/X holds two options.
GastrimOptions ParseGastrimOptions(const std::vector<std::string>& arguments);

struct Item {
  std::string_view label;  // 14 characters, CP437
  std::string_view help;   // 38 characters, CP437
};

// Items in the order of the MDM keys: item n edits the key n - 1.
extern const std::array<Item, kItemCount> kItems;

struct ItemPlace {
  int labelColumn;
  int valueColumn;
  int row;
};
// Where item n (1..25) stands, in 40-column coordinates.
ItemPlace PlaceOf(int item);
// The most characters item n holds (ENDCMD: 3 digits, PREFIX: 1).
int MaxLength(int item);
// The cells blanked under a value after an edit.
int BlankedWidth(int item);

// The item a key leads to, or nothing for a key that does not move.
std::optional<int> MoveItem(int item, uint8_t key);

// Item n's value as shown and edited.
std::string ItemValue(const formats::ModemProfile& profile, int item);
// Stores a confirmed edit of item n; an end code of 256 or more, or not a number, is refused.
void StoreItem(formats::ModemProfile& profile, int item, std::string_view text);

// Whether the file would keep a confirmed edit of item n: the line the editor writes for it, read
// back by the editor and by the emulator, gives the value typed and changes no other item. A ";"
// starts a comment, a leading "=" is taken for the separator and another key's word in a value
// is read as that key, so such values cannot be written.
bool FileKeepsItem(const formats::ModemProfile& before, int item, std::string_view text);

// The end lines for an exit code (the usage text for 7).
std::vector<std::string> EndLines(int code, bool interrupted);

}  // namespace modemtool
