// device:PATH[,nocts]: a real serial device at the far end of a serial port (a Minitel on a USB
// serial cable, a modem), driven through termios with the format and speed the program gives
// its UART. Modem outputs (DTR, RTS) go to the device and its inputs (CTS, DSR, RI, DCD) are read
// at every timer tick. RTS is the program's to drive: the host's own RTS/CTS flow control is
// never turned on. Parity and framing errors and breaks that the host marks come to the UART as
// line errors (both errors as parity errors where the host cannot tell them apart). A device
// that goes away drops its modem inputs and is looked for again once a second. Only what is found
// while the port is built is told on standard error: later the display owns the terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"

namespace pc::host {

// Sets an arbitrary speed on a terminal descriptor (termios2 with BOTHER), for speeds that have
// no Bnnn constant. False when the driver refuses it.
bool SetArbitrarySpeed(int fd, uint32_t baudRate);

// Turns bytes read with PARMRK into characters with their errors: FF FF is a data FF, FF 00 00
// a break, FF 00 c a character c with a parity or framing error.
class ParmrkDecoder {
 public:
  // Feeds one byte; true when a character is complete.
  bool Feed(uint8_t byte, ReceivedChar* out);
  void Reset() { state_ = 0; }

 private:
  int state_ = 0;  // 0 plain, 1 after FF, 2 after FF 00
};

class DeviceLine final : public SerialLine, public HostSource {
 public:
  DeviceLine(EventLoop& loop, std::string path, bool noCts, int comIndex);
  ~DeviceLine() override;
  DeviceLine(const DeviceLine&) = delete;
  DeviceLine& operator=(const DeviceLine&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override { return inputs_; }
  void SetOutputs(const ModemOutputs& outputs) override;
  void SetFormat(const LineFormat& format) override;

  int Fd() const override { return fd_; }
  short Events() const override;
  void OnReady(short revents) override;
  bool LivesInRealTime() const override { return fd_ >= 0; }

 private:
  bool Open();
  void Warn(const std::string& text);
  void Lost();
  void ApplyFormat();
  void ApplyOutputs();
  void PollInputs();
  void Flush();
  void ScheduleTick();

  EventLoop& loop_;
  std::string path_;
  bool noCts_;
  int comIndex_;
  std::string lastWarning_;
  int fd_ = -1;
  LineFormat format_;
  ModemOutputs outputs_;
  ModemInputs inputs_;
  ParmrkDecoder decoder_;
  std::deque<ReceivedChar> rx_;
  std::deque<uint8_t> tx_;
  ScheduledEvent tickEvent_;
  Nanos nextRetry_ = 0;
};

}  // namespace pc::host
