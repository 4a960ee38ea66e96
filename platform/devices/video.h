// The text video adapter: INT 10h on video memory at B800h (B000h in mode 7), the BIOS video
// fields of 0040:0049..0066 and 0084, modes 0-3 and 7. Nothing here draws on the host; the
// renderer reads memory.
//
// Every write the BIOS makes is kept inside the adapter's memory (4 KB on an MDA, 16 KB on a CGA,
// 32 KB on an EGA or VGA), whatever the cursor position, page or count a caller gives.
#pragma once

#include <cstdint>

#include "platform/scheduler.h"

namespace pc {

class Machine;
struct Regs;

class Video {
 public:
  explicit Video(Machine& machine);
  // Start-up state from the machine profile: mode 3 (7 on MDA), an empty screen, cursor at the top
  // left, shape 6..7, INT 10h installed.
  void Reset();
  // A mode set: clears memory (unless bit 7) and resets the BIOS video fields. Modes the adapter
  // cannot show are refused (an MDA shows every text mode as mode 7).
  void SetMode(uint8_t mode);

  // The BIOS beep (teletype BEL, full key buffer): the tone starts now and stops by itself, so
  // the caller never waits for it.
  void Beep(uint16_t hertz, uint32_t ms);
  // Forgets a beep still sounding (a program takes the speaker over).
  void CancelBeep();

 private:
  struct Geometry {
    uint16_t segment;
    int columns;
    uint16_t pageBytes;
    uint32_t adapterBytes;
  };
  Geometry Current() const;
  // Offset of a cell in video memory, or -1 when it lies outside the adapter's memory.
  int32_t CellOffset(const Geometry& g, uint8_t page, int row, int column) const;
  uint16_t CursorOf(uint8_t page) const;
  void SetCursorOf(uint8_t page, int row, int column);

  void Int10(Regs& regs);
  void Scroll(bool up, uint8_t lines, uint8_t attribute, int top, int left, int bottom, int right);
  void WriteCells(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count, bool keepAttribute);
  void Teletype(uint8_t ch);

  Machine& machine_;
  ScheduledEvent beepEnd_;
};

}  // namespace pc
