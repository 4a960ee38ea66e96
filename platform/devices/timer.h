// The 8253/8254 timer (ports 40h-43h): channel 0 drives IRQ 0 at 1 193 180 / 65 536 Hz, about
// 18.2065 times a second; channel 2 feeds the speaker. The BIOS INT 08h handler counts the ticks at
// 0040:006C with the midnight flag, calls INT 1Ch, then sends its EOI (the IBM BIOS order).
// INT 1Ah reads and sets the count.
#pragma once

#include <cstdint>

#include "platform/scheduler.h"

namespace pc {

class Machine;

inline constexpr uint64_t kPitHz = 1'193'180;

// Machine time taken by a number of PIT input counts, and the whole counts in a span of machine
// time, both rounded down and exact for centuries of machine time.
Nanos PitCountsToNs(uint64_t counts);
uint64_t NsToPitCounts(Nanos ns);

class Timer {
 public:
  static constexpr Nanos kTickNs = 54'925'493;  // 65 536 / 1 193 180 s, the BIOS's period

  explicit Timer(Machine& machine);
  // Sets the count from local time, installs INT 08h and INT 1Ah, starts channel 0.
  void Reset();
  // The period of channel 0 as programmed.
  Nanos Period() const;
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

 private:
  // The counts of one period of a channel as programmed.
  uint64_t ReloadCount(int channel) const;
  // The count of a channel now, derived from machine time (enough for delay loops).
  uint16_t CountNow(int channel) const;
  void Tick();
  void ScheduleNext();
  Machine& machine_;
  Nanos periodStart_ = 0;
  uint64_t ticksSinceStart_ = 0;
  ScheduledEvent tickEvent_;
  uint8_t control_[3] = {0x36, 0x74, 0xB6};
  uint16_t reload_[3] = {0, 0x12, 0};
  bool lowByteNext_[3] = {true, true, true};
  bool readLow_[3] = {true, true, true};
  bool latched_[3] = {false, false, false};
  uint16_t latch_[3] = {0, 0, 0};
};

}  // namespace pc
