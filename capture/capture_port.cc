#include "capture/capture_port.h"

namespace capture {

void CapturePort::StopContinuousVtxAndAddresses() {
  state_.ContinuousVtx = false;
  state_.ContinuousAddresses = false;
}

void CapturePort::StopContinuous(int kind) {
  if (kind == 1) state_.ContinuousAscii = false;
  if (kind == 2) state_.ContinuousVtx = false;
  if (kind == 3) state_.ContinuousAddresses = false;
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
