// TCP at the far end of a serial port: a non-blocking client connection polled at the machine's
// idle, the tcp:HOST:PORT far end built on it (a line that connects when the program raises DTR),
// and the remote that the simulated Minitel and Hayes modem reach over TCP.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/host/event_loop.h"
#include "platform/host/serial_far_end.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

class TcpStream final : public HostSource {
 public:
  enum class State {
    kClosed,      // never connected, or closed by us
    kConnecting,  // connect() in progress
    kOpen,        // connected
    kEnded,       // the connection failed or the peer closed; received bytes may remain
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void TcpStateChanged() = 0;
    virtual void TcpReadable() = 0;
  };

  TcpStream(EventLoop& loop, TcpAddress address, Listener* listener);
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Drops whatever is left and starts connecting. The outcome comes through the listener.
  void Connect();
  // Drops the connection and everything queued either way.
  void Close();
  State state() const { return state_; }
  bool Read(uint8_t* byte);
  bool HasData() const { return !rx_.empty(); }
  // Queues a byte for the peer; lost unless the connection is open.
  void Write(uint8_t byte);

  int Fd() const override { return fd_; }
  short Events() const override;
  void OnReady(short revents) override;
  bool LivesInRealTime() const override { return fd_ >= 0; }

 private:
  void TryNextAddress();
  void Fail();
  void End();
  void ReadSome();
  void Flush();
  void ChangeState(State next);

  EventLoop& loop_;
  TcpAddress address_;
  Listener* listener_;
  State state_ = State::kClosed;
  int fd_ = -1;
  std::vector<sockaddr_storage> addresses_;
  std::vector<socklen_t> addressLengths_;
  size_t nextAddress_ = 0;
  std::deque<uint8_t> rx_;
  std::deque<uint8_t> tx_;
  ScheduledEvent notifyEvent_;
};

// tcp:HOST:PORT. Connects when the program raises DTR, hangs up when DTR has stayed low for a
// modem's DTR detect time; CTS and DSR high, DCD while connected (and while bytes the peer sent
// before closing are still being delivered).
class TcpLine final : public SerialLine, private TcpStream::Listener {
 public:
  // A DTR drop shorter than this is a glitch (a driver's loop-back test), not a hang-up.
  static constexpr Nanos kDtrDetectNs = 100 * kNsPerMs;

  TcpLine(EventLoop& loop, TcpAddress address);
  ~TcpLine() override;

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;
  void SetOutputs(const ModemOutputs& outputs) override;

  const TcpStream& stream() const { return stream_; }

 private:
  void TcpStateChanged() override;
  void TcpReadable() override { NotifyReadable(); }
  void CheckCarrier();

  EventLoop& loop_;
  TcpStream stream_;
  bool dtr_ = false;
  bool carrierReported_ = false;
  ScheduledEvent dropEvent_;
  ScheduledEvent carrierEvent_;
};

// The remote of a simulated modem that dials a Videotex server over TCP.
RemoteFactory TcpRemoteFactory(EventLoop& loop, TcpAddress address);

}  // namespace pc::host
