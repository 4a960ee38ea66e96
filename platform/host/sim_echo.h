// sim:echo: a device that sends back every character it receives and nothing else, as a serial
// mouse without a driver or a loop plug looks to a program probing the port. The UART paces the
// characters it takes back at the line's speed, so the echo needs no clock of its own.
#pragma once

#include <deque>

#include "platform/host/serial_line.h"

namespace pc::host {

class EchoLine : public SerialLine {
 public:
  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  // CTS and DSR high, as a powered device holds them; no carrier.
  ModemInputs Inputs() const override {
    return {.cts = true, .dsr = true, .ri = false, .dcd = false};
  }

 private:
  std::deque<uint8_t> waiting_;
};

}  // namespace pc::host
