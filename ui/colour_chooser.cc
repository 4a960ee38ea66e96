#include "ui/colour_chooser.h"

#include <algorithm>
#include <string>

#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

constexpr int kFirstColumn = 6, kLastColumn = 34;
constexpr int kFirstRow = 7, kLastRow = 21;
constexpr int kTitleLength = 23;

// Background of a grid row (1..8) and text colour of a grid column (1..15).
int RowBackground(int row) {
  return (row - 5) / 2;
}
int ColumnText(int column) {
  return (column - 4) / 2;
}

uint8_t CellAttribute(int column, int row) {
  const int background = RowBackground(row);
  int text = ColumnText(column);
  // The cell where the text colour would equal the background stands for black text.
  if (text == background && background != 8) text = 0;
  return Attribute(static_cast<uint8_t>(text), static_cast<uint8_t>(background));
}

void DrawMarker(Toolkit& tk, GridCell cell, bool shown, ColourPair box) {
  SetColours(tk, box);
  if (shown) {
    DrawFrame(tk, cell.column - 1, cell.row - 1, cell.column + 1, cell.row + 1, kSingleFrame,
              Placement::kShifted);
  } else {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 || dy != 0) PutCharShifted(tk, cell.column + dx, cell.row + dy, ' ');
      }
    }
  }
  tk.machine.console().textAttr = CellAttribute(cell.column, cell.row);
  PutCharShifted(tk, cell.column, cell.row, 'X');
}

void DrawTitle(Toolkit& tk, std::string_view title, GridCell cell) {
  tk.machine.console().textAttr = CellAttribute(cell.column, cell.row);
  PutTextShifted(tk, (kTitleLength - static_cast<int>(title.size())) / 2 + 9, 5, title);
}

// One step (one cell) from `from` towards the pointer.
GridCell StepTowards(GridCell from, int column, int row) {
  GridCell to = from;
  if (column > from.column + 1) to.column += 2;
  if (column < from.column - 1) to.column -= 2;
  if (row > from.row + 1) to.row += 2;
  if (row < from.row - 1) to.row -= 2;
  to.column = std::clamp(to.column, kFirstColumn, kLastColumn);
  to.row = std::clamp(to.row, kFirstRow, kLastRow);
  return to;
}

}  // namespace

GridCell CellOfColours(uint8_t textColour, uint8_t background) {
  GridCell cell;
  const int b = background % 8 == 0 ? 8 : background;
  cell.row = 2 * std::clamp(b, 1, 8) + 5;
  cell.column = textColour == 0 ? cell.row - 1 : 2 * std::clamp<int>(textColour, 1, 15) + 4;
  cell.column = std::clamp(cell.column, kFirstColumn, kLastColumn);
  return cell;
}

void ColoursOfCell(GridCell cell, uint8_t* textColour, uint8_t* background) {
  int text = ColumnText(cell.column);
  const int back = RowBackground(cell.row);
  if (text == back && cell.row != kLastRow) text = 0;
  *textColour = static_cast<uint8_t>(text);
  *background = static_cast<uint8_t>(back);
}

bool ChooseColours(Toolkit& tk, std::string_view title, uint8_t& textColour, uint8_t& background) {
  if (tk.flags.ColourScreen == 'N') return false;
  title = title.substr(0, kTitleLength);
  const ScreenState state = SaveScreenState(tk);
  const SavedArea area = SaveBox(tk, 4, 5, 37, 23);
  const ColourPair box = tk.palette.InUse(Panel::kMenus);
  const bool mouse = tk.flags.MousePresent;

  SetCursorSize(tk, 7);
  SetColours(tk, box);
  DrawFrame(tk, 4, 5, 36, 23, kDoubleFrame, Placement::kShifted);
  PutTextShifted(tk, 4, 5, "\xC9\xCD\xCD\xCD\xB5" + std::string(23, ' ') + "\xC6\xCD\xCD\xCD\xBB");
  PutTextShifted(tk, 4, 23, "\xC8\xCD" + std::string(29, ' ') + "\xCD\xBC");
  if (mouse) {
    std::string help = "Valide:RC|B_";
    help += tk.flags.LeftHanded ? "droit" : "gauch";
    help += "/Fin:Esc|";
    help += tk.flags.LeftHanded ? "G+D" : "D+G";
    PutTextShifted(tk, 6, 23, help);
  } else {
    PutTextShifted(tk, 6, 23, "\"RC\" si OK/\"Esc\" pour arr\210ter");
  }
  for (int row = kFirstRow; row <= kLastRow; row += 2) {
    for (int column = kFirstColumn; column <= kLastColumn; column += 2) {
      tk.machine.console().textAttr = CellAttribute(column, row);
      PutCharShifted(tk, column, row, 'X');
    }
  }

  GridCell cell = CellOfColours(textColour, background);
  bool confirmed = false;
  for (;;) {
    DrawMarker(tk, cell, true, box);
    DrawTitle(tk, title, cell);
    const WaitResult r = WaitKeyOrClick(tk);
    GridCell next = cell;
    if (r.end == WaitEnd::kInterrupted) break;
    if (r.end == WaitEnd::kMouseEvent) {
      next = StepTowards(cell, MouseColumn(tk), MouseRow(tk));
    } else if (r.end == WaitEnd::kClick) {
      if (tk.flags.Interrupted) break;  // both buttons, or the middle one: give up
      if (tk.mouse.LeftDown) {
        confirmed = true;
        break;
      }
    } else if (r.key == kKeyEnter && !tk.flags.ExtendedKey) {
      confirmed = true;
      break;
    } else if (r.key == kKeyEsc && !tk.flags.ExtendedKey) {
      break;
    } else if (tk.flags.ExtendedKey) {
      switch (r.key) {
        case kKeyHome:
          next = {kFirstColumn, kFirstRow};
          break;
        case kKeyPgUp:
          next = {kLastColumn, kFirstRow};
          break;
        case kKeyEnd:
          next = {kFirstColumn, kLastRow};
          break;
        case kKeyPgDn:
          next = {kLastColumn, kLastRow};
          break;
        case kKeyLeft:
          next.column = std::max(cell.column - 2, kFirstColumn);
          break;
        case kKeyRight:
          next.column = std::min(cell.column + 2, kLastColumn);
          break;
        case kKeyUp:
          next.row = std::max(cell.row - 2, kFirstRow);
          break;
        case kKeyDown:
          next.row = std::min(cell.row + 2, kLastRow);
          break;
        default:
          break;
      }
    }
    if (next != cell) {
      DrawMarker(tk, cell, false, box);
      cell = next;
    }
  }
  if (confirmed) ColoursOfCell(cell, &textColour, &background);
  RestoreBox(tk, area);
  RestoreScreenState(tk, state);
  if (!confirmed && mouse) {
    // The buttons that cancelled must not act again on what lies under the box.
    // (ReadButtons waits 20 ms each time, through the machine's idle.)
    while (ReadButtons(tk) != 0) {
    }
  }
  return confirmed;
}

}  // namespace ui
