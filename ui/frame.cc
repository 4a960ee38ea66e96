#include "ui/frame.h"

#include <algorithm>
#include <string>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

constexpr int kRows = 25;

void Put(Toolkit& tk, int column, int row, uint8_t character) {
  const char c = static_cast<char>(character);
  PutText(tk, column, row, std::string_view(&c, 1));
}

}  // namespace

void DrawFrame(Toolkit& tk, int x1, int y1, int x2, int y2, const FrameChars& chars,
               Placement placement) {
  HidePointer(tk);
  const int width = ScreenWidth(tk);
  x1 = std::clamp(x1, 1, width);
  y1 = std::clamp(y1, 1, kRows);
  x2 = std::clamp(x2, 1, width);
  y2 = std::clamp(y2, 1, kRows);
  const int shift = (placement == Placement::kShifted && width == 80) ? tk.flags.ColumnOffset : 0;
  // A shifted frame is kept on the screen: its columns past the last one are cut.
  x1 = std::min(x1 + shift, width);
  x2 = std::min(x2 + shift, width);
  const uint8_t attribute = tk.machine.console().textAttr;

  if (tk.flags.ClearFrames && x2 - x1 >= 2 && y2 - y1 >= 2) {
    pc::bios::ScrollUp(tk.machine, 0, attribute, static_cast<uint8_t>(y1), static_cast<uint8_t>(x1),
                       static_cast<uint8_t>(y2 - 2), static_cast<uint8_t>(x2 - 2));
  }
  // Top row and right side.
  Put(tk, x1, y1, chars.topLeft);
  for (int x = x1 + 1; x <= x2 - 1; ++x) Put(tk, x, y1, chars.horizontal);
  Put(tk, x2, y1, chars.topRight);
  for (int y = y1 + 1; y <= y2 - 1; ++y) Put(tk, x2, y, chars.vertical);
  // The last corner straight into video memory.
  SetCellAt(tk, x2, y2, chars.bottomRight, attribute);
  // Bottom row from right to left, then the left side from the bottom up.
  for (int x = x2 - 1; x >= x1 + 1; --x) Put(tk, x, y2, chars.horizontal);
  Put(tk, x1, y2, chars.bottomLeft);
  for (int y = y2 - 1; y >= y1 + 1; --y) Put(tk, x1, y, chars.vertical);
  ShowPointer(tk);
}

void OpenFrame(Toolkit& tk, int x1, int y1, int x2, int y2, const FrameChars& chars,
               Placement placement) {
  if (!tk.flags.ExplodingFrames) {
    DrawFrame(tk, x1, y1, x2, y2, chars, placement);
    return;
  }
  // Each step is drawn over the last, so the inside must be cleared; the user's setting comes
  // back afterwards.
  const bool clearFrames = tk.flags.ClearFrames;
  tk.flags.ClearFrames = true;
  int left = (x1 + x2) / 2;
  int top = (y1 + y2) / 2;
  int right = left + 1;
  int bottom = top + 1;
  for (int k = 1;; ++k) {
    left = std::max(left - 1, x1);
    right = std::min(right + 1, x2);
    top = std::max(top - 1, y1);
    bottom = std::min(bottom + 1, y2);
    DrawFrame(tk, left, top, right, bottom, chars, placement);
    Beep(tk, static_cast<uint16_t>(700 + 10 * k), 2);
    if (left == x1 && right == x2 && top == y1 && bottom == y2) break;
  }
  tk.flags.ClearFrames = clearFrames;
}

}  // namespace ui
