#include "platform/devices/pic.h"

#include "platform/machine.h"

namespace pc {

namespace {
// The slave's requests come in at the master's IRQ 2, so they rank between IRQ 1 and IRQ 3.
constexpr int kCascadeIrq = 2;
}  // namespace

int Pic::Priority(int irq) const {
  if (irq < kCascadeIrq) return irq;
  if (irq >= 8) return kCascadeIrq + (irq - 8);
  return irq + 7;  // 3..7 come after the eight slave levels
}

void Pic::SetLine(int irq, bool high) {
  if (irq < 0 || irq > 15) return;
  const uint16_t bit = uint16_t(1u << irq);
  const bool wasHigh = lines_ & bit;
  if (high) {
    lines_ |= bit;
    if (!wasHigh) irr_ |= bit;
  } else {
    lines_ &= ~bit;
    irr_ &= ~bit;  // an edge request withdrawn before INTA is lost, as on the 8259A
  }
}

int Pic::PendingIrq() const {
  const uint16_t candidates = irr_ & ~imr_;
  if (!candidates) return -1;
  int best = -1;
  for (int irq = 0; irq < 16; ++irq) {
    if (irq == kCascadeIrq || !(candidates & (1u << irq))) continue;
    if (irq >= 8 && (imr_ & (1u << kCascadeIrq))) continue;  // cascade masked on the master
    if (best < 0 || Priority(irq) < Priority(best)) best = irq;
  }
  if (best < 0) return -1;
  // The master grants a request only when no level of equal or higher priority is in service
  // there; a slave request stands at the master's level 2 while it is in service.
  const int masterLevel = best >= 8 ? kCascadeIrq : best;
  for (int level = 0; level < 8; ++level) {
    if ((isr_ & (1u << level)) && level <= masterLevel) return -1;
  }
  if (best >= 8) {
    for (int level = 8; level <= best; ++level) {
      if (isr_ & (1u << level)) return -1;
    }
  }
  return best;
}

uint8_t Pic::Acknowledge(int irq) {
  const uint16_t bit = uint16_t(1u << irq);
  irr_ &= ~bit;
  isr_ |= bit;
  if (irq >= 8) isr_ |= 1u << kCascadeIrq;
  if (irq >= 8) return uint8_t(base_[1] + (irq - 8));
  return uint8_t(base_[0] + irq);
}

void Pic::Eoi(int chip, int specificLevel) {
  const int first = chip == 0 ? 0 : 8;
  if (specificLevel >= 0) {
    isr_ &= ~(1u << (first + specificLevel));
    return;
  }
  // Non-specific: the highest-priority level in service on this chip (the lowest number, as
  // each chip ranks its own eight levels in order).
  int best = -1;
  for (int irq = first; irq < first + 8; ++irq) {
    if (isr_ & (1u << irq)) {
      best = irq;
      break;
    }
  }
  if (best >= 0) isr_ &= ~(1u << best);
}

uint8_t Pic::In(uint16_t port) {
  const int chip = (port & 0x80) ? 1 : 0;
  const int shift = chip * 8;
  if (port & 1) return uint8_t(imr_ >> shift);
  return uint8_t((readIsr_[chip] ? isr_ : irr_) >> shift);
}

void Pic::Reset() {
  irr_ = 0;
  isr_ = 0;
  // The POST leaves both 8259s programmed at 08h and 70h with the timer, keyboard, cascade and
  // floppy unmasked; drivers unmask their own lines.
  Out(0x20, 0x11);
  Out(0x21, 0x08);
  Out(0x21, 0x04);
  Out(0x21, 0x01);
  Out(0x21, 0xB8);
  Out(0xA0, 0x11);
  Out(0xA1, 0x70);
  Out(0xA1, 0x02);
  Out(0xA1, 0x01);
  Out(0xA1, 0xFF);
}

void Pic::Out(uint16_t port, uint8_t value) {
  const int chip = (port & 0x80) ? 1 : 0;
  const int shift = chip * 8;
  if ((port & 1) == 0) {
    if (value & 0x10) {  // ICW1 starts initialisation
      initStep_[chip] = 2;
      needIcw4_[chip] = value & 0x01;
      imr_ &= ~uint16_t(0xFF << shift);
      isr_ &= ~uint16_t(0xFF << shift);
      readIsr_[chip] = false;
      return;
    }
    if ((value & 0x18) == 0x00) {  // OCW2
      const int command = value >> 5;
      if (command == 1)
        Eoi(chip, -1);  // non-specific EOI
      else if (command == 3)
        Eoi(chip, value & 7);  // specific EOI
      return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
      if (value & 0x02) readIsr_[chip] = value & 0x01;
    }
    return;
  }
  switch (initStep_[chip]) {
    case 2:
      base_[chip] = value & 0xF8;
      initStep_[chip] = 3;
      return;
    case 3:  // ICW3: cascade wiring, fixed on an AT
      initStep_[chip] = needIcw4_[chip] ? 4 : 0;
      return;
    case 4:
      initStep_[chip] = 0;
      return;
    default:
      imr_ = uint16_t((imr_ & ~(0xFF << shift)) | (value << shift));
      return;
  }
}

}  // namespace pc
