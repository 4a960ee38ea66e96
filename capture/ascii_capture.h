// The ASCII capture's pure decisions: the window brought within the screen, and the text of a
// rectangle of cells with its line ends, and whether that text holds anything.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace capture {

// 0-based columns and rows of the terminal screen, status row included (row 0).
struct CaptureWindow {
  int left = 0, top = 0, right = 39, bottom = 24;
  friend constexpr bool operator==(CaptureWindow, CaptureWindow) = default;
};

inline constexpr int kLastCaptureRow = 24;
inline constexpr uint8_t kFormFeed = 0x0C;

// Right at most the last column, bottom at most the last row; a left edge not left of the right
// one becomes 0, and a top not above the bottom becomes 0.
CaptureWindow BoundCaptureWindow(CaptureWindow w, int lastColumn);

// 1 CR LF, 2 CR alone, 3 LF alone; anything else is taken as CR LF.
std::string_view LineEndMarker(uint8_t lineEnd);

// The window's text from the screen's character bytes (`screen` holds `width` bytes a row, row
// after row; cells past its end read as blanks), 0, 26 and 255 read as spaces, each row followed
// by the marker. `window` must already be within bounds.
std::string AsciiScreenText(std::span<const uint8_t> screen, int width, CaptureWindow window,
                            std::string_view marker);

// Nothing but spaces, CR and LF, the first row left out when the window starts on the status row.
bool AsciiScreenEmpty(std::string_view text, CaptureWindow window, std::string_view marker);

}  // namespace capture
