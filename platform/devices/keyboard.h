// The keyboard: the controller's output port 60h and IRQ 1, the BIOS INT 09h handler at the end of
// the chain (translation with the shift and lock state, the type-ahead buffer at 0040:001E,
// Ctrl-Break, Shift-PrtSc, Alt + keypad entry) and INT 16h.
//
//   port  read                               write
//   60h   the byte in the output buffer      a keyboard command: answered with FAh (ACK)
//   64h   status: 01h output buffer full,    ADh disable / AEh enable the keyboard
//         04h system flag, 10h not inhibited
//
// The keyboard sends its next byte about a millisecond after the controller's buffer was read, so
// a program's INT 09h hook that reads port 60h and then chains to the BIOS sees the same byte as
// the BIOS does, as on the PC.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/host/display.h"
#include "platform/io_ports.h"
#include "platform/scheduler.h"

namespace pc {

class Machine;
struct Regs;

class Keyboard {
 public:
  // Time the keyboard takes to send one byte after the previous one was read.
  static constexpr Nanos kByteGapNs = kNsPerMs;
  // Bytes the host may queue ahead of the controller (a paste of a long text); presses beyond it
  // are dropped, releases are always kept so that no key stays held.
  static constexpr size_t kHostQueueLimit = 4096;

  explicit Keyboard(Machine& machine);
  ~Keyboard();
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
  class Ports;
  // A queued value with this bit is a character from the host rather than a scan code.
  static constexpr uint16_t kCharMarker = 0x100;

  // The controller.
  void Queue(uint16_t value);
  void LoadNext();
  void ScheduleLoad();
  uint8_t ReadData();
  uint8_t ReadStatus() const;
  void WriteData(uint8_t value);
  void WriteCommand(uint8_t value);

  // The BIOS.
  void Int09(Regs& regs);
  void Int16(Regs& regs);
  // Handles one scan code; returns true when it already sent the end of interrupt.
  bool HandleScan(uint8_t scan, bool extended, bool pressed);
  void Break();
  bool StoreKey(uint16_t word, bool beepWhenFull);
  bool BufferHasKey() const;
  uint16_t PeekKey() const;
  void DropKey();
  void UpdateModifierFlags();

  Machine& machine_;
  std::unique_ptr<Ports> ports_;
  PortClaim dataPort_, statusPort_;  // 60h and 64h; after ports_, released before it goes
  std::deque<uint16_t> pending_;     // bytes the keyboard has yet to send (kCharMarker | cp437)
  uint16_t output_ = 0;              // the controller's output buffer
  bool outputFull_ = false;
  bool enabled_ = true;
  ScheduledEvent loadEvent_;
};

}  // namespace pc
