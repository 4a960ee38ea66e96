// The text video adapter: INT 10h on video memory at B800h (B000h in mode 7), the BIOS video
// fields of 0040:0049..0066, modes 0-3 and 7. Nothing here draws on the host; the renderer reads
// memory.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Video {
 public:
  explicit Video(Machine& machine);
  // Start-up state from the machine profile: mode 3 (7 on MDA), an empty screen, cursor at the top
  // left, INT 10h installed.
  void Reset();
  // A mode set: clears memory (unless bit 7) and resets the BIOS video fields.
  void SetMode(uint8_t mode);

 private:
  Machine& machine_;
};

}  // namespace pc
