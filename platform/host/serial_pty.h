// pty: a pseudo-terminal at the far end of a serial port. Another program on the host (a terminal
// program, a test, a Videotex server bridge) opens the slave side, whose path is told on standard
// error when the port is built and written to PC_COMn_PTY. CTS, DSR and DCD read high.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"

namespace pc::host {

class PtyLine final : public SerialLine, public HostSource {
 public:
  // pathFile: where to write the slave's path (PC_COMn_PTY), empty for none.
  PtyLine(EventLoop& loop, int comIndex, const std::string& pathFile);
  ~PtyLine() override;
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // The slave's path, empty when no pseudo-terminal could be had.
  const std::string& slavePath() const { return slavePath_; }

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;

  int Fd() const override { return master_; }
  short Events() const override;
  void OnReady(short revents) override;

 private:
  void Flush();

  EventLoop& loop_;
  int master_ = -1;
  // Held open so that the master never sees a hang-up while no other program has the slave open,
  // and so that the raw mode set here stays.
  int slave_ = -1;
  std::string slavePath_;
  std::deque<uint8_t> rx_;
  std::deque<uint8_t> tx_;
};

}  // namespace pc::host
