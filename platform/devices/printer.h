// The parallel ports LPT1..LPT3 behind INT 17h, each backed by nothing, a file (bytes appended), a
// program reading its standard input, or a printer stuck out of paper, in error or busy. The BIOS
// status byte has the real bits: 01h time-out, 08h I/O error, 10h selected, 20h out of paper, 40h
// acknowledge, 80h not busy.
//
//   attached               status  after a print call
//   nothing ("none")        30h     31h  the floating lines of a port with no printer on it: busy,
//                                        "paper out" and "selected" read high; the print times out
//   file or program, ready  90h     90h  selected, not busy
//   program behind          10h     11h  busy until the reader catches up or the time-out passes
//   failed (closed pipe,    08h     09h  an I/O error, busy, off line: the byte is lost
//   file not writable)
//   "paperout"              B0h     B0h  selected, out of paper: the byte is lost
//   "ioerror"               98h     98h  selected, I/O error: the byte is lost
//   "busy"                  10h     11h  never ready: every print call waits out the time-out
//   port not installed      01h     01h  (the IBM BIOS leaves AH as it was, so that a print call
//                                        would read as a success)
//
// The registers are there too, at the LPT base of 0040:0008 (data, status, control; a strobe
// pulse hands the data byte to the printer), for programs that drive the port themselves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/io_ports.h"

namespace pc {

class Machine;
struct Regs;

class Printer {
 public:
  static constexpr std::array<uint16_t, 3> kPortBases = {0x378, 0x278, 0x3BC};
  static constexpr uint8_t kTimeoutSeconds = 20;  // the BIOS default at 0040:0078

  explicit Printer(Machine& machine);
  ~Printer();
  void Reset();  // installs INT 17h, fills the LPT table from the profile

  // Bytes a file printer holds back to write in blocks are written out at the latest when the
  // program does anything but print: the machine calls this after every software interrupt other
  // than a print call. Cheap when nothing is held.
  void FlushHeld() {
    if (held_) FlushPorts();
  }

 private:
  class Port;
  void Int17(Regs& regs);
  void FlushPorts();

  Machine& machine_;
  std::array<std::unique_ptr<Port>, 3> ports_;
  std::array<PortClaim, 3> claims_;  // after the ports: released before they go
  int installed_ = 0;
  bool held_ = false;  // a port may hold bytes back
};

}  // namespace pc
