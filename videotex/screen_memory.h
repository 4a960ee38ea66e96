// Where the screen lives in the machine's memory: the BIOS data area (video mode, cursor) and the
// two video segments. The machine's memory never moves, so the addresses are taken once, when the
// terminal is made; what they hold is read at every access, so a mode switch or a cursor moved by
// the BIOS or by anyone else is seen at once, and no cached copy of the screen can go stale.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}

namespace videotex {

struct ScreenMemory {
  uint8_t* biosData = nullptr;     // 0040:0000
  uint8_t* colourCells = nullptr;  // B800:0000, 25 rows of 80 cells
  uint8_t* monoCells = nullptr;    // B000:0000, the same in BIOS mode 7

  static ScreenMemory Of(pc::Machine& machine);
};

}  // namespace videotex
