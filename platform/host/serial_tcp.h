// TCP at the far end of a serial port: a non-blocking client connection polled at the machine's
// idle, the tcp:HOST:PORT far end made of it (stream_line.h: a line that connects when the
// program raises DTR), and the remote that the simulated Minitel and Hayes modem reach over TCP.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/event_loop.h"
#include "platform/host/serial_far_end.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"
#include "platform/host/stream_line.h"

namespace pc::host {

class TcpStream final : public HostSource {
 public:
  enum class State {
    kClosed,      // never connected, or closed by us
    kResolving,   // the host name is being looked up (by a child process: the machine runs on)
    kConnecting,  // connect() in progress
    kOpen,        // connected
    kEnded,       // the connection failed or the peer closed; received bytes may remain
  };

  using Listener = StreamListener;

  TcpStream(EventLoop& loop, TcpAddress address, Listener* listener);
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Drops whatever is left and starts connecting. The outcome comes through the listener.
  void Connect();
  // Drops the connection and everything queued either way.
  void Close();
  State state() const { return state_; }
  // Why the last connection failed or ended, in the user's words (empty after a clean close by
  // the peer, or before any failure).
  const std::string& failure() const { return failure_; }
  bool Read(uint8_t* byte);
  bool HasData() const { return !rx_.empty(); }
  // The port the notices of a failure name before tcp:HOST:PORT ("COM1"); none by default.
  void SetPortName(std::string portName);
  // Queues a byte for the peer; lost unless the connection is open.
  void Write(uint8_t byte);
  void Write(const uint8_t* bytes, size_t size);
  // What the notices name instead of tcp:HOST:PORT (a WebSocket URL carried over this stream).
  void SetFarEndName(std::string farEndName);

  int Fd() const override { return fd_ >= 0 ? fd_ : resolverFd_; }
  short Events() const override;
  void OnReady(short revents) override;
  bool LivesInRealTime() const override { return Fd() >= 0; }

 private:
  void StartResolver();
  void ReadResolver();
  void StopResolver();
  void TryNextAddress();
  void Fail(std::string reason);
  void End(int error);  // error: the errno that ended the connection, 0 for the peer's close
  std::string Label() const;
  void ReadSome();
  void Flush();
  void ChangeState(State next);

  EventLoop& loop_;
  TcpAddress address_;
  Listener* listener_;
  State state_ = State::kClosed;
  int fd_ = -1;
  int resolverFd_ = -1;  // the lookup child's answer
  pid_t resolver_ = -1;
  std::string resolverAnswer_;
  std::string failure_;
  std::string portName_;
  std::string farEndName_;
  int lastConnectError_ = 0;
  std::vector<sockaddr_storage> addresses_;
  std::vector<socklen_t> addressLengths_;
  size_t nextAddress_ = 0;
  std::deque<uint8_t> rx_;
  std::deque<uint8_t> tx_;
  ScheduledEvent notifyEvent_;
};

// tcp:HOST:PORT.
using TcpLine = StreamLine<TcpStream>;
extern template class StreamLine<TcpStream>;

// The remote of a simulated modem that dials a Videotex server over TCP.
RemoteFactory TcpRemoteFactory(EventLoop& loop, TcpAddress address);

}  // namespace pc::host
