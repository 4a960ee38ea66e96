/*
 * Turns a rectangle of screen bytes into text with a chosen line end and tells whether such text
 * is blank; the functions share no state, so the blank test must be given the window and marker
 * the text was built with.
 */
#include "capture/ascii_capture.h"

#include <algorithm>

namespace capture {

CaptureWindow BoundCaptureWindow(CaptureWindow w, int lastColumn) {
  // The right edge is settled first because the left is judged against it: with lastColumn 39,
  // left 50 and right 200 give right 39, then left 0.
  w.right = std::clamp(w.right, 0, lastColumn);
  if (w.left < 0 || w.left >= w.right) w.left = 0;
  // The bottom is bounded like the top: a window from a file reaching row 255 would otherwise
  // read past the screen.
  w.bottom = std::clamp(w.bottom, 0, kLastCaptureRow);
  w.top = std::min(w.top, kLastCaptureRow);
  if (w.top < 0 || w.top >= w.bottom) w.top = 0;
  return w;
}

std::string_view LineEndMarker(uint8_t lineEnd) {
  switch (lineEnd) {
    case 2:
      return "\r";
    case 3:
      return "\n";
    default:
      return "\r\n";
  }
}

std::string AsciiScreenText(std::span<const uint8_t> screen, int width, CaptureWindow window,
                            std::string_view marker) {
  std::string text;
  for (int row = window.top; row <= window.bottom; ++row) {
    for (int column = window.left; column <= window.right; ++column) {
      const size_t at = size_t(row) * size_t(width) + size_t(column);
      const uint8_t ch = at < screen.size() ? screen[at] : ' ';
      text += (ch == 0 || ch == 26 || ch == 255) ? ' ' : char(ch);
    }
    text += marker;
  }
  return text;
}

bool AsciiScreenEmpty(std::string_view text, CaptureWindow window, std::string_view marker) {
  if (window.top == 0) {
    // One row's cells plus its marker: columns 0 to 39 with CR LF make 42 characters to skip.
    const size_t firstRow = size_t(window.right - window.left + 1) + marker.size();
    text.remove_prefix(std::min(firstRow, text.size()));
  }
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

}  // namespace capture
