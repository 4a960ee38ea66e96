// sim:minitel: a Minitel used as a modem at the far end of a serial port, in front of a remote
// (the demonstration service, or a Videotex server over TCP for sim:minitel:tcp:HOST:PORT).
//
// What the program sends the Minitel:
//   1Bh 39h 68h  PRO1 connect          starts a connection
//   1Bh 39h 67h  PRO1 disconnect       ends it
//   1Bh 39h 7Fh  PRO1 reset            resets the terminal; a connection stays up
//   13h 49h      the Connexion/Fin key connects when idle, disconnects when connected
// Other PRO1, PRO2 and PRO3 sequences are the terminal's own and go no further; everything else
// reaches the remote while connected and is dropped otherwise.
//
// What the Minitel reports in the stream, as SEP status sequences:
//   13h 59h 13h 53h   a connection has started, and also when it ends (whether the program, the
//                     user or the remote ended it), so that the program bills and logs it
//   13h 59h 13h 59h   the connection could not be made
// The remote's pages follow the report and come at line speed. CTS and DSR read high, as on a
// Minitel cable; DCD and RI low.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"
#include "platform/host/serial_remote.h"

namespace pc::host {

class MinitelSim final : public SerialLine, private RemoteClient {
 public:
  // The time the Minitel's modem takes to find the carrier and settle after a connect command.
  static constexpr Nanos kConnectDelayNs = 2 * kNsPerSecond;

  enum class State { kIdle, kConnecting, kConnected };

  MinitelSim(EventLoop& loop, RemoteFactory remoteFactory);
  ~MinitelSim() override;

  State state() const { return state_; }

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;

 private:
  void RemoteConnected() override;
  void RemoteReadable() override { NotifyReadable(); }
  void RemoteEnded() override;

  void Protocol();
  void Forward(uint8_t byte);
  void Connect();
  void Disconnect();
  void Report(const char* sequence);

  EventLoop& loop_;
  RemoteFactory remoteFactory_;
  std::unique_ptr<Remote> remote_;
  RemoteDropper dropper_{loop_};  // a hung-up remote, destroyed from the event queue
  State state_ = State::kIdle;
  bool remoteEnded_ = false;
  std::string sequence_;     // an ESC or SEP sequence from the program, not yet complete
  std::deque<uint8_t> out_;  // the Minitel's own reports, sent before any remote byte
  ScheduledEvent connectEvent_;
};

}  // namespace pc::host
