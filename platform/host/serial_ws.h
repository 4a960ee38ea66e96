// WebSocket at the far end of a serial port: a client connection carried over the platform's
// non-blocking TcpStream (TLS for wss, through memory buffers, so the socket stays ours and is
// polled at the machine's idle with the others), the ws:// and wss:// far ends built on it (a
// line that connects when the program raises DTR), and the remote the simulated Minitel and Hayes
// modem reach over WebSocket.
//
// Received binary messages are their bytes, text messages are decoded from UTF-8
// (DecodeTextPayload). What the program sends leaves as text messages, one per burst: a burst ends
// when the line has been quiet for half a character time past the next character's time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_far_end.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"
#include "platform/host/serial_tcp.h"

namespace pc::host {

class WsStream final : private StreamListener {
 public:
  // How long the connection, the TLS handshake and the upgrade may take together.
  static constexpr Nanos kOpenTimeoutNs = 15 * kNsPerSecond;
  // The longest message taken from a server; a longer one closes the connection (1009).
  static constexpr uint64_t kMaxMessageBytes = 1024 * 1024;
  // A burst's bytes wait at most this much longer than the line's character time.
  static constexpr Nanos kDefaultCharacterNs = 10 * kNsPerSecond / 1200;  // a Minitel's 1200 bd

  enum class State { kClosed, kConnecting, kOpen, kEnded };

  using Listener = StreamListener;

  WsStream(EventLoop& loop, WsUrl url, Listener* listener);
  ~WsStream() override;
  WsStream(const WsStream&) = delete;
  WsStream& operator=(const WsStream&) = delete;

  // Drops whatever is left and starts connecting; the outcome comes through the listener.
  void Connect();
  // Ends the connection with a close frame (1000), dropping everything queued either way.
  void Close();
  State state() const { return state_; }
  // Why the last connection failed or ended, in the user's words.
  const std::string& failure() const { return failure_; }
  bool Read(uint8_t* byte);
  bool HasData() const { return !rx_.empty(); }
  // Queues a byte for the server, sent with the rest of its burst; lost unless open.
  void Write(uint8_t byte);
  // The time of one character on the line, which sets how long a burst is awaited.
  void SetCharacterTime(Nanos ns) { characterNs_ = ns; }
  void SetPortName(std::string portName);

  // The libraries' callbacks reach these through the stream's address.
  struct Impl;

 private:
  void StreamStateChanged() override;  // the TCP stream's
  void StreamReadable() override { Pump(); }
  void Pump();
  void PumpLater();
  void SendBurst();
  void Fail(std::string reason);
  void Finish();
  std::string Label() const;

  EventLoop& loop_;
  WsUrl url_;
  Listener* listener_;
  TcpStream tcp_;
  std::unique_ptr<Impl> impl_;
  State state_ = State::kClosed;
  std::string failure_;
  std::string portName_;
  std::deque<uint8_t> rx_;
  std::string burst_;
  Nanos characterNs_ = kDefaultCharacterNs;
  ScheduledEvent burstEvent_;
  ScheduledEvent timeoutEvent_;
  ScheduledEvent pumpEvent_;
  ScheduledEvent notifyEvent_;
};

// ws://... and wss://...: as tcp:HOST:PORT, over WebSocket.
using WsLine = StreamLine<WsStream>;
extern template class StreamLine<WsStream>;

// The remote of a simulated modem that reaches a Videotex server over WebSocket.
RemoteFactory WsRemoteFactory(EventLoop& loop, WsUrl url);

}  // namespace pc::host
