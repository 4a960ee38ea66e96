#include "platform/devices/timer.h"

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"

namespace pc {

namespace {

uint8_t ToBcd(int value) {
  return uint8_t(((value / 10) << 4) | (value % 10));
}

// value * numerator / denominator rounded down, split into whole denominators and a remainder so
// that no intermediate exceeds 64 bits while the result itself fits (remainder * numerator stays
// below 2^64 for the clock rates used here).
uint64_t MulDiv(uint64_t value, uint64_t numerator, uint64_t denominator) {
  return value / denominator * numerator + value % denominator * numerator / denominator;
}

}  // namespace

Nanos PitCountsToNs(uint64_t counts) {
  return Nanos(MulDiv(counts, uint64_t(kNsPerSecond), kPitHz));
}

uint64_t NsToPitCounts(Nanos ns) {
  return ns <= 0 ? 0 : MulDiv(uint64_t(ns), kPitHz, uint64_t(kNsPerSecond));
}

Timer::Timer(Machine& machine) : machine_(machine) {}

void Timer::Reset() {
  Memory& memory = machine_.memory();
  const std::tm now = machine_.LocalTime();
  const uint64_t seconds = uint64_t(now.tm_hour) * 3600 + now.tm_min * 60 + now.tm_sec;
  memory.Write32(Memory::Linear(bda::kSegment, bda::kTickCount),
                 uint32_t(seconds * bda::kTicksPerDay / 86400));
  memory.Poke(bda::kSegment, bda::kMidnight, 0);

  // INT 08h in the IBM order: count, then the user's INT 1Ch, then the end of interrupt, so that
  // a 1Ch handler runs with IRQ 0 still in service.
  machine_.SetVector(ivt::kTimerIrq, machine_.InstallRoutine(
                                         [this](Regs&) {
                                           Memory& m = machine_.memory();
                                           const uint32_t at =
                                               Memory::Linear(bda::kSegment, bda::kTickCount);
                                           uint32_t ticks = m.Read32(at) + 1;
                                           if (ticks >= bda::kTicksPerDay) {
                                             ticks = 0;
                                             m.Poke(bda::kSegment, bda::kMidnight, 1);
                                           }
                                           m.Write32(at, ticks);
                                           Regs user;
                                           machine_.Int(ivt::kUserTick, user);
                                           machine_.Out(0x20, 0x20);
                                         },
                                         true));

  machine_.SetVector(ivt::kClock,
                     machine_.InstallRoutine(
                         [this](Regs& r) {
                           Memory& m = machine_.memory();
                           const uint32_t at = Memory::Linear(bda::kSegment, bda::kTickCount);
                           const MachineClass cls = machine_.settings().machine.machineClass;
                           const bool rtc = cls == MachineClass::kAt || cls == MachineClass::kPs2;
                           r.carry = false;
                           switch (r.AH()) {
                             case 0x00: {
                               const uint32_t ticks = m.Read32(at);
                               r.cx = uint16_t(ticks >> 16);
                               r.dx = uint16_t(ticks & 0xFFFF);
                               r.SetAL(m.Peek(bda::kSegment, bda::kMidnight));
                               m.Poke(bda::kSegment, bda::kMidnight, 0);
                               return;
                             }
                             case 0x01:
                               m.Write32(at, (uint32_t{r.cx} << 16) | r.dx);
                               m.Poke(bda::kSegment, bda::kMidnight, 0);
                               return;
                             case 0x02:
                               if (rtc) {
                                 const std::tm t = machine_.LocalTime();
                                 r.SetCH(ToBcd(t.tm_hour));
                                 r.SetCL(ToBcd(t.tm_min));
                                 r.SetDH(ToBcd(t.tm_sec));
                                 r.SetDL(0);
                                 return;
                               }
                               break;
                             case 0x04:
                               if (rtc) {
                                 const std::tm t = machine_.LocalTime();
                                 const int year = t.tm_year + 1900;
                                 r.SetCH(ToBcd(year / 100));
                                 r.SetCL(ToBcd(year % 100));
                                 r.SetDH(ToBcd(t.tm_mon + 1));
                                 r.SetDL(ToBcd(t.tm_mday));
                                 return;
                               }
                               break;
                             default:
                               break;
                           }
                           r.carry = true;
                         },
                         true));

  periodStart_ = machine_.Now();
  ticksSinceStart_ = 0;
  ScheduleNext();
}

uint64_t Timer::ReloadCount(int channel) const {
  return reload_[channel] == 0 ? 65536 : reload_[channel];  // 0 counts 65 536, as on the 8253
}

Nanos Timer::Period() const {
  return PitCountsToNs(ReloadCount(0));
}

void Timer::ScheduleNext() {
  // Each tick is placed from the start of the period in exact arithmetic, so ticks do not drift
  // however long the machine runs.
  const Nanos at = periodStart_ + PitCountsToNs((ticksSinceStart_ + 1) * ReloadCount(0));
  tickEvent_ = machine_.scheduler().ScheduleAt(at, [this] { Tick(); });
}

void Timer::Tick() {
  ++ticksSinceStart_;
  machine_.pic().Pulse(0);
  // When machine time jumped past several periods at once (the real clock after the host slept),
  // the ticks in between would only pulse a request already pending: go straight to the current
  // period instead of running each one.
  const uint64_t elapsed = NsToPitCounts(machine_.Now() - periodStart_) / ReloadCount(0);
  if (elapsed > ticksSinceStart_) ticksSinceStart_ = elapsed;
  ScheduleNext();
}

uint16_t Timer::CountNow(int channel) const {
  const uint64_t reload = ReloadCount(channel);
  const uint64_t elapsedPit = NsToPitCounts(machine_.Now());
  return uint16_t(reload - (elapsedPit % reload));
}

uint8_t Timer::In(uint16_t port) {
  const int channel = port & 3;
  if (channel == 3) return 0xFF;
  const uint16_t value = latched_[channel] ? latch_[channel] : CountNow(channel);
  const bool low = readLow_[channel];
  readLow_[channel] = !low;
  if (!low) latched_[channel] = false;
  return low ? uint8_t(value & 0xFF) : uint8_t(value >> 8);
}

void Timer::Out(uint16_t port, uint8_t value) {
  const int channel = port & 3;
  if (channel == 3) {
    const int selected = value >> 6;
    if (selected == 3) return;  // read-back command (8254): not used by PC software here
    if ((value & 0x30) == 0) {  // counter latch
      // The count of this instant, held until both bytes are read; a second latch before that
      // is ignored, as on the 8253/8254.
      if (!latched_[selected]) {
        latch_[selected] = CountNow(selected);
        latched_[selected] = true;
        readLow_[selected] = true;
      }
      return;
    }
    control_[selected] = value;
    lowByteNext_[selected] = true;
    readLow_[selected] = true;
    return;
  }
  const uint8_t access = (control_[channel] >> 4) & 3;  // 1 low only, 2 high only, 3 low then high
  if (access == 1) {
    reload_[channel] = value;
  } else if (access == 2) {
    reload_[channel] = uint16_t(value << 8);
  } else if (lowByteNext_[channel]) {
    reload_[channel] = uint16_t((reload_[channel] & 0xFF00) | value);
    lowByteNext_[channel] = false;
    return;  // the count takes effect once both bytes are written
  } else {
    reload_[channel] = uint16_t((reload_[channel] & 0x00FF) | (value << 8));
    lowByteNext_[channel] = true;
  }
  if (channel == 0) {
    tickEvent_.Cancel();
    periodStart_ = machine_.Now();
    ticksSinceStart_ = 0;
    ScheduleNext();
  } else if (channel == 2) {
    machine_.speaker().SetDivisor(reload_[2]);
  }
}

}  // namespace pc
