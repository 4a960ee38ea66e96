// file:PATH: a recorded stream at the far end of a serial port. The file's bytes come in at line
// speed from one second after the program first raises DTR with loop-back off (so after the
// driver's start-up flush), then the line is silent for good. What the program sends is dropped.
// CTS and DSR read high, DCD low. file:/dev/null is a present, silent port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"

namespace pc::host {

class FileLine final : public SerialLine {
 public:
  static constexpr Nanos kStartDelayNs = kNsPerSecond;

  FileLine(EventLoop& loop, const std::string& path, int comIndex);
  ~FileLine() override;
  FileLine(const FileLine&) = delete;
  FileLine& operator=(const FileLine&) = delete;

  void Transmit(uint8_t byte) override { (void)byte; }
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;
  void SetOutputs(const ModemOutputs& outputs) override;

 private:
  bool Refill();

  EventLoop& loop_;
  int fd_ = -1;
  bool armed_ = false;    // DTR has been raised: the start is scheduled or past
  bool started_ = false;  // the bytes are flowing
  ScheduledEvent startEvent_;
  std::vector<uint8_t> buffer_;
  size_t next_ = 0;
};

}  // namespace pc::host
