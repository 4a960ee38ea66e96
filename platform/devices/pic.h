// The two 8259A interrupt controllers of an AT, cascaded on IRQ 2, at ports 20h/21h and A0h/A1h.
//
//   port  write                         read
//   20h   ICW1 (bit 4) / OCW2 / OCW3    IRR or ISR, as OCW3 last chose (IRR after reset)
//   21h   ICW2..ICW4 after ICW1, else   IMR
//         OCW1 (IMR)
//
// Requests are edge-triggered as the PC programs them: a rising line sets its IRR bit, and the bit
// is dropped again if the line falls before the request is acknowledged. Priorities are fixed,
// IRQ 0 highest, with the slave's IRQ 8-15 between IRQ 1 and IRQ 3. Only non-specific and specific
// EOI are modelled (rotation is never used by BIOS or DOS software).
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Pic {
 public:
  explicit Pic(Machine& machine) : machine_(machine) {}
  // Power-on, then the POST's programming. The input lines stay as the devices drive them.
  void Reset();

  // The level of an IRQ line 0..15 as a device drives it.
  void SetLine(int irq, bool high);
  // An edge on a line that then falls again (the timer's square wave, seen once per period):
  // the request is latched until acknowledged.
  void Pulse(int irq) {
    if (irq >= 0 && irq < 16) irr_ |= uint16_t(1u << irq);
  }
  bool LineHigh(int irq) const { return (lines_ >> irq) & 1; }

  // The highest-priority request that the masks and the in-service bits let through, or -1.
  int PendingIrq() const;
  // INTA: moves the request to in-service; returns the interrupt vector to run.
  uint8_t Acknowledge(int irq);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  uint16_t irr() const { return irr_; }
  uint16_t isr() const { return isr_; }
  uint16_t imr() const { return imr_; }
  uint8_t masterBase() const { return base_[0]; }
  uint8_t slaveBase() const { return base_[1]; }

 private:
  int Priority(int irq) const;  // 0 = highest
  void Eoi(int chip, int specificLevel);

  Machine& machine_;
  uint16_t lines_ = 0;
  uint16_t irr_ = 0;
  uint16_t isr_ = 0;
  uint16_t imr_ = 0;  // BIOS leaves its devices unmasked; see Machine's reset
  uint8_t base_[2] = {0x08, 0x70};
  int initStep_[2] = {0, 0};
  bool needIcw4_[2] = {false, false};
  bool readIsr_[2] = {false, false};
};

}  // namespace pc
