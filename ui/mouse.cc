#include "ui/mouse.h"

#include <algorithm>

#include "platform/bios/vectors.h"
#include "platform/machine.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

constexpr int kRowHeight = 8;  // the driver's virtual screen is 200 pixels high in text modes
constexpr int kDoubleClickTicks = 18;

// INT 33h with AX = function.
pc::Regs Driver(Toolkit& tk, uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs regs;
  regs.ax = function;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  tk.machine.Int(pc::ivt::kMouse, regs);
  return regs;
}

bool Present(const Toolkit& tk) {
  return tk.flags.MousePresent;
}

uint8_t CurrentButtons(Toolkit& tk) {
  const pc::Regs regs = Driver(tk, 3);
  return SwapButtons(static_cast<uint8_t>(regs.bx & 0x07), tk.flags.LeftHanded);
}

uint16_t ToPixel(int pixel) {
  return static_cast<uint16_t>(std::clamp(pixel, 0, 0x7FFF));
}

}  // namespace

int PixelToColumn(int pixelX, int cellWidth, int columnOffset) {
  return pixelX / cellWidth + 1 - columnOffset;
}
int PixelToRow(int pixelY) {
  return pixelY / kRowHeight + 1;
}
int ColumnToPixel(int column, int cellWidth, int columnOffset) {
  return cellWidth * (column + columnOffset - 1);
}
int RowToPixel(int row) {
  return kRowHeight * (row - 1);
}

uint8_t SwapButtons(uint8_t buttons, bool leftHanded) {
  if (!leftHanded) return buttons;
  return static_cast<uint8_t>((buttons & ~0x03) | ((buttons & kLeftButton) << 1) |
                              ((buttons & kRightButton) >> 1));
}

int CellWidth(const Toolkit& tk) {
  return ScreenWidth(tk) == 80 ? 8 : 16;
}

bool MouseInit(Toolkit& tk) {
  MouseState& m = tk.mouse;
  tk.flags.ColumnOffset = ScreenWidth(tk) == 80 ? 40 : 0;
  m.AutoRepeat = false;
  m.RepeatPhase = 2;
  m.ButtonHeld = false;
  ClearDoubleClick(tk);
  tk.flags.MousePresent = false;
  m.ButtonCount = 0;
  if (tk.machine.GetVector(pc::ivt::kMouse).IsNull()) return false;
  const pc::Regs reset = Driver(tk, 0);
  if (reset.ax == 0) return false;
  // A driver answering FFFFh in BX has two buttons.
  m.ButtonCount = reset.bx == 0xFFFF ? 2 : static_cast<uint8_t>(reset.bx);
  tk.flags.MousePresent = true;
  m.MouseMinColumn = 1 - tk.flags.ColumnOffset;
  m.MouseMaxColumn = 640 / CellWidth(tk) - tk.flags.ColumnOffset;
  m.MouseMinRow = 1;
  m.MouseMaxRow = 25;
  ReadButtons(tk);
  return true;
}

void SetSensitivity(Toolkit& tk, uint16_t horizontal, uint16_t vertical) {
  if (Present(tk)) Driver(tk, 0x0F, 0, horizontal, vertical);
}

void ShowPointer(Toolkit& tk) {
  if (Present(tk)) Driver(tk, 1);
}

void HidePointer(Toolkit& tk) {
  if (Present(tk)) Driver(tk, 2);
}

int MouseColumn(Toolkit& tk) {
  if (!Present(tk)) return 0;
  return PixelToColumn(Driver(tk, 3).cx, CellWidth(tk), tk.flags.ColumnOffset);
}

int MouseRow(Toolkit& tk) {
  if (!Present(tk)) return 0;
  return PixelToRow(Driver(tk, 3).dx);
}

void SetMousePosition(Toolkit& tk, int column, int row) {
  if (!Present(tk)) return;
  Driver(tk, 4, 0, ToPixel(ColumnToPixel(column, CellWidth(tk), tk.flags.ColumnOffset)),
         ToPixel(RowToPixel(row)));
}

void SetColumnLimits(Toolkit& tk, int first, int last) {
  if (!Present(tk)) return;
  tk.mouse.MouseMinColumn = first;
  tk.mouse.MouseMaxColumn = last;
  const int width = CellWidth(tk);
  Driver(tk, 7, 0, ToPixel(ColumnToPixel(first, width, tk.flags.ColumnOffset)),
         ToPixel(ColumnToPixel(last, width, tk.flags.ColumnOffset)));
}

void SetRowLimits(Toolkit& tk, int first, int last) {
  if (!Present(tk)) return;
  tk.mouse.MouseMinRow = first;
  tk.mouse.MouseMaxRow = last;
  Driver(tk, 8, 0, ToPixel(RowToPixel(first)), ToPixel(RowToPixel(last)));
}

MouseSnapshot SaveMouse(Toolkit& tk) {
  MouseSnapshot s;
  s.minColumn = tk.mouse.MouseMinColumn;
  s.maxColumn = tk.mouse.MouseMaxColumn;
  s.minRow = tk.mouse.MouseMinRow;
  s.maxRow = tk.mouse.MouseMaxRow;
  if (Present(tk)) {
    const pc::Regs regs = Driver(tk, 3);
    s.column = PixelToColumn(regs.cx, CellWidth(tk), tk.flags.ColumnOffset);
    s.row = PixelToRow(regs.dx);
  }
  return s;
}

void RestoreMouse(Toolkit& tk, const MouseSnapshot& s) {
  if (!Present(tk)) return;
  SetColumnLimits(tk, s.minColumn, s.maxColumn);
  SetRowLimits(tk, s.minRow, s.maxRow);
  SetMousePosition(tk, s.column, s.row);
}

uint8_t ReadButtons(Toolkit& tk) {
  if (!Present(tk)) return 0;
  tk.machine.Delay(20);
  const uint8_t buttons = CurrentButtons(tk);
  tk.mouse.LeftDown = buttons & kLeftButton;
  tk.mouse.RightDown = buttons & kRightButton;
  tk.mouse.MiddleDown = buttons & kMiddleButton;
  return buttons;
}

bool ButtonsChanged(Toolkit& tk) {
  if (!Present(tk)) return false;
  const uint8_t now = CurrentButtons(tk);
  const MouseState& m = tk.mouse;
  return bool(now & kLeftButton) != m.LeftDown || bool(now & kRightButton) != m.RightDown ||
         bool(now & kMiddleButton) != m.MiddleDown;
}

bool ClickEvent(Toolkit& tk) {
  if (!Present(tk)) return false;
  MouseState& m = tk.mouse;
  if (ButtonsChanged(tk) && (ReadButtons(tk) & 0x07) != 0) {
    m.ButtonHeld = true;
    m.RepeatPhase = 1;
    return true;
  }
  if (m.ButtonHeld && m.AutoRepeat) {
    if (m.RepeatPhase == 1) tk.machine.Delay(500);
    if ((ReadButtons(tk) & 0x07) != 0) {
      if (m.RepeatPhase == 1) {
        m.RepeatPhase = 2;
      } else {
        tk.machine.Delay(20);
      }
      return true;
    }
  }
  m.ButtonHeld = false;
  return false;
}

ButtonReleases ButtonReleaseCount(Toolkit& tk, int button) {
  if (!Present(tk)) return {};
  // Driver buttons: 0 left, 1 right, 2 middle.
  uint16_t index = button == 1 ? 0 : button == 2 ? 1 : 2;
  if (tk.flags.LeftHanded && index < 2) index ^= 1;
  const pc::Regs regs = Driver(tk, 6, index);
  return ButtonReleases{regs.ax, regs.bx};
}

void InstallEventHandler(Toolkit& tk, pc::FarPtr handler, uint16_t mask) {
  if (!Present(tk)) return;
  pc::Regs regs;
  regs.ax = 0x0C;
  regs.cx = mask;
  regs.es = handler.seg;
  regs.dx = handler.off;
  tk.machine.Int(pc::ivt::kMouse, regs);
}

void RemoveEventHandler(Toolkit& tk, pc::FarPtr handler) {
  InstallEventHandler(tk, handler, 0);
}

void RecordMouseEvent(Toolkit& tk) {
  tk.mouse.eventSeen = true;
  NoteMainButtonPresses(tk);
}

void NoteMainButtonPresses(Toolkit& tk) {
  if (!Present(tk)) return;
  const uint16_t mainButton = tk.flags.LeftHanded ? 1 : 0;
  const uint16_t presses = Driver(tk, 5, mainButton).bx;
  if (presses == 0) return;
  MouseState& m = tk.mouse;
  if (m.FirstClickSeen || presses > 1) {
    m.DoubleClick = true;
  } else {
    m.FirstClickSeen = true;
    m.TicksSinceFirstClick = 0;
  }
}

void DoubleClickTick(Toolkit& tk) {
  MouseState& m = tk.mouse;
  if (!m.FirstClickSeen || m.DoubleClick) return;
  if (m.TicksSinceFirstClick < 255) ++m.TicksSinceFirstClick;
  if (m.TicksSinceFirstClick > kDoubleClickTicks) ClearDoubleClick(tk);
}

void ClearDoubleClick(Toolkit& tk) {
  tk.mouse.FirstClickSeen = false;
  tk.mouse.TicksSinceFirstClick = 0;
  tk.mouse.DoubleClick = false;
}

bool DoubleClickPending(Toolkit& tk) {
  if (!tk.mouse.DoubleClick) return false;
  ClearDoubleClick(tk);
  return true;
}

}  // namespace ui
