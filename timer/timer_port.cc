#include "timer/timer_port.h"

namespace timer {

namespace {

constexpr uint8_t kTimerVector = 0x1C;

}  // namespace

void TimerPort::Start() {
  savedTimerVector_ = machine_.GetVector(kTimerVector);
}

void TimerPort::RemoveInterruptHooks() {
  machine_.SetVector(kTimerVector, savedTimerVector_);
}

}  // namespace timer
