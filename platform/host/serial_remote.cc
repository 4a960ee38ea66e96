#include "platform/host/serial_remote.h"

#include <utility>

namespace pc::host {

void RemoteDropper::Drop(std::unique_ptr<Remote>& remote) {
  if (!remote) return;
  event_.Cancel();
  dropped_ = std::move(remote);
  event_ = queue_.ScheduleAfter(0, [this] {
    event_.Release();
    dropped_.reset();
  });
}

}  // namespace pc::host
