// The mode switch and resets, the cursor, scroll and clear primitives, blanking and palettes.
#include "videotex/screen_model.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "videotex/screen_cells.h"
#include "videotex/teleinfo_decoder.h"
#include "videotex/videotex_decoder.h"

namespace videotex {

namespace {

bool MonochromeAdapter(const pc::Machine& m) {
  // Equipment word bits 4-5 = 11: the initial video mode is 80x25 monochrome (an MDA).
  return (m.memory().PeekW(pc::bda::kSegment, pc::bda::kEquipment) & 0x30) == 0x30;
}

// A text mode of the wanted width: mode 1 (40 columns) or 3 (80 columns), or mode 7, the only
// one a monochrome adapter has.
void SwitchTextMode(Terminal& t, int columns) {
  const uint8_t mode = MonochromeAdapter(t.machine) ? 7 : (columns == 40 ? 1 : 3);
  pc::bios::SetVideoMode(t.machine, mode);
  t.machine.console().ResetWindow();
}

// The rightmost column of the page window that is on screen.
int PageRight(Terminal& t) {
  return std::min<int>(t.screen.lastColumn, ScreenWidth(t));
}

}  // namespace

void InitScreenModel(Terminal& t) {
  pc::bios::SetActivePage(t.machine, 0);
  t.state.mode = state::kVideoTex;
  t.state.keyboardExtended = false;
  t.state.keyboardC0 = false;
  t.state.insertMode = false;
  t.screen.lastColumn = 40;
  t.hooks.ui->SetScrollLock(true);
}

void ResetAttributes(Terminal& t) {
  static_cast<VideotexAttributes&>(t.screen) = {};
}

void SetMode(Terminal& t, uint8_t mode) {
  if (mode < state::kVideoTex || mode > state::kTeleInfo80) return;
  TerminalState& st = t.state;
  VideotexScreen& s = t.screen;
  // A new mode is a new screen: a blanked one stays blanked over it.
  const bool blanked = s.blanked;
  UnblankScreen(t);

  if (st.ContinuousAscii) t.hooks.capture->CaptureAsciiScreen(true);
  ArmCaptureAtBottom(t);
  int mouseColumn = 1, mouseRow = 1;
  t.hooks.ui->GetMousePosition(&mouseColumn, &mouseRow);
  t.hooks.ui->HideMouse();

  ResetAttributes(t);
  s.attribute = kPlainAttribute;
  t.hooks.ui->SetScrollLock(mode == state::kVideoTex);
  st.localEcho = !st.connected;
  st.insertMode = false;
  t.hooks.ui->SetCapsLock(false);
  st.keyboardExtended = true;

  switch (mode) {
    case state::kVideoTex:
      SwitchTextMode(t, st.ScreenColumns == 40 ? 40 : 80);
      st.ColumnOffset = ScreenWidth(t) == 40 ? 0 : 40;
      SetCursorSize(t, 7);
      st.scrollMode = false;
      s.masked = 1;
      s.statusIdle = 0x7000 | 'F';
      s.statusConnected = 0x7000 | 'C';
      t.hooks.ui->SetCapsLock(true);
      st.keyboardExtended = false;
      st.keyboardC0 = false;
      t.hooks.capture->EmptyPageBuffer();
      break;
    case state::kMixte:
    case state::kTeleInfo80:
      t.hooks.capture->StopContinuousVtxAndAddresses();
      st.ScreenColumns = 80;
      st.ColumnOffset = 20;
      SwitchTextMode(t, 80);
      SetCursorSize(t, 5);
      st.scrollMode = true;
      s.statusIdle = 0x0700 | 'F';
      s.statusConnected = 0x0700 | 'C';
      break;
    case state::kTeleInfo40:
      t.hooks.capture->StopContinuousVtxAndAddresses();
      SwitchTextMode(t, st.ScreenColumns == 40 ? 40 : 80);
      st.ColumnOffset = ScreenWidth(t) == 40 ? 0 : 40;
      SetCursorSize(t, 5);
      st.scrollMode = true;
      s.statusIdle = 0x7000 | 'F';
      s.statusConnected = 0x7000 | 'C';
      break;
  }

  st.mode = mode;
  s.lastColumn = (mode == state::kMixte || mode == state::kTeleInfo80) ? 80 : 40;
  SetCursor(t, 1, kFirstPageRow);
  s.savedRow0.column = 1;
  s.savedRow0.row = kFirstPageRow;
  t.hooks.ui->SetMouseColumns(1, 40);
  t.hooks.ui->SetMousePosition(mouseColumn, mouseRow);
  t.hooks.ui->ShowMouse();
  t.hooks.ui->LayoutChanged();
  if (blanked) BlankScreen(t);
}

void ResetVideotex(Terminal& t) {
  TerminalState& st = t.state;
  t.hooks.ui->SetCapsLock(true);
  st.keyboardExtended = false;
  st.keyboardC0 = false;
  t.hooks.ui->SetScrollLock(true);
  st.scrollMode = false;
  ResetAttributes(t);
  t.screen.attribute = kPlainAttribute;
  st.localEcho = !st.connected;
  st.insertMode = false;
  SetCursorSize(t, 7);
  t.screen.masked = 1;
  if (st.ContinuousAscii) t.hooks.capture->CaptureAsciiScreen(true);
  ArmCaptureAtBottom(t);
  ClearTerminalScreen(t);
  SetCursor(t, 1, kFirstPageRow);
  t.screen.savedRow0.column = 1;
  t.screen.savedRow0.row = kFirstPageRow;
}

// --- Cursor --------------------------------------------------------------------------------------

void CursorRight(Terminal& t) {
  const CursorPosition c = GetCursor(t);
  if (c.column >= t.screen.lastColumn) {
    CursorDown(t, 1);
  } else {
    SetCursor(t, c.column + 1, c.row);
  }
}

void CursorLeft(Terminal& t) {
  const CursorPosition c = GetCursor(t);
  if (c.column <= 1) {
    CursorUp(t, t.screen.lastColumn);
  } else {
    SetCursor(t, c.column - 1, c.row);
  }
}

void CursorDown(Terminal& t, int column) {
  const CursorPosition c = GetCursor(t);
  if (c.row <= kStatusRow) return;
  int row = c.row + 1;
  if (c.row >= kRows) {
    if (t.state.scrollMode) {
      ScrollPageUp(t, 1);
      row = kRows;
    } else {
      row = kFirstPageRow;
    }
  }
  SetCursor(t, column, row);
}

void CursorUp(Terminal& t, int column) {
  const CursorPosition c = GetCursor(t);
  if (c.row <= kStatusRow) return;
  int row = c.row - 1;
  if (c.row <= kFirstPageRow) {
    if (t.state.scrollMode) {
      ScrollPageDown(t);
      row = kFirstPageRow;
    } else {
      row = kRows;
    }
  }
  SetCursor(t, column, row);
}

// --- Scroll and clear
// ------------------------------------------------------------------------------

// The page window's rows are moved a row at a time straight in the cells the decoders draw in
// (video memory, or the page drawn unseen while the screen is blanked), where the BIOS's scroll
// moves a cell at a time: a TeleInfo page scrolls at every line feed on its last row. What comes in
// is the BIOS's blank fill on attribute 7 with 255 written over its characters.
void ScrollPageUp(Terminal& t, int rows) {
  if (rows <= 0) return;
  constexpr int kPageRows = kRows - kFirstPageRow + 1;
  rows = std::min(rows, kPageRows);
  const int right = PageRight(t);
  for (int row = kFirstPageRow; row + rows <= kRows; ++row) {
    CopyRowCells(t, row + rows, row, 1, right);
  }
  for (int row = kRows - rows + 1; row <= kRows; ++row) {
    FillRow(t, row, 1, right, kBlankCell, kPlainAttribute);
  }
}

void ScrollPageDown(Terminal& t) {
  const int right = PageRight(t);
  for (int row = kRows; row > kFirstPageRow; --row) CopyRowCells(t, row - 1, row, 1, right);
  FillRow(t, kFirstPageRow, 1, right, kBlankCell, kPlainAttribute);
}

void ClearPage(Terminal& t) {
  // While the emulator is on screen, the blanking of every cell that follows covers the page
  // window the BIOS would clear first; a form feed is common enough for that to count.
  if (!t.state.emulatorActive) {
    ScrollWindow(t, true, 0, kPlainAttribute, 1, 0, kRows - 1, PageRight(t) - 1);
  }
  ClearTerminalScreen(t);
}

void ClearTerminalScreen(Terminal& t) {
  // Only the terminal's own columns: on an 80-column screen in a 40-column mode the side panel
  // lives on the right and stays.
  if (!t.state.emulatorActive) return;
  const int right = PageRight(t);
  for (int row = 1; row <= kRows; ++row) FillRow(t, row, 1, right, kBlankCell, kPlainAttribute);
  t.state.ModePanelShown = false;
}

void TakeBackground(Terminal& t) {
  const CursorPosition c = GetCursor(t);
  if (c.row == kStatusRow) return;
  uint8_t background = 0;
  if (c.column > 1) background = uint8_t((ReadCell(t, c.column, c.row) >> 12) & 7);
  t.screen.background = background;
  t.screen.mosaicBackground = background;
}

// --- Blanking
// ----------------------------------------------------------------------------------------

void BlankScreen(Terminal& t) {
  VideotexScreen& s = t.screen;
  if (s.blanked) return;
  BlankingSave& save = s.blankingSave;
  t.hooks.ui->HideMouse();
  const pc::bios::CursorInfo shape = pc::bios::GetCursor(t.machine);
  save.cursorStart = shape.start;
  save.cursorEnd = shape.end;
  SetCursorSize(t, 7);
  // The page and its cursor move to the save, where the decoders go on drawing them.
  const ScreenMemory shown = ScreenMemory::Of(t.machine);
  const uint8_t mode = shown.biosData[pc::bda::kVideoMode];
  uint8_t* cells = mode == 7 ? shown.monoCells : shown.colourCells;
  std::copy_n(shown.biosData, save.biosData.size(), save.biosData.begin());
  std::copy_n(cells, save.cells.size(), save.cells.begin());
  t.screenMemory.biosData = save.biosData.data();
  t.screenMemory.colourCells = save.cells.data();
  t.screenMemory.monoCells = save.cells.data();
  const int width = cells::WidthOfMode(mode);
  for (int i = 0; i < kRows * width; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = kPlainAttribute;
  }
  shown.biosData[cells::kCursorColumn] = 0;
  shown.biosData[cells::kCursorRow] = 0;
  save.textAttr = t.machine.console().textAttr;
  t.machine.console().textAttr = 0;
  pc::bios::SetCursorShape(t.machine, 0, 7);
  s.blanked = true;
}

void UnblankScreen(Terminal& t) {
  VideotexScreen& s = t.screen;
  if (!s.blanked) return;
  const BlankingSave& save = s.blankingSave;
  // What was drawn meanwhile is shown, with the cursor where the page left it.
  const CursorPosition cursor = GetCursor(t);
  const int savedWidth = cells::WidthOfMode(save.biosData[pc::bda::kVideoMode]);
  t.screenMemory = ScreenMemory::Of(t.machine);
  s.blanked = false;
  const int width = std::min(savedWidth, ScreenWidth(t));
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= width; ++column) {
      const size_t at = 2 * size_t((row - 1) * savedWidth + (column - 1));
      WriteCellAt(t, column, row, save.cells[at], save.cells[at + 1]);
    }
  }
  t.hooks.ui->ShowMouse();
  SetCursor(t, cursor.column, cursor.row);
  t.machine.console().textAttr = save.textAttr;
  pc::bios::SetCursorShape(t.machine, save.cursorStart & 0x0F, save.cursorEnd & 0x0F);
}

void ScrollWindow(Terminal& t, bool up, uint8_t lines, uint8_t attribute, int top, int left,
                  int bottom, int right) {
  if (!t.screen.blanked) {
    if (up) {
      pc::bios::ScrollUp(t.machine, lines, attribute, uint8_t(top), uint8_t(left), uint8_t(bottom),
                         uint8_t(right));
    } else {
      pc::bios::ScrollDown(t.machine, lines, attribute, uint8_t(top), uint8_t(left),
                           uint8_t(bottom), uint8_t(right));
    }
    return;
  }
  // The same moves as the BIOS's, on the page drawn unseen.
  right = std::min(right, ScreenWidth(t) - 1);
  bottom = std::min(bottom, kRows - 1);
  if (top < 0 || left < 0 || top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int moved = (lines == 0 || lines >= height) ? 0 : height - lines;
  for (int i = 0; i < height; ++i) {
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + lines : row - lines;
    for (int column = left; column <= right; ++column) {
      const uint16_t cell =
          i < moved ? ReadCell(t, column + 1, from + 1) : uint16_t((attribute << 8) | ' ');
      WriteCellAt(t, column + 1, row + 1, uint8_t(cell & 0xFF), uint8_t(cell >> 8));
    }
  }
}

// --- Palettes and tones
// --------------------------------------------------------------------------------

void SetPalette(Terminal& t, int palette) {
  if (palette < 0 || palette >= int(kPalettes.size())) return;
  t.screen.colourTable = kPalettes[size_t(palette)].colours;
  if (t.state.mode != state::kVideoTex && t.state.mode != state::kMixte) return;
  // The page is drawn again from the bytes received since the last form feed, which now take the
  // new colours. Those bytes are fed as a replay: they change the screen and nothing else.
  const PageReplayBuffer copy = t.replay;
  const bool feed = t.captureFeed;
  t.captureFeed = false;
  for (uint16_t i = 0; i < copy.count; ++i) DispatchByte(t, copy.bytes[i]);
  t.captureFeed = feed;
}

void PrintScreen(Terminal& t) {
  pc::Regs regs;
  t.machine.Int(0x05, regs);
}

void ToneWithoutWaiting(Terminal& t, uint16_t hertz, uint32_t durationMs) {
  pc::Machine& m = t.machine;
  pc::bios::Sound(m, hertz);
  // Replacing the handle cancels the end of a tone still sounding, so the new one lasts its time.
  t.toneEnd = m.scheduler().ScheduleAfter(pc::Nanos(durationMs) * pc::kNsPerMs, [&t, &m] {
    t.toneEnd.Release();
    pc::bios::NoSound(m);
  });
}

}  // namespace videotex
