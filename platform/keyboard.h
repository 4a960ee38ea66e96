// The keyboard: the controller's output port 60h and IRQ 1, the BIOS INT 09h handler at the end of
// the chain (translation with the shift and lock state, the type-ahead buffer at 0040:001E,
// Ctrl-Break, Shift-PrtSc, the Pause key) and INT 16h.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/host/display.h"

namespace pc {

class Machine;

class Keyboard {
 public:
  explicit Keyboard(Machine& machine);
  // Power-on state: empty buffer, flags 0 (Num Lock off), vectors 09h and 16h installed.
  void Reset();

  // From the host: a key press or release becomes scan codes queued for IRQ 1.
  void HostKey(const host::KeyEvent& event);
  // A character no PC key types: put in the buffer with scan code 0 through the INT 09h path.
  void HostChar(uint8_t cp437);
  // Raises Ctrl-Break as the key would (for SIGTERM and the chord fallbacks).
  void CtrlBreak();

  // True when the BIOS buffer holds no key and no scan code waits in the controller.
  bool BufferEmpty() const;

 private:
  struct Impl;
  Machine& machine_;
  std::deque<uint16_t> pending_;  // scan bytes queued for port 60h (0x100 | cp437 = a character)
  friend class KeyboardPorts;
};

}  // namespace pc
