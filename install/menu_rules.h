// The main menu's rules: its items and how the keys move the selection.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace install {

inline constexpr int kFirstItem = 1;
inline constexpr int kLastItem = 8;
inline constexpr int kMenuColumn = 22;
inline constexpr int kMenuFirstRow = 7;

enum MenuItem : int {
  kItemInformation = 1,
  kItemSurvey = 2,
  kItemDefaults = 3,
  kItemInstallation = 4,
  kItemEmulator = 6,
  kItemQuit = 8,
};

// The texts of items 1 to 8 (items 5 and 7 are separator lines), and item 6 as highlighted.
extern const std::array<std::string_view, 8> kMenuTexts;
extern const std::string_view kEmulatorItemHighlighted;

bool IsSeparator(int item);
// The item a movement key selects from `item`, or 0 when the key moves nothing.
int MoveSelection(int item, uint8_t key);

}  // namespace install
