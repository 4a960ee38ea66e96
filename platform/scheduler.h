// Events in machine time, the single queue every device schedules on (the PIT's ticks, a UART's
// character times, a key script's next key). Which clock drives machine time is the machine's
// business; the queue only orders events and says when the next one is due.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/host/event_loop.h"

namespace pc {

class Scheduler final : public EventQueue {
 public:
  Nanos Now() const override { return now_; }
  // Moves machine time forward (never back).
  void AdvanceTo(Nanos t) {
    if (t > now_) now_ = t;
  }

  // Runs the callback at machine time `at` (at once at the next service point when in the past).
  EventId At(Nanos at, std::function<void()> callback) override;
  // A delay past the end of machine time means never (the sum saturates instead of wrapping).
  EventId After(Nanos delay, std::function<void()> callback) override {
    return At(delay >= kNever - now_ ? kNever : now_ + delay, std::move(callback));
  }
  void Cancel(EventId id) override;
  bool IsPending(EventId id) const;

  Nanos NextDue() const { return events_.empty() ? kNever : events_.begin()->first.first; }
  // Runs every event due at or before Now(), in time order (events it schedules for now run too).
  // Returns true when at least one ran.
  bool RunDue();

 private:
  Nanos now_ = 0;
  EventId nextId_ = 1;
  std::map<std::pair<Nanos, EventId>, std::function<void()>> events_;
  std::map<EventId, Nanos> index_;
};

}  // namespace pc
