#include "platform/host/sim_echo.h"

#include <cstddef>

namespace pc::host {

namespace {
// A line nobody reads must not grow without end: past this, the oldest characters are lost as a
// real device's would be.
constexpr size_t kMaxWaiting = 4096;
}  // namespace

void EchoLine::Transmit(uint8_t byte) {
  if (waiting_.size() >= kMaxWaiting) waiting_.pop_front();
  waiting_.push_back(byte);
  NotifyReadable();
}

bool EchoLine::Receive(ReceivedChar* out) {
  if (waiting_.empty()) return false;
  out->byte = waiting_.front();
  out->errors = 0;
  waiting_.pop_front();
  return true;
}

}  // namespace pc::host
