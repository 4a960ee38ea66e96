// A scripted far end for the driver's tests: characters queued to arrive at line speed, the
// characters the UART shifted out with their machine times, modem inputs set by the test, and the
// UART's outputs as the far end saw them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/uart.h"
#include "platform/host/serial_line.h"
#include "platform/machine.h"

namespace serial::testing {

class ScriptedLine : public pc::host::SerialLine {
 public:
  explicit ScriptedLine(pc::Machine& machine) : machine_(machine) {}

  void Transmit(uint8_t byte) override {
    sent.push_back(byte);
    sentAtNs.push_back(machine_.Now());
  }
  bool Receive(pc::host::ReceivedChar* out) override {
    if (queue_.empty()) return false;
    *out = queue_.front();
    queue_.pop_front();
    return true;
  }
  pc::host::ModemInputs Inputs() const override { return inputs; }
  void SetOutputs(const pc::host::ModemOutputs& o) override { outputs = o; }
  void SetFormat(const pc::host::LineFormat& f) override { format = f; }

  // Queues bytes to arrive one character time after another.
  void Send(const std::string& bytes, uint8_t errors = 0) {
    for (char c : bytes) queue_.push_back({static_cast<uint8_t>(c), errors});
    NotifyReadable();
  }
  void SendBytes(size_t count, uint8_t byte) {
    for (size_t i = 0; i < count; ++i) queue_.push_back({byte, 0});
    NotifyReadable();
  }
  void SetInputs(pc::host::ModemInputs in) {
    inputs = in;
    NotifyInputsChanged();
  }
  size_t Waiting() const { return queue_.size(); }

  std::vector<uint8_t> sent;
  std::vector<pc::Nanos> sentAtNs;
  pc::host::ModemInputs inputs{true, true, false, true};  // CTS, DSR, RI, DCD
  pc::host::ModemOutputs outputs;
  pc::host::LineFormat format;

 private:
  pc::Machine& machine_;
  std::deque<pc::host::ReceivedChar> queue_;
};

// A UART on the machine's bus with a scripted far end.
struct TestPort {
  TestPort(pc::Machine& m, pc::UartType type, uint16_t base, int irq)
      : machine(m),
        line(m),
        uart(std::make_unique<pc::Uart>(m, type, base, irq, &line)),
        claim(m.ClaimPorts(base, 8, uart.get())) {}
  pc::Machine& machine;
  ScriptedLine line;
  std::unique_ptr<pc::Uart> uart;
  pc::PortClaim claim;  // after the UART: released before it goes
};

}  // namespace serial::testing
