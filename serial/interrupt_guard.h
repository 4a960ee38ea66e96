// Scoped changes of the machine's interrupt flag that put back the flag the caller had.
#pragma once

#include "platform/machine.h"

namespace serial {

class InterruptsOff {
 public:
  explicit InterruptsOff(pc::Machine& m) : m_(m), was_(m.InterruptsEnabled()) { m_.Cli(); }
  ~InterruptsOff() {
    if (was_) m_.Sti();
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  pc::Machine& m_;
  bool was_;
};

class InterruptsOn {
 public:
  explicit InterruptsOn(pc::Machine& m) : m_(m), was_(m.InterruptsEnabled()) { m_.Sti(); }
  ~InterruptsOn() {
    if (!was_) m_.Cli();
  }
  InterruptsOn(const InterruptsOn&) = delete;
  InterruptsOn& operator=(const InterruptsOn&) = delete;

 private:
  pc::Machine& m_;
  bool was_;
};

}  // namespace serial
