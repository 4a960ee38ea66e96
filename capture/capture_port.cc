#include "capture/capture_port.h"

namespace capture {

void CapturePort::StopContinuousVtxAndAddresses() {
  state_.ContinuousVtx = false;
  state_.ContinuousAddresses = false;
}

void CapturePort::StopContinuousCaptures() {
  state_.ContinuousAscii = false;
  StopContinuousVtxAndAddresses();
}

void CapturePort::SendNextMessagePiece(std::string* echo) {
  (void)echo;
  state_.messageSending = false;
}

}  // namespace capture
