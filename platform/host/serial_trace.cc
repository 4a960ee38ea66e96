/*
 * Passes a serial line's traffic through unchanged while writing one timestamped text line per
 * byte or level change to a file descriptor. The object attaches itself as the inner line's
 * client, so calls go down to the inner line and notifications come up through it. The last levels
 * seen are kept in inputs_ and outputs_, and a level is written only when it differs from them.
 */
#include "platform/host/serial_trace.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

namespace pc::host {

TracedLine::TracedLine(const EventQueue& clock, std::unique_ptr<SerialLine> inner, int fd)
    : clock_(clock), inner_(std::move(inner)), fd_(fd) {
  inner_->Attach(this);
  RecordInputs(inner_->Inputs());
}

TracedLine::~TracedLine() {
  // Detached first, since inner_ is destroyed after this body and could otherwise notify an object
  // already being torn down.
  inner_->Attach(nullptr);
  if (fd_ >= 0) close(fd_);
}

void TracedLine::Write(const std::string& event) const {
  const std::string line = std::to_string(clock_.Now() / kNsPerMs) + " " + event + "\n";
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a trace that cannot be written does not stop the port
    done += size_t(n);
  }
}

void TracedLine::Byte(char direction, uint8_t byte) const {
  char text[8];
  std::snprintf(text, sizeof text, "%c %02X", direction, unsigned(byte));
  Write(text);
}

void TracedLine::Level(const char* name, bool before, bool now) const {
  if (before != now) Write(std::string(name) + (now ? " 1" : " 0"));
}

void TracedLine::RecordInputs(const ModemInputs& now) const {
  Level("DCD", inputs_.dcd, now.dcd);
  Level("CTS", inputs_.cts, now.cts);
  Level("DSR", inputs_.dsr, now.dsr);
  Level("RI", inputs_.ri, now.ri);
  inputs_ = now;
}

void TracedLine::Transmit(uint8_t byte) {
  Byte('>', byte);
  inner_->Transmit(byte);
}

bool TracedLine::Receive(ReceivedChar* out) {
  if (!inner_->Receive(out)) return false;
  Byte('<', out->byte);
  return true;
}

ModemInputs TracedLine::Inputs() const {
  const ModemInputs now = inner_->Inputs();
  // Polled changes count too; RecordInputs stores what it compares, so LineInputsChanged does not
  // write the same change again.
  RecordInputs(now);
  return now;
}

void TracedLine::LineInputsChanged() {
  RecordInputs(inner_->Inputs());
  NotifyInputsChanged();
}

void TracedLine::SetOutputs(const ModemOutputs& outputs) {
  Level("DTR", outputs_.dtr, outputs.dtr);
  Level("RTS", outputs_.rts, outputs.rts);
  outputs_ = outputs;
  inner_->SetOutputs(outputs);
}

}  // namespace pc::host
