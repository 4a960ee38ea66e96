#include "platform/scheduler.h"

namespace pc {

Scheduler::EventId Scheduler::At(Nanos at, std::function<void()> callback) {
  const EventId id = nextId_++;
  events_.emplace(std::make_pair(at, id), std::move(callback));
  index_.emplace(id, at);
  return id;
}

void Scheduler::Cancel(EventId id) {
  auto it = index_.find(id);
  if (it == index_.end()) return;
  events_.erase(std::make_pair(it->second, id));
  index_.erase(it);
}

bool Scheduler::IsPending(EventId id) const {
  return index_.count(id) != 0;
}

bool Scheduler::RunDue() {
  bool ran = false;
  while (!events_.empty() && events_.begin()->first.first <= now_) {
    auto node = events_.extract(events_.begin());
    index_.erase(node.key().second);
    ran = true;
    node.mapped()();
  }
  return ran;
}

}  // namespace pc
