#include "platform/devices/printer.h"

#include <poll.h>

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/host/printer_sink.h"
#include "platform/machine.h"

namespace pc {

namespace {

using Condition = host::PrinterSink::Condition;

// The status register (base + 1) as the lines drive it: 80h not busy (inverted BUSY), 40h ACK,
// 20h paper out, 10h selected, 08h no error (inverted ERROR); bits 0-2 read high.
constexpr uint8_t kRawNothingAttached = 0x7F;  // every input floats high, BUSY included
constexpr uint8_t kRawReady = 0xDF;
constexpr uint8_t kRawBusy = 0x5F;
constexpr uint8_t kRawFailed = 0x47;    // busy, off line, ERROR asserted
constexpr uint8_t kRawPaperOut = 0xFF;  // not busy, on line, PE high, no ERROR
constexpr uint8_t kRawIoError = 0xD7;   // not busy, on line, ERROR asserted

constexpr uint8_t kTimeOut = 0x01;

// How long printed bytes may wait in a sink's block before they are written out, when the program
// goes on printing or waits: the file a printer writes to follows the printing closely without a
// system call per character.
constexpr Nanos kFlushDelay = 50 * kNsPerMs;

// What INT 17h reports: the register's top five bits with ACK and ERROR turned the right way up.
uint8_t BiosStatus(uint8_t raw) {
  return uint8_t((raw & 0xF8) ^ 0x48);
}

uint8_t RawOf(Condition condition) {
  switch (condition) {
    case Condition::kReady:
      return kRawReady;
    case Condition::kBusy:
      return kRawBusy;
    case Condition::kFailed:
      return kRawFailed;
    case Condition::kPaperOut:
      return kRawPaperOut;
    case Condition::kIoError:
      return kRawIoError;
  }
  return kRawFailed;
}

}  // namespace

class Printer::Port : public PortHandler, public HostSource {
 public:
  // A program reading the port lives in real time: while its pipe is open the virtual clock keeps
  // to the host's, and the port hears at once when the program closes its end.
  Port(Printer& printer, Machine& machine, uint16_t base, std::unique_ptr<host::PrinterSink> sink)
      : printer_(printer), machine_(machine), base_(base), sink_(std::move(sink)) {
    machine_.AddSource(this);
  }
  ~Port() override { machine_.RemoveSource(this); }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  uint8_t RawStatus() { return sink_ ? RawOf(sink_->Check()) : kRawNothingAttached; }
  uint8_t Status() { return BiosStatus(RawStatus()); }

  // The BIOS print call: waits, through idle, while the printer is busy, up to the time-out.
  uint8_t Print(uint8_t byte, uint8_t timeoutSeconds) {
    if (!sink_) return uint8_t(BiosStatus(kRawNothingAttached) | kTimeOut);
    Condition condition = sink_->Send(byte);
    FlushSoon();
    if (condition == Condition::kBusy) {
      const Nanos deadline = machine_.Now() + Nanos{timeoutSeconds} * kNsPerSecond;
      waiting_ = true;
      while (condition == Condition::kBusy && machine_.Now() < deadline) {
        machine_.IdleUntil(deadline);
        condition = sink_->Send(byte);
      }
      waiting_ = false;
    }
    // A printer on line answers at once, out of paper or in error as well; one that stayed busy
    // or went away answers only by the time-out.
    const uint8_t status = BiosStatus(RawOf(condition));
    const bool answered = condition == Condition::kReady || condition == Condition::kPaperOut ||
                          condition == Condition::kIoError;
    return answered ? status : uint8_t(status | kTimeOut);
  }

  // --- The registers ---
  uint8_t In(uint16_t port) override {
    switch (port - base_) {
      case 0:
        return data_;
      case 1:
        return RawStatus();
      default:
        return uint8_t(control_ | 0xE0);
    }
  }
  void Out(uint16_t port, uint8_t value) override {
    switch (port - base_) {
      case 0:
        data_ = value;
        break;
      case 2:
        // The end of a strobe pulse (bit 0 set, then cleared) hands the data byte over.
        if ((control_ & 0x01) && !(value & 0x01) && sink_) {
          sink_->Send(data_);
          FlushSoon();
        }
        control_ = value & 0x1F;
        break;
      default:
        break;
    }
  }

  // --- The program's pipe: room for a byte while a print call waits, its closing always ---
  int Fd() const override { return sink_ ? sink_->WaitFd() : -1; }
  short Events() const override { return waiting_ ? POLLOUT : 0; }
  void OnReady(short revents) override {
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) sink_->Check();
  }

 private:
  void FlushSoon() {
    printer_.held_ = true;
    if (flush_) return;
    flush_ = machine_.ScheduleAfter(kFlushDelay, [this] {
      flush_.Release();
      sink_->Flush();
    });
  }

 public:
  void Flush() {
    if (sink_) sink_->Flush();
  }

 private:
  Printer& printer_;
  Machine& machine_;
  uint16_t base_;
  std::unique_ptr<host::PrinterSink> sink_;
  ScheduledEvent flush_;  // after the sink: cancelled before it goes
  uint8_t data_ = 0;
  uint8_t control_ = 0x0C;  // INIT not asserted, printer selected
  bool waiting_ = false;
};

Printer::Printer(Machine& machine) : machine_(machine) {}

Printer::~Printer() = default;

void Printer::FlushPorts() {
  held_ = false;
  for (const std::unique_ptr<Port>& port : ports_) {
    if (port) port->Flush();
  }
}

void Printer::Reset() {
  for (int i = 0; i < installed_; ++i) {
    claims_[i].Release();
    ports_[i].reset();
  }
  const Settings& settings = machine_.settings();
  installed_ = std::min<int>(settings.machine.parallelPorts, int(ports_.size()));
  Memory& memory = machine_.memory();
  for (int i = 0; i < int(ports_.size()); ++i) {
    const bool present = i < installed_;
    memory.PokeW(bda::kSegment, uint16_t(bda::kLptBase + 2 * i), present ? kPortBases[i] : 0);
    memory.Poke(bda::kSegment, uint16_t(bda::kPrinterTimeout + i), present ? kTimeoutSeconds : 0);
    if (!present) continue;
    ports_[i] = std::make_unique<Port>(*this, machine_, kPortBases[i],
                                       host::MakePrinterSink(settings.lpt[i]));
    claims_[i] = machine_.ClaimPorts(kPortBases[i], 3, ports_[i].get());
  }
  machine_.SetVector(ivt::kPrinter, machine_.InstallRoutine([this](Regs& r) { Int17(r); }, true));
}

void Printer::Int17(Regs& r) {
  machine_.Sti();
  const uint16_t index = r.dx;
  if (index >= installed_ || !ports_[index]) {
    r.SetAH(kTimeOut);
    return;
  }
  Port& port = *ports_[index];
  switch (r.AH()) {
    case 0x00: {
      const uint8_t seconds =
          machine_.memory().Peek(bda::kSegment, uint16_t(bda::kPrinterTimeout + index));
      r.SetAH(port.Print(r.AL(), seconds));
      return;
    }
    case 0x01:
    case 0x02:
      r.SetAH(port.Status());
      return;
    default:
      return;
  }
}

}  // namespace pc
