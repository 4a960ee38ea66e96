// The event loop as the host side sees it: machine time, events at a time in it, and host
// descriptors that wake the loop. The machine implements it; a far end, a simulator or a sink
// receives it and never the machine, so nothing here knows the devices behind the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace pc {

using Nanos = int64_t;
inline constexpr Nanos kNsPerMs = 1'000'000;
inline constexpr Nanos kNsPerSecond = 1'000'000'000;

class ScheduledEvent;

// Events in machine time.
class EventQueue {
 public:
  using EventId = uint64_t;
  static constexpr Nanos kNever = INT64_MAX;

  virtual ~EventQueue() = default;
  virtual Nanos Now() const = 0;
  // Runs the callback at machine time `at` (at once at the next service point when in the past).
  virtual EventId At(Nanos at, std::function<void()> callback) = 0;
  // A delay past the end of machine time means never (the sum saturates instead of wrapping).
  virtual EventId After(Nanos delay, std::function<void()> callback) {
    const Nanos now = Now();
    return At(delay >= kNever - now ? kNever : now + delay, std::move(callback));
  }
  // Forgets an event that has not run yet; an id that already ran or was cancelled is ignored.
  virtual void Cancel(EventId id) = 0;

  // The same, owned by a handle that cancels the event when it is destroyed or replaced.
  [[nodiscard]] ScheduledEvent ScheduleAt(Nanos at, std::function<void()> callback);
  [[nodiscard]] ScheduledEvent ScheduleAfter(Nanos delay, std::function<void()> callback);
};

// One pending event and the right to cancel it. Move-only; an empty handle owns nothing.
// Cancelling after the event ran is harmless: ids are never reused.
class ScheduledEvent {
 public:
  ScheduledEvent() = default;
  ScheduledEvent(EventQueue& queue, EventQueue::EventId id) : queue_(&queue), id_(id) {}
  ~ScheduledEvent() { Cancel(); }
  ScheduledEvent(ScheduledEvent&& other) noexcept
      : queue_(std::exchange(other.queue_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  ScheduledEvent& operator=(ScheduledEvent&& other) noexcept {
    if (this != &other) {
      Cancel();
      queue_ = std::exchange(other.queue_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ScheduledEvent(const ScheduledEvent&) = delete;
  ScheduledEvent& operator=(const ScheduledEvent&) = delete;

  void Cancel() {
    if (queue_ && id_) queue_->Cancel(id_);
    queue_ = nullptr;
    id_ = 0;
  }
  // Lets go of the event without cancelling it (it ran, or it must outlive the handle).
  void Release() {
    queue_ = nullptr;
    id_ = 0;
  }
  // True until cancelled or released (an event that ran but was not released still counts).
  explicit operator bool() const { return id_ != 0; }
  EventQueue::EventId id() const { return id_; }

 private:
  EventQueue* queue_ = nullptr;
  EventQueue::EventId id_ = 0;
};

inline ScheduledEvent EventQueue::ScheduleAt(Nanos at, std::function<void()> callback) {
  return ScheduledEvent(*this, At(at, std::move(callback)));
}
inline ScheduledEvent EventQueue::ScheduleAfter(Nanos delay, std::function<void()> callback) {
  return ScheduledEvent(*this, After(delay, std::move(callback)));
}

// Something the host can wake the machine for: a terminal, a socket, a pty, a child process.
class HostSource {
 public:
  virtual ~HostSource() = default;
  // The descriptor to poll now, or -1 when there is nothing to wait for.
  virtual int Fd() const = 0;
  virtual short Events() const;  // POLLIN by default
  // Called from a service point when poll() reported the descriptor.
  virtual void OnReady(short revents) = 0;
  // A source that lives in real time keeps the virtual clock from running ahead of the host.
  virtual bool LivesInRealTime() const { return true; }
};

// The queue and the host descriptors polled while the machine waits.
class EventLoop : public EventQueue {
 public:
  virtual void AddSource(HostSource* source) = 0;
  virtual void RemoveSource(HostSource* source) = 0;
};

}  // namespace pc
