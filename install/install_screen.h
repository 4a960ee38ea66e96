// INSTALL's screen: its colours, the key-help row, the framed work area under the menu, and the
// key reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {
struct Toolkit;
}

namespace install {

inline constexpr uint8_t kScreenAttr = 0x1F;    // white on blue
inline constexpr uint8_t kWorkAttr = 0x1F;      // white on blue
inline constexpr uint8_t kBannerAttr = 0x1E;    // yellow on blue
inline constexpr uint8_t kSelectedAttr = 0x30;  // black on cyan
inline constexpr uint8_t kHelpAttr = 0x70;      // black on light grey

// Row 25 in the help colours, `text` from `column`.
void DrawKeyHelp(ui::Toolkit& tk, int column, std::string_view text);
// The main menu's row 25.
void DrawMainHelp(ui::Toolkit& tk);
// The single-line frame from (2,16) to (79,24); the console window becomes its inside (rows
// 17-23, columns 3-78), cleared.
void OpenWorkArea(ui::Toolkit& tk);
// Rows 16-25 cleared, the window the whole screen again and the main help row redrawn.
void CloseWorkArea(ui::Toolkit& tk);
// Waits through the machine's idle for a key: its toolkit code (extended keys as scan + 100).
uint8_t WaitForKey(ui::Toolkit& tk);
// Throws away every key already typed.
void DiscardKeys(ui::Toolkit& tk);
void Beep(ui::Toolkit& tk);

}  // namespace install
