#include "platform/devices/uart.h"

#include <algorithm>
#include <utility>

namespace pc {

namespace {

// The UART clock of a PC serial card: 1.8432 MHz, divided by 16 per bit. A half bit therefore
// lasts divisor / 230 400 s, which keeps one and a half stop bits exact.
constexpr Nanos kHalfBitsPerSecondPerDivisor = 230'400;

constexpr std::array<uint8_t, 4> kTriggerLevels = {1, 4, 8, 14};  // FCR bits 7-6
static_assert(kTriggerLevels.size() == 4);

// The 16550A times out a FIFO that holds data below its trigger level after four character
// times without a character received or read.
constexpr int kTimeoutCharacters = 4;

constexpr uint8_t kIirNone = 0x01;
constexpr uint8_t kIirModemStatus = 0x00;
constexpr uint8_t kIirThrEmpty = 0x02;
constexpr uint8_t kIirReceived = 0x04;
constexpr uint8_t kIirLineStatus = 0x06;
constexpr uint8_t kIirTimeout = 0x0C;

constexpr uint8_t kIerReceived = 0x01;
constexpr uint8_t kIerThrEmpty = 0x02;
constexpr uint8_t kIerLineStatus = 0x04;
constexpr uint8_t kIerModemStatus = 0x08;

constexpr uint8_t kLcrBreak = 0x40;
constexpr uint8_t kLcrDlab = 0x80;

constexpr uint8_t kLineErrors =
    Uart::kLsrOverrun | Uart::kLsrParity | Uart::kLsrFraming | Uart::kLsrBreak;

}  // namespace

Uart::Uart(Machine& machine, UartType type, uint16_t base, int irq, host::SerialLine* line)
    : machine_(machine), type_(type), base_(base), irq_(irq), line_(line) {
  if (line_) line_->Attach(this);
  Reset();
  // The far end learns the power-on outputs and format once, whatever they are.
  lastOutputs_ = Outputs();
  lastFormat_ = Format();
  if (line_) {
    line_->SetOutputs(lastOutputs_);
    line_->SetFormat(lastFormat_);
  }
}

Uart::~Uart() {
  if (line_) line_->Attach(nullptr);
  if (irqLevel_ && !irqSink_) machine_.pic().SetLine(irq_, false);
}

void Uart::SetIrqSink(std::function<void(bool)> sink) {
  irqSink_ = std::move(sink);
  if (irqSink_) irqSink_(irqLevel_);
}

void Uart::Reset() {
  for (ScheduledEvent* event : {&rxEvent_, &txEvent_, &timeoutEvent_}) event->Cancel();
  rxFreeAtNs_ = txFreeAtNs_ = 0;
  ier_ = lcr_ = mcr_ = 0;
  fifoEnabled_ = false;
  triggerLevel_ = 1;
  rx_.Clear();
  tx_.Clear();
  lsrErrors_ = 0;
  timeoutPending_ = false;
  // A character the far end had started to send stays with the receiver and is shifted in again.
  lineCharDone_ = false;
  thrInterrupt_ = false;
  msrDeltas_ = 0;
  inputs_ = line_ ? line_->Inputs() : host::ModemInputs{};
  PushOutputs();
  FormatChanged();
  UpdateIrq();
  PumpReceiver();
}

host::LineFormat Uart::Format() const {
  host::LineFormat f;
  f.divisor = divisor_ == 0 ? 65'536 : divisor_;
  f.dataBits = uint8_t(5 + (lcr_ & 3));
  f.stopBits = (lcr_ & 0x04) ? 2 : 1;
  if (!(lcr_ & 0x08)) {
    f.parity = host::Parity::kNone;
  } else if (lcr_ & 0x20) {  // stick parity: even-select clear sends mark, set sends space
    f.parity = (lcr_ & 0x10) ? host::Parity::kSpace : host::Parity::kMark;
  } else {
    f.parity = (lcr_ & 0x10) ? host::Parity::kEven : host::Parity::kOdd;
  }
  return f;
}

Nanos Uart::CharacterTimeNs() const {
  const host::LineFormat f = Format();
  Nanos halfBits = 2 * (1 + f.dataBits + (f.parity == host::Parity::kNone ? 0 : 1));
  if (f.stopBits == 1) {
    halfBits += 2;
  } else {
    halfBits += f.dataBits == 5 ? 3 : 4;  // two stop bits mean one and a half with 5 data bits
  }
  return halfBits * Nanos{f.divisor} * kNsPerSecond / kHalfBitsPerSecondPerDivisor;
}

host::ModemOutputs Uart::Outputs() const {
  // Loop-back forces every output pin, and the serial output, inactive.
  if (LoopBack()) return {};
  host::ModemOutputs o;
  o.dtr = mcr_ & kMcrDtr;
  o.rts = mcr_ & kMcrRts;
  o.out1 = mcr_ & kMcrOut1;
  o.out2 = mcr_ & kMcrOut2;
  o.breakOn = lcr_ & kLcrBreak;
  return o;
}

// --- Register access ---------------------------------------------------------------------------

uint8_t Uart::Read(int offset) {
  switch (offset & 7) {
    case kRbrThr:
      return (lcr_ & kLcrDlab) ? uint8_t(divisor_ & 0xFF) : ReadRbr();
    case kIer:
      return (lcr_ & kLcrDlab) ? uint8_t(divisor_ >> 8) : ier_;
    case kIirFcr:
      return ReadIir();
    case kLcr:
      return lcr_;
    case kMcr:
      return mcr_;
    case kLsr:
      return ReadLsr();
    case kMsr:
      return ReadMsr();
    default:
      // The original 8250 has no scratch register: nothing drives the bus there.
      return type_ == UartType::k8250 ? 0xFF : scr_;
  }
}

void Uart::Write(int offset, uint8_t value) {
  switch (offset & 7) {
    case kRbrThr:
      if (lcr_ & kLcrDlab) {
        divisor_ = uint16_t((divisor_ & 0xFF00) | value);
        FormatChanged();
      } else {
        WriteThr(value);
      }
      return;
    case kIer:
      if (lcr_ & kLcrDlab) {
        divisor_ = uint16_t((divisor_ & 0x00FF) | (value << 8));
        FormatChanged();
      } else {
        WriteIer(value);
      }
      return;
    case kIirFcr:
      WriteFcr(value);
      return;
    case kLcr:
      lcr_ = value;
      FormatChanged();
      PushOutputs();
      return;
    case kMcr:
      WriteMcr(value);
      return;
    case kLsr:
    case kMsr:
      return;  // factory test registers: writing them is not part of the programming model
    default:
      if (type_ != UartType::k8250) scr_ = value;
      return;
  }
}

uint8_t Uart::InterruptId() const {
  if ((ier_ & kIerLineStatus) && (lsrErrors_ & kLineErrors)) return kIirLineStatus;
  if (ier_ & kIerReceived) {
    if (FifoWorking() ? rx_.count >= triggerLevel_ : rx_.count > 0) return kIirReceived;
    if (FifoWorking() && timeoutPending_) return kIirTimeout;
  }
  if ((ier_ & kIerThrEmpty) && thrInterrupt_) return kIirThrEmpty;
  if ((ier_ & kIerModemStatus) && msrDeltas_) return kIirModemStatus;
  return kIirNone;
}

uint8_t Uart::ReadIir() {
  const uint8_t id = InterruptId();
  // Reading the identification while it reports THR empty acknowledges that cause.
  if (id == kIirThrEmpty) {
    thrInterrupt_ = false;
    UpdateIrq();
  }
  uint8_t fifoBits = 0;
  if (fifoEnabled_) {
    if (type_ == UartType::k16550A) fifoBits = 0xC0;
    // The first 16550 accepts FCR but its FIFOs cannot be trusted; it says so with 10b here.
    if (type_ == UartType::k16550) fifoBits = 0x80;
  }
  return uint8_t(id | fifoBits);
}

uint8_t Uart::ReadLsr() {
  uint8_t v = lsrErrors_;
  if (rx_.count > 0) v |= kLsrDataReady;
  if (tx_.count == 0) v |= kLsrThrEmpty;
  if (tx_.count == 0 && !txEvent_) v |= kLsrTxEmpty;
  if (FifoWorking()) {
    for (int i = 0; i < rx_.count; ++i) {
      if (rx_.At(i).errors & (kLsrParity | kLsrFraming | kLsrBreak)) {
        v |= kLsrFifoError;
        break;
      }
    }
  }
  lsrErrors_ = 0;
  UpdateIrq();
  return v;
}

uint8_t Uart::ReadMsr() {
  RefreshInputs();
  uint8_t v = msrDeltas_;
  if (inputs_.cts) v |= 0x10;
  if (inputs_.dsr) v |= 0x20;
  if (inputs_.ri) v |= 0x40;
  if (inputs_.dcd) v |= 0x80;
  msrDeltas_ = 0;
  UpdateIrq();
  return v;
}

uint8_t Uart::ReadRbr() {
  if (rx_.count == 0) return rbrLast_;  // the holding register keeps the last character
  const host::ReceivedChar c = rx_.Pop();
  rbrLast_ = c.byte;
  // The errors of a FIFO character are revealed when it reaches the top.
  if (rx_.count > 0) lsrErrors_ |= rx_.Front().errors;
  timeoutPending_ = false;
  RestartTimeout();
  UpdateIrq();
  PumpReceiver();
  return c.byte;
}

void Uart::WriteThr(uint8_t value) {
  if (tx_.count < TxCapacity()) {
    tx_.Push(value);
  } else if (!FifoWorking()) {
    tx_.Back() = value;  // a full holding register is simply overwritten
  }                      // a full transmit FIFO drops the byte
  thrInterrupt_ = false;
  StartTransmitter();
  UpdateIrq();
}

void Uart::WriteIer(uint8_t value) {
  const uint8_t old = ier_;
  ier_ = value & 0x0F;
  // Enabling the THR-empty interrupt while the holding register is empty raises it at once;
  // drivers (and IRQ probes) count on it to start transmission.
  if ((ier_ & kIerThrEmpty) && !(old & kIerThrEmpty) && tx_.count == 0) thrInterrupt_ = true;
  UpdateIrq();
}

void Uart::WriteFcr(uint8_t value) {
  if (type_ == UartType::k8250 || type_ == UartType::k16450) return;  // no FCR: IIR is read-only
  const bool enable = value & 0x01;
  if (type_ == UartType::k16550) {
    fifoEnabled_ = enable;  // accepted, shown in IIR, and otherwise without effect
    return;
  }
  if (enable != fifoEnabled_) {
    // Switching the FIFOs on or off empties both of them.
    fifoEnabled_ = enable;
    ClearReceiveFifo();
    if (tx_.count > 0) thrInterrupt_ = true;
    tx_.Clear();
  }
  if (enable) {
    if (value & 0x02) ClearReceiveFifo();
    if (value & 0x04) {
      if (tx_.count > 0) thrInterrupt_ = true;
      tx_.Clear();
    }
    triggerLevel_ = kTriggerLevels[value >> 6];
  }
  RestartTimeout();
  UpdateIrq();
  PumpReceiver();
}

void Uart::WriteMcr(uint8_t value) {
  const bool wasLoop = LoopBack();
  mcr_ = value & 0x1F;
  if (LoopBack() && !wasLoop && rxEvent_) {
    // The serial input is cut off: a character the far end was sending waits there, whole.
    rxEvent_.Cancel();
    rxFreeAtNs_ = machine_.Now();
    lineCharDone_ = false;
  }
  RefreshInputs();
  PushOutputs();
  UpdateIrq();
  if (!LoopBack() && wasLoop) PumpReceiver();
}

void Uart::FormatChanged() {
  const host::LineFormat f = Format();
  if (f == lastFormat_) return;
  lastFormat_ = f;
  if (line_) line_->SetFormat(f);
}

// --- Receiver ----------------------------------------------------------------------------------

void Uart::PumpReceiver() {
  if (LoopBack() || rxEvent_) return;
  if (!lineCharHeld_) {
    // A far-end character waits there while the receiver has no room for it.
    if (!line_ || rx_.count >= RxCapacity()) return;
    host::ReceivedChar c;
    if (!line_->Receive(&c)) return;
    c.byte &= DataMask();
    lineChar_ = c;
    lineCharHeld_ = true;
    lineCharDone_ = false;
  }
  if (!lineCharDone_) {
    rxEvent_ = machine_.scheduler().ScheduleAt(ShiftEnd(&rxFreeAtNs_, rxChained_),
                                               [this] { ReceiverDone(); });
    return;
  }
  if (rx_.count >= RxCapacity()) return;  // shifted in while something else filled the receiver
  lineCharHeld_ = false;
  lineCharDone_ = false;
  AcceptChar(lineChar_);
  PumpReceiver();
}

Nanos Uart::ShiftEnd(Nanos* freeAtNs, bool chained) const {
  // A character that was waiting starts as the previous one ends, even when the event that ended
  // it ran late (the real clock's idle wakes a little after the due time): the line keeps its
  // speed on average, instead of losing the lateness at every character.
  const Nanos start = chained ? std::min(*freeAtNs, machine_.Now()) : machine_.Now();
  *freeAtNs = start + CharacterTimeNs();
  return *freeAtNs;
}

void Uart::ReceiverDone() {
  rxEvent_.Release();
  lineCharDone_ = true;
  rxChained_ = true;
  PumpReceiver();
  rxChained_ = false;
}

void Uart::AcceptChar(const host::ReceivedChar& c) {
  if (rx_.count == 0) lsrErrors_ |= c.errors;  // at the top at once
  rx_.Push(c);
  RestartTimeout();
  UpdateIrq();
}

void Uart::Overrun(const host::ReceivedChar& c) {
  if (FifoWorking()) {
    lsrErrors_ |= kLsrOverrun;  // the character in the shift register is lost
  } else {
    rx_.Front() = c;  // the holding register is overwritten
    lsrErrors_ |= kLsrOverrun | c.errors;
  }
  UpdateIrq();
}

void Uart::ClearReceiveFifo() {
  rx_.Clear();
  timeoutPending_ = false;
}

void Uart::RestartTimeout() {
  timeoutEvent_.Cancel();
  if (!FifoWorking() || rx_.count == 0) return;
  timeoutEvent_ =
      machine_.scheduler().ScheduleAfter(kTimeoutCharacters * CharacterTimeNs(), [this] {
        timeoutEvent_.Release();
        if (FifoWorking() && rx_.count > 0) {
          timeoutPending_ = true;
          UpdateIrq();
        }
      });
}

void Uart::InjectReceived(uint8_t byte, uint8_t errors) {
  const host::ReceivedChar c{uint8_t(byte & DataMask()), uint8_t(errors & ~kLsrOverrun)};
  if (rx_.count < RxCapacity()) {
    AcceptChar(c);
  } else {
    Overrun(c);
  }
}

void Uart::InjectOverrun() {
  lsrErrors_ |= kLsrOverrun;
  UpdateIrq();
}

// --- Transmitter -------------------------------------------------------------------------------

void Uart::StartTransmitter(bool chained) {
  if (txEvent_ || tx_.count == 0) return;
  tsr_ = tx_.Pop();
  if (tx_.count == 0) thrInterrupt_ = true;
  txEvent_ = machine_.scheduler().ScheduleAt(ShiftEnd(&txFreeAtNs_, chained),
                                             [this] { TransmitterDone(); });
}

void Uart::TransmitterDone() {
  txEvent_.Release();
  const uint8_t byte = tsr_ & DataMask();
  if (LoopBack()) {
    // The shift register's output is wired to the receiver's input inside the chip.
    const host::ReceivedChar c{byte, 0};
    if (rx_.count < RxCapacity()) {
      AcceptChar(c);
    } else {
      Overrun(c);
    }
  } else {
    if (transmitTap_) transmitTap_(byte);
    if (line_) line_->Transmit(byte);
  }
  StartTransmitter(true);
  UpdateIrq();
}

// --- Modem lines and the interrupt line ---------------------------------------------------------

void Uart::LineInputsChanged() {
  RefreshInputs();
  UpdateIrq();
}

void Uart::RefreshInputs() {
  host::ModemInputs now;
  if (LoopBack()) {
    now.cts = mcr_ & kMcrRts;
    now.dsr = mcr_ & kMcrDtr;
    now.ri = mcr_ & kMcrOut1;
    now.dcd = mcr_ & kMcrOut2;
  } else if (line_) {
    now = line_->Inputs();
  }
  if (now.cts != inputs_.cts) msrDeltas_ |= 0x01;
  if (now.dsr != inputs_.dsr) msrDeltas_ |= 0x02;
  if (inputs_.ri && !now.ri) msrDeltas_ |= 0x04;  // trailing edge of a ring only
  if (now.dcd != inputs_.dcd) msrDeltas_ |= 0x08;
  inputs_ = now;
}

void Uart::PushOutputs() {
  const host::ModemOutputs o = Outputs();
  if (o == lastOutputs_) return;
  lastOutputs_ = o;
  if (line_) line_->SetOutputs(o);
}

void Uart::UpdateIrq() {
  const bool level = InterruptId() != kIirNone && (mcr_ & kMcrOut2) && !LoopBack();
  if (level == irqLevel_) return;
  irqLevel_ = level;
  if (irqSink_) {
    irqSink_(level);
  } else {
    machine_.pic().SetLine(irq_, level);
  }
}

}  // namespace pc
