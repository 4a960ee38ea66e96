/*
 * Copies the text screen, cursor position and current directory at start, then writes the screen
 * and cursor back at exit. Start must run before GiveBackScreen: both work on startScreen_, and
 * one never filled would be painted back as zero cells. A keptVideoMode_ of 0 or more overrides
 * the mode the caller passes.
 */
#include "shell/shell_port.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "ui/file_services.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"

namespace shell {

namespace {

bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

}  // namespace

void ShellPort::Start() {
  KeepScreen();
  startDirectory_ = ui::CurrentDirectory(toolkit_);
}

void ShellPort::KeepScreen() {
  startScreen_.columns = videotex::ScreenWidth(machine_);
  const uint8_t* cells = machine_.VideoMemory();
  for (int i = 0; i < startScreen_.columns * 25; ++i) {
    // Character in the low byte, attribute in the high one: 'A' with attribute 07h is kept as
    // 0741h.
    startScreen_.cells[size_t(i)] = uint16_t(cells[2 * i] | (cells[2 * i + 1] << 8));
  }
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  startScreen_.cursorColumn = cursor.column;
  startScreen_.cursorRow = cursor.row;
}

void ShellPort::GiveBackScreen(uint8_t startVideoMode) {
  const uint8_t mode = pc::bios::GetVideoMode(machine_);
  const uint8_t start = keptVideoMode_ >= 0 ? uint8_t(keptVideoMode_) : startVideoMode;
  if (mode != start) {
    pc::bios::SetVideoMode(machine_, IsTextMode(start) ? start : (start > 1 ? 3 : 1));
  }
  machine_.console().ResetWindow();
  uint8_t* cells = machine_.VideoMemory();
  const int columns = std::min(startScreen_.columns, machine_.ScreenColumns());
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Read at the kept width, written at the present one, as the two may differ: kept at 40
      // columns and given back on 80, row 1 column 0 is cell 40 and goes to byte 160.
      const uint16_t cell = startScreen_.cells[size_t(row * startScreen_.columns + column)];
      const int at = 2 * (row * machine_.ScreenColumns() + column);
      cells[at] = uint8_t(cell & 0xFF);
      cells[at + 1] = uint8_t(cell >> 8);
    }
  }
  pc::bios::SetCursorPosition(machine_, startScreen_.cursorRow, startScreen_.cursorColumn);
  machine_.console().textAttr = 0x07;
  pc::bios::SetCursorShape(machine_, 6, 7);
  ui::SetCapsLock(toolkit_, false);
  ui::SetScrollLock(toolkit_, false);
}

}  // namespace shell
