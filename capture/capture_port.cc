/*
 * Builds, empties or restores the six capture names, and ends continuous captures and message
 * sending by clearing their flags in the shared terminal state.
 */
#include "capture/capture_port.h"

namespace capture {

void SetDefaultCaptureName(CaptureSettings& settings, int kind, std::string_view directory) {
  // The directory is joined as it stands, so it must end with its separator.
  const std::string dir(directory);
  const std::array<std::string, CaptureSettings::kNameCount> defaults = {
      dir + "SCREEN.ASC",
      dir + "SCREEN.VTX",
      dir + "ADRESS." + std::string(settings.addressExtension.view()),
      dir + "CONTINU.ASC",
      dir + "CONTINU.VTX",
      dir + "CONTINU." + std::string(settings.addressExtension.view())};
  // Restoring only reads the saved names, so it can be repeated.
  if (kind == 20) {
    settings.names = settings.savedNames;
    return;
  }
  for (size_t i = 0; i < CaptureSettings::kNameCount; ++i) {
    // Kinds count from 1 and indexes from 0: kind 5 sets names[4], CONTINU.VTX. A kind outside the
    // known ones changes nothing.
    const bool chosen = kind == 10 || kind == 0 || size_t(kind) == i + 1;
    if (!chosen) continue;
    settings.names[i] = kind == 0 ? std::string() : defaults[i];
    settings.savedNames[i] = settings.names[i];
  }
}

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
