// The line and the remote that a byte stream to a peer makes, whatever carries it (TCP, or
// WebSocket over TCP): the tcp:, ws:// and wss:// far ends, and what the simulated Minitel and
// Hayes modem dial. The stream only has to connect, close, read, write and say its state.
#pragma once

#include <cstdint>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

// What a stream to a peer tells its owner.
class StreamListener {
 public:
  virtual ~StreamListener() = default;
  virtual void StreamStateChanged() = 0;
  virtual void StreamReadable() = 0;
};

// A line that connects when the program raises DTR and hangs up when DTR has stayed low for a
// modem's DTR detect time; CTS and DSR high, DCD while connected (and while bytes the peer sent
// before closing are still being delivered).
template <class Stream>
class StreamLine final : public SerialLine, private StreamListener {
 public:
  // A DTR drop shorter than this is a glitch (a driver's loop-back test), not a hang-up.
  static constexpr Nanos kDtrDetectNs = 100 * kNsPerMs;

  template <class Address>
  StreamLine(EventLoop& loop, Address address, int comIndex = -1)
      : loop_(loop), stream_(loop, std::move(address), this) {
    Name(comIndex);
  }
  ~StreamLine() override;

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;
  void SetOutputs(const ModemOutputs& outputs) override;
  void SetFormat(const LineFormat& format) override;

  const Stream& stream() const { return stream_; }

 private:
  void Name(int comIndex);
  void StreamStateChanged() override;
  void StreamReadable() override { NotifyReadable(); }
  void CheckCarrier();

  EventLoop& loop_;
  Stream stream_;
  bool dtr_ = false;
  bool carrierReported_ = false;
  ScheduledEvent dropEvent_;
  ScheduledEvent carrierEvent_;
};

// The remote of a simulated modem that reaches a server over the stream.
template <class Stream>
class StreamRemote final : public Remote, private StreamListener {
 public:
  template <class Address>
  StreamRemote(EventLoop& loop, Address address, RemoteClient* client)
      : stream_(loop, std::move(address), this), client_(client) {}
  ~StreamRemote() override;

  void Open() override;
  bool Read(uint8_t* byte) override;
  void Write(uint8_t byte) override;
  bool Connected() const override;

 private:
  void StreamStateChanged() override;
  void StreamReadable() override { client_->RemoteReadable(); }

  Stream stream_;
  RemoteClient* client_;
};

}  // namespace pc::host
