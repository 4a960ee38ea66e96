// The timer module as QUILMAR sees it: the INT 1Ch hook and its services (the status row, the
// carrier watch, the alarm, automatic disconnection, the screen saver), the inactivity count the
// serial driver's callback resets, and the connection chronometer the decoder zeroes. Until the
// module is built, no hook is taken; the vector found at start is given back at exit all the same.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "videotex/terminal.h"

namespace timer {

class TimerPort : public videotex::ChronometerHooks {
 public:
  TimerPort(pc::Machine& machine, state::TerminalState& state) : machine_(machine), state_(state) {}
  TimerPort(const TimerPort&) = delete;
  TimerPort& operator=(const TimerPort&) = delete;

  // Start-up: notes the timer vector, for chaining and for giving it back.
  void Start();

  virtual void InstallInterruptHooks() {}
  // The exit routine: the timer vector found at start is put back.
  virtual void RemoveInterruptHooks();
  // A byte came in or a key was pressed: the screen saver's count starts again.
  virtual void ResetInactivity() {}
  void ZeroChronometer() override {}

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  pc::FarPtr savedTimerVector_;
};

}  // namespace timer
