// A serial port's UART: the register model of the 8250, 16450, 16550 and 16550A, as the
// National Semiconductor data sheets describe them. The UART is given its machine (clock and
// interrupt controller), its I/O base, its IRQ line and the far end it talks to; characters move
// at the programmed speed and format on the machine's clock.
//
//   offset  DLAB  read                        write
//   0       0     RBR receive buffer          THR transmit holding
//   0       1     DLL divisor low             DLL
//   1       0     IER interrupt enable        IER
//   1       1     DLM divisor high            DLM
//   2       -     IIR interrupt ident         FCR FIFO control (16550, 16550A)
//   3       -     LCR line control            LCR
//   4       -     MCR modem control           MCR
//   5       -     LSR line status             (factory test, ignored)
//   6       -     MSR modem status            (ignored)
//   7       -     SCR scratch (not on 8250)   SCR
//
// IIR causes, highest priority first: 06h line status (OE, PE, FE, BI; cleared by reading LSR),
// 04h received data (data ready, or the FIFO at its trigger level; cleared by reading RBR),
// 0Ch character time-out (16550A FIFO mode: data below the trigger level and nothing received or
// read for four character times), 02h transmitter holding register empty (cleared by reading IIR
// when it is the cause reported, or by writing THR), 00h modem status (cleared by reading MSR).
// The IRQ line is driven only while MCR OUT2 is set and loop-back is off: on a PC, OUT2 opens the
// gate between the UART's INTRPT pin and the bus, and loop-back forces OUT2 inactive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/host/serial_line.h"
#include "platform/machine.h"
#include "platform/scheduler.h"
#include "platform/settings.h"

namespace pc {

class Uart final : public PortHandler, public host::SerialLineClient {
 public:
  static constexpr int kFifoSize = 16;
  static constexpr uint16_t kPortCount = 8;

  // Register offsets.
  static constexpr int kRbrThr = 0, kIer = 1, kIirFcr = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6,
                       kScr = 7;

  // Line status bits.
  static constexpr uint8_t kLsrDataReady = 0x01;
  static constexpr uint8_t kLsrOverrun = 0x02;
  static constexpr uint8_t kLsrParity = 0x04;
  static constexpr uint8_t kLsrFraming = 0x08;
  static constexpr uint8_t kLsrBreak = 0x10;
  static constexpr uint8_t kLsrThrEmpty = 0x20;
  static constexpr uint8_t kLsrTxEmpty = 0x40;
  static constexpr uint8_t kLsrFifoError = 0x80;

  // Modem control bits.
  static constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut1 = 0x04, kMcrOut2 = 0x08,
                           kMcrLoop = 0x10;

  // The line may be null: a UART with nothing connected (inputs low, output lost).
  Uart(Machine& machine, UartType type, uint16_t base, int irq, host::SerialLine* line);
  ~Uart() override;
  Uart(const Uart&) = delete;
  Uart& operator=(const Uart&) = delete;

  // The master reset: every register but the divisor latch and the scratch register cleared.
  void Reset();

  // PortHandler: ports base..base+7.
  uint8_t In(uint16_t port) override { return Read(port - base_); }
  void Out(uint16_t port, uint8_t value) override { Write(port - base_, value); }
  uint8_t Read(int offset);
  void Write(int offset, uint8_t value);

  // SerialLineClient.
  void LineReadable() override { PumpReceiver(); }
  void LineInputsChanged() override;

  UartType type() const { return type_; }
  uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  host::LineFormat Format() const;
  // One character of the programmed format: start bit, data bits, parity bit, stop bits.
  Nanos CharacterTimeNs() const;
  host::ModemOutputs Outputs() const;
  bool IrqAsserted() const { return irqLevel_; }
  bool FifoWorking() const { return type_ == UartType::k16550A && fifoEnabled_; }

  // Every character shifted out to the far end (never a loop-back one), e.g. for PC_COMn_LOG.
  void SetTransmitTap(std::function<void(uint8_t)> tap) { transmitTap_ = std::move(tap); }
  // Where the IRQ level goes instead of the interrupt controller (a line shared by two ports).
  void SetIrqSink(std::function<void(bool)> sink);

  // Test injection, as if the receiver had just assembled a character. With no room left the
  // character overruns: it replaces the holding register (no FIFO) or is lost (FIFO full).
  void InjectReceived(uint8_t byte, uint8_t errors = 0);
  void InjectBreak() { InjectReceived(0, host::kBreakReceived); }
  void InjectOverrun();

 private:
  template <typename T>
  struct Fifo {
    std::array<T, kFifoSize> items{};
    int head = 0;
    int count = 0;
    void Clear() { head = count = 0; }
    void Push(const T& v) { items[(head + count++) % kFifoSize] = v; }
    T Pop() {
      T v = items[head];
      head = (head + 1) % kFifoSize;
      --count;
      return v;
    }
    T& Front() { return items[head]; }
    T& Back() { return items[(head + count - 1) % kFifoSize]; }
    const T& At(int i) const { return items[(head + i) % kFifoSize]; }
  };

  bool LoopBack() const { return mcr_ & kMcrLoop; }
  int RxCapacity() const { return FifoWorking() ? kFifoSize : 1; }
  int TxCapacity() const { return FifoWorking() ? kFifoSize : 1; }
  uint8_t DataMask() const { return uint8_t((1u << (5 + (lcr_ & 3))) - 1); }
  uint8_t InterruptId() const;  // IIR bits 3-0
  uint8_t ReadLsr();
  uint8_t ReadMsr();
  uint8_t ReadRbr();
  uint8_t ReadIir();
  void WriteThr(uint8_t value);
  void WriteIer(uint8_t value);
  void WriteFcr(uint8_t value);
  void WriteMcr(uint8_t value);
  void FormatChanged();

  Nanos ShiftEnd(Nanos* freeAtNs, bool chained) const;
  void PumpReceiver();
  void ReceiverDone();
  void AcceptChar(const host::ReceivedChar& c);
  void Overrun(const host::ReceivedChar& c);
  void ClearReceiveFifo();
  void RestartTimeout();
  void StartTransmitter(bool chained = false);
  void TransmitterDone();
  void RefreshInputs();
  void PushOutputs();
  void UpdateIrq();

  Machine& machine_;
  const UartType type_;
  const uint16_t base_;
  const int irq_;
  host::SerialLine* line_;
  std::function<void(uint8_t)> transmitTap_;
  std::function<void(bool)> irqSink_;

  // Registers.
  uint8_t ier_ = 0;
  uint8_t lcr_ = 0;
  uint8_t mcr_ = 0;
  uint8_t scr_ = 0;
  uint16_t divisor_ = 12;
  bool fifoEnabled_ = false;  // FCR bit 0 (on the 16550 it only changes the IIR's top bits)
  uint8_t triggerLevel_ = 1;

  // Receiver.
  Fifo<host::ReceivedChar> rx_;
  uint8_t rbrLast_ = 0;    // what RBR reads when nothing is waiting
  uint8_t lsrErrors_ = 0;  // OE, PE, FE, BI reported until LSR is read
  bool timeoutPending_ = false;
  ScheduledEvent timeoutEvent_;
  // The far end's character being shifted in (or shifted in and waiting for room).
  bool lineCharHeld_ = false;
  bool lineCharDone_ = false;
  host::ReceivedChar lineChar_;
  ScheduledEvent rxEvent_;
  Nanos rxFreeAtNs_ = 0;    // when the character being (or last) shifted in ends
  bool rxChained_ = false;  // the next character follows the one just shifted in

  // Transmitter.
  Fifo<uint8_t> tx_;
  uint8_t tsr_ = 0;
  ScheduledEvent txEvent_;  // non-zero while the shift register is busy
  Nanos txFreeAtNs_ = 0;
  bool thrInterrupt_ = false;

  // Modem status: levels in bits 7-4, deltas in bits 3-0.
  host::ModemInputs inputs_;
  uint8_t msrDeltas_ = 0;
  host::ModemOutputs lastOutputs_;
  host::LineFormat lastFormat_;

  bool irqLevel_ = false;
};

}  // namespace pc
