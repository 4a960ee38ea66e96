// PC_COMn_TRACE: a far end seen through a recorder that writes one line per event on the port,
// "MS EVENT", MS being the clock milliseconds since the machine started:
//
//   > XX     a byte the UART sent (two hex digits; never a loop-back byte, which stays inside)
//   < XX     a byte the UART took from the far end
//   DTR 0|1, RTS 0|1                      the program's outputs, when they change
//   DCD 0|1, CTS 0|1, DSR 0|1, RI 0|1     the far end's inputs, when they change
//
// Every line starts from all lines low, so the first lines give the levels the port starts with.
// Each line is one write, so the trace stays whole however the run ends.
#pragma once

#include <memory>
#include <string>

#include "platform/host/event_loop.h"
#include "platform/host/serial_line.h"

namespace pc::host {

class TracedLine final : public SerialLine, private SerialLineClient {
 public:
  // Takes the file descriptor (closed at the end) and the far end it records.
  TracedLine(const EventQueue& clock, std::unique_ptr<SerialLine> inner, int fd);
  ~TracedLine() override;
  TracedLine(const TracedLine&) = delete;
  TracedLine& operator=(const TracedLine&) = delete;

  SerialLine& inner() { return *inner_; }

  void Transmit(uint8_t byte) override;
  bool Receive(ReceivedChar* out) override;
  ModemInputs Inputs() const override;
  void SetOutputs(const ModemOutputs& outputs) override;
  void SetFormat(const LineFormat& format) override { inner_->SetFormat(format); }

 private:
  void LineReadable() override { NotifyReadable(); }
  void LineInputsChanged() override;

  void Write(const std::string& event) const;
  void Byte(char direction, uint8_t byte) const;
  void Level(const char* name, bool before, bool now) const;
  void RecordInputs(const ModemInputs& now) const;

  const EventQueue& clock_;
  std::unique_ptr<SerialLine> inner_;
  int fd_;
  ModemOutputs outputs_;
  mutable ModemInputs inputs_;
};

}  // namespace pc::host
