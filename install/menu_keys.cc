/*
 * Handles the menu's own settings: the serial port addresses and the active and programmed drives.
 * Both dialogues draw directly on the full screen, work on provisional values and store the result
 * only once it has been accepted. The active drive is also DOS's current drive, so choosing it
 * changes drive for good, while the programmed drive is merely tried. The stored drive and
 * directory then give ActivePath, the source that installations copy from.
 */
#include "install/menu_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "install/file_copy.h"
#include "install/install_screen.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace install {

namespace {

constexpr int kAddressColumn = 71;
constexpr int kAddressFirstRow = 9;
constexpr int kLastDrive = 25;  // Z:
constexpr int kListRows = 5;
// The frame takes rows 10 and 16, leaving rows 11 to 15 for the five letters; a change to
// kListRows needs a matching kListBottom.
constexpr int kListLeft = 8, kListTop = 10, kListRight = 11, kListBottom = 16;

void PutAt(ui::Toolkit& tk, int column, int row, uint8_t attr, std::string_view text) {
  for (char c : text) ui::SetCellAt(tk, column++, row, uint8_t(c), attr);
}

}  // namespace

std::string Drives::ActivePath() const {
  // Drive 2 with the directory "QUIL" gives "C:\QUIL"; an empty directory gives "C:\".
  return std::string(1, char('A' + active)) + ":\\" + activeDirectory;
}

// Four hexadecimal digits, no fewer.
std::optional<uint16_t> ParseAddress(std::string_view text) {
  uint16_t value = 0;
  // ParseHex returns true on failure. "03F8" is accepted as 0x03F8, while "3F8" is refused for its
  // length.
  if (text.size() != 4 || ui::ParseHex(text, &value)) return std::nullopt;
  return value;
}

// Returns the new drive index, held between 0 and 25 without wrapping, or -1 when the key does not
// move the selection. Page Down from 22 (W) would reach 27 and stops at 25 (Z).
int MoveDriveSelection(int drive, uint8_t key) {
  switch (key) {
    case ui::kKeyUp:
    case ui::kKeyLeft:
      return drive > 0 ? drive - 1 : 0;
    case ui::kKeyDown:
    case ui::kKeyRight:
      return drive < kLastDrive ? drive + 1 : kLastDrive;
    case ui::kKeyPgUp:
      return drive >= kListRows ? drive - kListRows : 0;
    case ui::kKeyPgDn:
      return drive + kListRows <= kLastDrive ? drive + kListRows : kLastDrive;
    case ui::kKeyHome:
      return 0;
    case ui::kKeyEnd:
      return kLastDrive;
    default:
      return -1;
  }
}

void RedefineAddresses(ui::Toolkit& tk, PortBases& bases) {
  pc::Console& console = tk.machine.console();
  console.ResetWindow();
  DrawKeyHelp(tk, 1, "\"Esc\" pour interrompre la red\202finition des adresses.");
  std::array<std::string, 4> texts;
  // Starting from the present addresses means that, after an Esc, the ports not yet reached keep
  // theirs.
  for (size_t n = 0; n < texts.size(); ++n) texts[n] = ui::HexWord(bases[n]);
  for (size_t n = 0; n < texts.size(); ++n) {
    const int row = kAddressFirstRow + int(n);
    const std::string fallback = ui::HexWord(kDefaultPortBases[n]);
    bool escaped = false;
    // Each port is offered its default, not its present address, and an entry that is not four
    // hexadecimal digits brings the default back.
    for (std::string text = fallback;;) {
      PutAt(tk, 65, row, kScreenAttr, "COM" + std::to_string(n + 1) + ": " + text);
      console.textAttr = kScreenAttr;
      // The BIOS counts rows and columns from 0, the drawing routines from 1.
      pc::bios::SetCursorPosition(tk.machine, uint8_t(row - 1), uint8_t(kAddressColumn - 1));
      const ui::EditOutcome outcome = ui::EditLine(tk, text, 4, kAddressColumn, 4, false, true);
      if (!outcome.confirmed) {
        // Esc gives the port being edited its default and ends the questions; ports confirmed
        // earlier keep their new address.
        texts[n] = fallback;
        escaped = true;
        break;
      }
      if (ParseAddress(text)) {
        texts[n] = text;
        break;
      }
      text = fallback;
    }
    if (escaped) break;
  }
  for (size_t n = 0; n < texts.size(); ++n) {
    // The caller's table is written only here, after the questions are over.
    bases[n] = ParseAddress(texts[n]).value_or(kDefaultPortBases[n]);
    PutAt(tk, 65, kAddressFirstRow + int(n), kScreenAttr,
          "COM" + std::to_string(n + 1) + ": " + ui::HexWord(bases[n]));
  }
  DrawMainHelp(tk);
}

void DrawDriveLines(ui::Toolkit& tk, const Drives& drives) {
  PutAt(tk, 2, 6, kScreenAttr, std::string("Unit\202 active [") + char('A' + drives.active) + "]");
  PutAt(tk, 2, 7, kScreenAttr, "(S\202lection: F3)");
  PutAt(tk, 2, 8, kScreenAttr,
        std::string("Unit\202 progr. [") + char('A' + drives.programmed) + "]");
  PutAt(tk, 2, 9, kScreenAttr, "(S\202lection: F4)");
}

bool ChooseDrive(ui::Toolkit& tk, DriveRole role, Drives& drives) {
  uint8_t* drive = role == DriveRole::kActive ? &drives.active : &drives.programmed;
  const uint8_t activeDrive = drives.active;
  pc::Machine& machine = tk.machine;
  pc::Console& console = machine.console();
  console.ResetWindow();
  const int wordRow = role == DriveRole::kActive ? 6 : 8;
  const std::string_view word = role == DriveRole::kActive ? "active" : "progr.";
  // Column 8 is where DrawDriveLines puts this word, after "Unité " from column 2, so the
  // highlight covers it exactly and the redraw at the end takes it off.
  PutAt(tk, 8, wordRow, kSelectedAttr, word);
  console.textAttr = kScreenAttr;
  ui::DrawFrame(tk, kListLeft, kListTop, kListRight, kListBottom, ui::kDoubleFrame,
                ui::Placement::kAbsolute);
  int selected = *drive;
  // The list never starts beyond V (21), so it stays full: for drive 24 it shows V to Z, with Y
  // selected.
  int first = std::min(selected, kLastDrive + 1 - kListRows);
  bool chosen = false;
  auto draw = [&]() {
    // Scrolls just far enough to bring the selection back into the five rows.
    if (selected < first) first = selected;
    if (selected >= first + kListRows) first = selected - kListRows + 1;
    for (int i = 0; i < kListRows; ++i) {
      const int letter = first + i;
      const uint8_t attr = letter == selected ? kSelectedAttr : kScreenAttr;
      PutAt(tk, kListLeft + 1, kListTop + 1 + i, attr, std::string(1, char('A' + letter)) + ":");
    }
  };
  for (;;) {
    draw();
    uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) break;
    if (const int moved = MoveDriveSelection(selected, key); moved >= 0) {
      selected = moved;
      continue;
    }
    if (key >= 'a' && key <= 'z') key = uint8_t(key - 'a' + 'A');
    if (key >= 'A' && key <= 'Z') {
      // A letter chooses its drive at once, without Enter; drawing first shows the selection while
      // DOS tries the drive.
      selected = key - 'A';
      draw();
    } else if (key != ui::kKeyEnter) {
      Beep(tk);
      continue;
    }
    // The drive must answer: DOS changes to it, or the choice stays as it was.
    if (GoTo(tk, std::string(1, char('A' + selected)) + ":") != pc::dos::kOk) {
      Beep(tk);
      // Makes the active drive current again after the failed attempt and puts the selection back
      // on the stored drive.
      GoTo(tk, std::string(1, char('A' + activeDrive)) + ":");
      selected = *drive;
      continue;
    }
    if (role == DriveRole::kProgrammed) {
      // The change of drive was just a test here; DOS must stay on the active drive, which paths
      // without a drive letter refer to.
      GoTo(tk, std::string(1, char('A' + activeDrive)) + ":");
    }
    *drive = uint8_t(selected);
    chosen = true;
    break;
  }
  for (int row = kListTop; row <= kListBottom; ++row) {
    PutAt(tk, kListLeft, row, kScreenAttr, std::string(kListRight - kListLeft + 1, ' '));
  }
  console.Window(1, 16, 80, 20);
  console.textAttr = kScreenAttr;
  console.ClrScr();
  console.ResetWindow();
  if (chosen && role == DriveRole::kActive) {
    // Drive 0 means the current drive, which is the one just chosen. Without this, ActivePath
    // would join the new letter to the old drive's directory.
    machine.dos().GetCurrentDirectory(0, &drives.activeDirectory);
  }
  DrawDriveLines(tk, drives);
  return chosen;
}

}  // namespace install
