// The PC speaker: PIT channel 2 gated by port 61h bits 0 and 1. A tone is recorded with its
// times (for tests, and in the PC_SPEAKER_LOG file once it ends) and sounded on the host as the
// terminal's bell; it never blocks the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scheduler.h"

namespace pc::host {
class SpeakerLog;
}  // namespace pc::host

namespace pc {

class Machine;

class Speaker {
 public:
  struct Tone {
    Nanos start;
    Nanos end;  // Scheduler::kNever while it sounds
    uint32_t hertz;
  };

  explicit Speaker(Machine& machine);
  // A tone still sounding is cut here, as at the end of the run.
  ~Speaker();
  // Silent, gate closed, no tone recorded; the log opened from the settings.
  void Reset();
  // The run ends: a tone still sounding counts up to now, and is written to the log.
  void EndOfRun();
  // Port 61h and the channel 2 divisor, written by the PIT.
  void SetGate(uint8_t port61);
  void SetDivisor(uint16_t divisor);
  uint8_t port61() const { return port61_; }
  bool Sounding() const { return (port61_ & 3) == 3 && divisor_ != 0; }
  // The latest tones, oldest first: at least the last kTonesKept, never more than twice that, so
  // that a program beeping for weeks does not grow the record without end.
  static constexpr size_t kTonesKept = 1024;
  const std::vector<Tone>& tones() const { return tones_; }
  // True once per new tone, for the host bell.
  bool TakeBell();

 private:
  void Update();
  void CloseTone(Nanos end);
  Machine& machine_;
  std::unique_ptr<host::SpeakerLog> log_;
  uint8_t port61_ = 0;
  uint16_t divisor_ = 0;
  bool bell_ = false;
  std::vector<Tone> tones_;
};

}  // namespace pc
