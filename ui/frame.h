// Framed boxes: drawn at once, or growing from their centre when ExplodingFrames is on.
#pragma once

#include <cstdint>

namespace ui {

struct Toolkit;

// The six characters of a frame, in the order the drawing takes them.
struct FrameChars {
  uint8_t topLeft, horizontal, topRight, vertical, bottomRight, bottomLeft;
};

inline constexpr FrameChars kDoubleFrame{201, 205, 187, 186, 188, 200};  // ╔ ═ ╗ ║ ╝ ╚
inline constexpr FrameChars kSingleFrame{218, 196, 191, 179, 217, 192};  // ┌ ─ ┐ │ ┘ └

enum class Placement : uint8_t {
  kAbsolute = 1,  // screen columns as given
  kShifted = 2,   // moved right by ColumnOffset on an 80-column screen
};

// Draws the frame (1-based corners) with the console's attribute; with ClearFrames the inside is
// cleared first. The bottom-right corner goes straight into video memory, so a frame ending on
// the last cell of the screen does not scroll it.
void DrawFrame(Toolkit& tk, int x1, int y1, int x2, int y2, const FrameChars& chars,
               Placement placement);
// DrawFrame, animated from the centre with a rising click when ExplodingFrames is on.
void OpenFrame(Toolkit& tk, int x1, int y1, int x2, int y2, const FrameChars& chars,
               Placement placement);

}  // namespace ui
