#include "ui/screen.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

constexpr int kRows = 25;

uint32_t CellAddress(const Toolkit& tk, int column, int row) {
  const int width = ScreenWidth(tk);
  return pc::Memory::Linear(VideoSegment(tk),
                            static_cast<uint16_t>(((row - 1) * width + (column - 1)) * 2));
}

bool OnScreen(const Toolkit& tk, int column, int row) {
  return column >= 1 && column <= ScreenWidth(tk) && row >= 1 && row <= kRows;
}

struct Rect {
  int x1, y1, x2, y2;
  bool Empty() const { return x1 > x2 || y1 > y2; }
  int Cells() const { return Empty() ? 0 : (x2 - x1 + 1) * (y2 - y1 + 1); }
};

// The clamped 0-based rectangle of SaveArea and RestoreArea.
Rect AreaRect(const Toolkit& tk, int x1, int y1, int x2, int y2, bool absolute) {
  const int shift = absolute ? 0 : tk.flags.ColumnOffset;
  const int lastColumn = ScreenWidth(tk) - 1;
  auto column = [&](int x) { return std::clamp(x + shift, 0, lastColumn); };
  auto row = [&](int y) { return std::clamp(y, 0, kRows - 1); };
  return Rect{column(x1), row(y1), column(x2), row(y2)};
}

}  // namespace

int ScreenWidth(const Toolkit& tk) {
  const uint8_t mode = tk.machine.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode);
  return (mode == 2 || mode == 3 || mode == 7) ? 80 : 40;
}

uint16_t VideoSegment(const Toolkit& tk) {
  const uint8_t mode = tk.machine.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode);
  return mode == 7 ? pc::kMonoVideoSegment : pc::kColourVideoSegment;
}

uint16_t CellAt(const Toolkit& tk, int column, int row) {
  if (!OnScreen(tk, column, row)) return 0;
  return tk.machine.memory().Read16(CellAddress(tk, column, row));
}

void SetCellAt(Toolkit& tk, int column, int row, uint8_t character, uint8_t attribute) {
  if (!OnScreen(tk, column, row)) return;
  tk.machine.memory().Write16(CellAddress(tk, column, row),
                              static_cast<uint16_t>(character | (attribute << 8)));
}

void PutText(Toolkit& tk, int column, int row, std::string_view text) {
  const int width = ScreenWidth(tk);
  if (row < 1 || row > kRows || column > width) return;
  if (column < 1) {
    const size_t skip = static_cast<size_t>(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  text = text.substr(0, static_cast<size_t>(width - column + 1));
  // The cells go straight into video memory with the console's attribute: every byte is a glyph
  // (a CR or LF in a name does not move the cursor) and the last cell of the screen never
  // scrolls it. The cursor ends after the text, as console output leaves it.
  const uint8_t attribute = tk.machine.console().textAttr;
  for (size_t i = 0; i < text.size(); ++i) {
    SetCellAt(tk, column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
  }
  int next = column + static_cast<int>(text.size());
  int nextRow = row;
  if (next > width) {
    next = row < kRows ? 1 : width;
    nextRow = row < kRows ? row + 1 : row;
  }
  pc::bios::SetCursorPosition(tk.machine, static_cast<uint8_t>(nextRow - 1),
                              static_cast<uint8_t>(next - 1));
}

void PutTextShifted(Toolkit& tk, int column, int row, std::string_view text) {
  PutText(tk, column + tk.flags.ColumnOffset, row, text);
}

void PutCharShifted(Toolkit& tk, int column, int row, uint8_t character) {
  const char c = static_cast<char>(character);
  PutTextShifted(tk, column, row, std::string_view(&c, 1));
}

std::vector<uint16_t> SaveArea(Toolkit& tk, int x1, int y1, int x2, int y2, bool absolute) {
  const Rect r = AreaRect(tk, x1, y1, x2, y2, absolute);
  std::vector<uint16_t> cells;
  if (r.Empty()) return cells;
  cells.reserve(static_cast<size_t>(r.Cells()));
  HidePointer(tk);
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) cells.push_back(CellAt(tk, x + 1, y + 1));
  }
  ShowPointer(tk);
  return cells;
}

void RestoreArea(Toolkit& tk, const std::vector<uint16_t>& buffer, int x1, int y1, int x2, int y2,
                 bool absolute) {
  const Rect r = AreaRect(tk, x1, y1, x2, y2, absolute);
  if (r.Empty()) return;
  HidePointer(tk);
  size_t i = 0;
  for (int y = r.y1; y <= r.y2 && i < buffer.size(); ++y) {
    for (int x = r.x1; x <= r.x2 && i < buffer.size(); ++x, ++i) {
      SetCellAt(tk, x + 1, y + 1, buffer[i] & 0xFF, buffer[i] >> 8);
    }
  }
  ShowPointer(tk);
}

SavedArea SaveBox(Toolkit& tk, int column1, int row1, int column2, int row2) {
  SavedArea area{column1 - 1, row1 - 1, column2 - 1, row2 - 1, false, {}};
  area.cells = SaveArea(tk, area.x1, area.y1, area.x2, area.y2, false);
  return area;
}

void RestoreBox(Toolkit& tk, const SavedArea& area) {
  RestoreArea(tk, area.cells, area.x1, area.y1, area.x2, area.y2, area.absolute);
}

CursorShape GetCursorShape(Toolkit& tk) {
  const pc::bios::CursorInfo info = pc::bios::GetCursor(tk.machine);
  return CursorShape{info.start, info.end};
}

void SetCursorShape(Toolkit& tk, uint8_t start, uint8_t end) {
  pc::bios::SetCursorShape(tk.machine, start & 0x0F, end & 0x0F);
}

void SetCursorSize(Toolkit& tk, int n) {
  if (n == 7) {
    // First line after the last: the adapter shows no cursor.
    pc::bios::SetCursorShape(tk.machine, 31, 0);
  } else {
    SetCursorShape(tk, static_cast<uint8_t>(n), 7);
  }
}

void GotoShifted(Toolkit& tk, int x, int y) {
  const int column = std::clamp(x + tk.flags.ColumnOffset, 1, ScreenWidth(tk));
  pc::bios::SetCursorPosition(tk.machine, static_cast<uint8_t>(std::clamp(y, 1, kRows) - 1),
                              static_cast<uint8_t>(column - 1));
}

void ClearField(Toolkit& tk, int x, int y, int width) {
  if (width >= 0) PutTextShifted(tk, x, y, std::string(static_cast<size_t>(width) + 1, ' '));
  GotoShifted(tk, x, y);
}

void ClearTerminalScreen(Toolkit& tk, int terminalColumns, bool terminalActive) {
  if (!terminalActive) return;
  const int columns = std::clamp(terminalColumns, 0, ScreenWidth(tk));
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= columns; ++column) SetCellAt(tk, column, row, 255, 0x07);
  }
  tk.flags.ModePanelShown = false;
}

ScreenState SaveScreenState(Toolkit& tk) {
  const pc::bios::CursorInfo info = pc::bios::GetCursor(tk.machine);
  ScreenState state;
  state.cursorColumn = info.column;
  state.cursorRow = info.row;
  state.cursorStart = info.start;
  state.cursorEnd = info.end;
  state.textAttr = tk.machine.console().textAttr;
  state.mouse = SaveMouse(tk);
  return state;
}

void RestoreScreenState(Toolkit& tk, const ScreenState& state) {
  pc::bios::SetCursorPosition(tk.machine, state.cursorRow, state.cursorColumn);
  // The shape goes back as the BIOS held it, hide bit included, so a dialog opened over a hidden
  // cursor does not leave it showing.
  pc::bios::SetCursorShape(tk.machine, state.cursorStart, state.cursorEnd);
  tk.machine.console().textAttr = state.textAttr;
  RestoreMouse(tk, state.mouse);
}

}  // namespace ui
