// The main menu's own keys: F2 redefines the serial port addresses, F3 and F4 choose the active
// and the programmed drive from a list (also offered by the installation sub-menu).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "install/survey.h"
#include "ui/keys.h"

namespace ui {
struct Toolkit;
}

namespace install {

inline constexpr uint8_t kKeyF2 = ui::kKeyF1 + 1;
inline constexpr uint8_t kKeyF3 = ui::kKeyF1 + 2;
inline constexpr uint8_t kKeyF4 = ui::kKeyF1 + 3;

// The address an F2 field gives: its text padded with blanks to 4 characters, all of them
// hexadecimal digits; none otherwise.
std::optional<uint16_t> ParseAddress(std::string_view text);
// The drive (0 = A .. 25 = Z) a key of the drive list selects from `drive`; -1 when the key
// moves nothing.
int MoveDriveSelection(int drive, uint8_t key);

// F2: COM1 to COM4 edited in turn at column 71 of the address lines; Esc puts the port being
// edited back to its default and ends.
void RedefineAddresses(ui::Toolkit& tk, PortBases& bases);

// The two working drives (0 = A): the active one, current while INSTALL runs, whose current
// directory is the one given back at exit; the programmed one, QUILMAR.EXE's.
struct Drives {
  uint8_t active = 2;
  uint8_t programmed = 2;
  std::string activeDirectory;  // without drive or leading "\"
  // The full DOS path of the active drive's current directory ("A:\", "C:\SUITE").
  std::string ActivePath() const;
};

// Rows 6-9 of the main screen: the two drives and the keys that choose them.
void DrawDriveLines(ui::Toolkit& tk, const Drives& drives);

enum class DriveRole : uint8_t { kActive, kProgrammed };
// F3 (active) and F4 (programmed): the list of drives; the drive changes only to one that
// answers. The active drive is current afterwards, and the drive lines are redrawn. True when a
// drive was chosen.
bool ChooseDrive(ui::Toolkit& tk, DriveRole role, Drives& drives);

}  // namespace install
