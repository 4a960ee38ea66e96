// What a simulated Minitel or Hayes modem reaches once it has connected: the built-in
// demonstration service, or a Videotex server over TCP. A remote is a byte stream that comes up,
// carries data both ways and ends; hanging up is destroying it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host/event_loop.h"

namespace pc::host {

class RemoteClient {
 public:
  virtual ~RemoteClient() = default;
  virtual void RemoteConnected() = 0;
  virtual void RemoteReadable() = 0;
  // The connection failed or the far side hung up; bytes it sent before may still be read.
  virtual void RemoteEnded() = 0;
};

class Remote {
 public:
  virtual ~Remote() = default;
  // Starts connecting. The client hears of the outcome later, never from inside Open.
  virtual void Open() = 0;
  virtual bool Read(uint8_t* byte) = 0;
  // Bytes written before the connection is up, or after it ended, are lost.
  virtual void Write(uint8_t byte) = 0;
  virtual bool Connected() const = 0;
};

using RemoteFactory = std::function<std::unique_ptr<Remote>(RemoteClient* client)>;

// Hanging up on a remote that may be the one calling: the remote is taken at once and destroyed
// from the event queue, once that call has returned.
class RemoteDropper {
 public:
  explicit RemoteDropper(EventQueue& queue) : queue_(queue) {}
  // Takes the remote (nothing when it is null); a remote dropped before and not yet destroyed
  // goes now.
  void Drop(std::unique_ptr<Remote>& remote);

 private:
  EventQueue& queue_;
  std::unique_ptr<Remote> dropped_;
  ScheduledEvent event_;  // after the remote: cancelled before it goes
};

}  // namespace pc::host
