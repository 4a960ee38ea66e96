// What the information screen writes, apart from its drawing: the month names, the current
// directory fitted to the frame, the connection's state, the emulation mode and the figures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace help {

// Where the screen's program line goes: the name and the version, centred on row 4.
inline constexpr std::string_view kProgramLine = "QUILMAR   Version 2.32";
inline constexpr int kProgramLineColumn = 2 + (38 - int(kProgramLine.size())) / 2;

// " Janvier " .. "Décembre " (CP437), 9 wide; month 1..12, anything else blank.
std::string_view MonthName(int month);

// A directory as row 12 shows it: as it is up to 36 characters, else ".." and its end from a "\"
// so that the whole fits in 36; and the column where it starts, centred.
std::string ShownDirectory(std::string_view directory);
constexpr int DirectoryColumn(int length) {
  return (36 - length) / 2 + 3;
}

// Row 19 after "Système ": disconnected, or connected to the service identified (1 the 36-11,
// 2..6 the 36-13..36-17, 7 a private line, else unknown). CP437, each 26 wide.
std::string ConnectionText(bool connected, uint16_t serviceIndex);

// Row 17's emulation mode (CP437).
std::string_view ModeText(uint8_t mode);

// A sum of francs 5 wide with 2 decimals.
std::string Francs(double francs);

}  // namespace help
