#include "platform/host/event_loop.h"

#include <poll.h>

namespace pc {

short HostSource::Events() const {
  return POLLIN;
}

}  // namespace pc
