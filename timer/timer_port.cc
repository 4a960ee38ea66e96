/*
 * Saves the user tick vector at start and writes that value back at exit.
 */
#include "timer/timer_port.h"

#include "platform/bios/vectors.h"

namespace timer {

void TimerPort::Start() {
  savedTimerVector_ = machine_.GetVector(pc::ivt::kUserTick);
}

void TimerPort::RemoveInterruptHooks() {
  machine_.SetVector(pc::ivt::kUserTick, savedTimerVector_);
}

}  // namespace timer
