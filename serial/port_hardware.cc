// Changing a port's hardware while the driver runs: its address, IRQ and FIFO set-up, the shared
// interrupt-status registers of multi-port cards, and enabling or disabling a port.
#include <algorithm>

#include "platform/bios/bios_data.h"
#include "platform/machine.h"
#include "serial/driver.h"

namespace serial {

namespace {

uint8_t FifoSetupByte(const PortRecord& p) {
  if (!p.fifoUse) return 0;
  return static_cast<uint8_t>((p.fifoTrigger & 0xC0) | (p.txBurst & 0x3F));
}

class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

int Driver::CallPortHardware(pc::Regs& r) {
  if (r.dx >= kPortCount) return kInvalid;
  const int index = r.dx;
  PortRecord& p = ports_[index];
  switch (r.AL()) {
    case 0:
      r.SetAL(p.fifoPresent ? 2 : 1);
      r.bx = p.base;
      r.SetCH(p.irq);
      r.SetCL(FifoSetupByte(p));
      return p.present ? kDone : kPortAbsent;
    case 1: {
      BusyScope busy(busy_);
      return PortHardwareSet(r, index);
    }
    case 2:
      r.SetAL(p.sharedStatus);
      r.bx = p.sharedStatusPort;
      r.SetCH(p.sharedMask);
      r.SetCL(p.sharedPolarity);
      return kDone;
    case 3:
      return SharedStatusSet(r, index);
    default:
      return kInvalid;
  }
}

void Driver::ResetRecordToAbsent(int index) {
  const uint8_t oldIrq = ports_[index].irq;
  RemoveFromSharedStatus(ports_[index]);
  ports_[index] = DefaultPortRecord(index);
  ports_[index].present = 0;
  ports_[index].base = 0;
  ports_[index].errorPending = 1;
  UnhookIrqIfUnused(oldIrq, index);
}

int Driver::PortHardwareSet(pc::Regs& r, int index) {
  PortRecord& p = ports_[index];
  const uint16_t address = r.bx;
  if (p.interruptMode) return kPortActive;
  if (p.present && !IrqVectorFree(p.irq)) return kPortActive;
  int other = -1;
  for (int i = 0; i < kPortCount; ++i) {
    if (i != index && address != 0 && ports_[i].base == address) other = i;
  }
  if (other >= 0) {
    const PortRecord& o = ports_[other];
    // Taking the address of a port that is running would pull the UART from under it.
    if (o.interruptMode) return kPortActive;
    if (o.present && !IrqVectorFree(o.irq)) return kPortActive;
  }
  if (!AddressAllowed(address, kind_.ps2)) return kAddressRefused;

  const uint16_t oldBase = p.base;
  const uint8_t oldPresent = p.present, oldFifo = p.fifoPresent;
  if (p.present) RestoreUart(p);
  p.base = address;
  SaveUart(p);
  TestUart(p);
  if (!p.present) {
    p.base = oldBase;
    p.present = oldPresent;
    p.fifoPresent = oldFifo;
    if (p.present) ProgramLine(p);
    return kAddressRefused;
  }

  if (other >= 0) ResetRecordToAbsent(other);
  machine_.memory().PokeW(pc::bda::kSegment, static_cast<uint16_t>(pc::bda::kComBase + 2 * index),
                          address);

  uint8_t irq = r.CH();
  if (irq == 'A' || irq == 'a') irq = DetectIrq(index);
  if (IrqAcceptable(irq, kind_) && IrqVectorFree(irq)) {
    const uint8_t previous = p.irq;
    p.irq = irq;
    if (previous != irq) UnhookIrqIfUnused(previous, index);
    HookIrq(irq);
  } else if (IrqVectorFree(p.irq)) {
    // The port keeps its IRQ; a port that was absent until now has it hooked only from here on.
    HookIrq(p.irq);
  }
  p.present = 1;

  const uint8_t fifo = r.CL();
  if (fifo == 0) {
    p.fifoUse = 0;
  } else {
    p.fifoUse = 1;
    p.fifoTrigger = fifo & 0xC0;
    p.txBurst = static_cast<uint8_t>(std::clamp(fifo & 0x3F, 2, 15));
  }
  ProgramLine(p);
  p.lastFlowChar = p.xonChar;
  p.xonResend = kXonResendCount;
  p.xoffDepth = 0;
  return kDone;
}

void Driver::RemoveFromSharedStatus(PortRecord& p) {
  if (!p.sharedStatus) return;
  for (SharedStatusRegister& reg : shared_) {
    if (reg.port != p.sharedStatusPort || reg.port == 0) continue;
    if (reg.polarity) {
      reg.mask &= static_cast<uint8_t>(~p.sharedMask);
      if (reg.mask == 0) reg = {};
    } else {
      reg.mask |= static_cast<uint8_t>(~p.sharedMask);
      if (reg.mask == 0xFF) reg = {};
    }
  }
  p.sharedStatus = 0;
  p.sharedStatusPort = 0;
  p.sharedMask = 0;
  sharedInUse_ = static_cast<int>(
      std::count_if(shared_.begin(), shared_.end(), [](const auto& reg) { return reg.port != 0; }));
}

int Driver::SharedStatusSet(pc::Regs& r, int index) {
  PortRecord& p = ports_[index];
  const uint16_t port = r.bx;
  const uint8_t polarity = r.CL() ? 1 : 0;
  const uint8_t bit = r.CH();
  if (port == 0) {
    RemoveFromSharedStatus(p);
    return kDone;
  }
  SharedStatusRegister* entry = nullptr;
  for (SharedStatusRegister& reg : shared_) {
    if (reg.port == port) entry = &reg;
  }
  if (entry && entry->polarity != polarity) return kSharedPolarity;
  if (!entry) {
    for (SharedStatusRegister& reg : shared_) {
      if (reg.port == 0) {
        entry = &reg;
        break;
      }
    }
    if (!entry) return kNoSharedEntry;
    *entry = {port, polarity, static_cast<uint8_t>(polarity ? 0x00 : 0xFF)};
  }
  const SharedStatusRegister chosen = *entry;
  RemoveFromSharedStatus(p);
  // The removal may have freed the entry just found; take it again.
  entry = nullptr;
  for (SharedStatusRegister& reg : shared_) {
    if (reg.port == chosen.port) entry = &reg;
  }
  if (!entry) {
    for (SharedStatusRegister& reg : shared_) {
      if (reg.port == 0) {
        entry = &reg;
        *entry = {chosen.port, polarity, static_cast<uint8_t>(polarity ? 0x00 : 0xFF)};
        break;
      }
    }
  }
  if (polarity) {
    entry->mask |= bit;
    p.sharedMask = bit;
  } else {
    entry->mask &= static_cast<uint8_t>(~bit);
    p.sharedMask = static_cast<uint8_t>(~bit);
  }
  p.sharedStatus = 1;
  p.sharedStatusPort = port;
  p.sharedPolarity = polarity;
  sharedInUse_ = static_cast<int>(
      std::count_if(shared_.begin(), shared_.end(), [](const auto& reg) { return reg.port != 0; }));
  return kDone;
}

int Driver::CallPortEnable(pc::Regs& r) {
  if (r.dx >= kPortCount) return kInvalid;
  const int index = r.dx;
  PortRecord& p = ports_[index];
  switch (r.AL()) {
    case 1:
      if (p.base == 0) return kPortAbsent;
      if (p.interruptMode) {
        // A running port is not put through the loop-back test, which would take its data.
        if (!IrqVectorFree(p.irq)) return kPortAbsent;
        HookIrq(p.irq);
        Reprogram(p);
        return kDone;
      }
      SaveUart(p);
      TestUart(p);
      if (!p.present || !IrqVectorFree(p.irq)) {
        p.present = 0;
        return kPortAbsent;
      }
      HookIrq(p.irq);
      ProgramLine(p);
      return kDone;
    case 0:
      if (p.interruptMode) Deactivate(index);
      p.present = 0;
      UnhookIrqIfUnused(p.irq, index);
      p.callbackSet = 0;
      p.callback = {};
      if (p.base != 0) RestoreUart(p);
      return kDone;
    case 2:
    case 3:
    case 4:
    case 5: {
      const uint8_t code = r.AL() - 2;
      p.lockBaud = code & 1;
      p.lockFormat = (code >> 1) & 1;
      return kDone;
    }
    case 6:
      r.SetAL(static_cast<uint8_t>(2 + p.lockBaud + 2 * p.lockFormat));
      return kDone;
    default:
      return kInvalid;
  }
}

}  // namespace serial
