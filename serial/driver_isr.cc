// The interrupt level: one interrupt routine for every port, looping over each UART's causes, and
// the timer-tick service that paces slow links and counts the driver's time-outs.
#include <algorithm>

#include "platform/bios/bios_data.h"
#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

namespace {
// A UART whose IIR keeps reporting causes that servicing does not clear is broken; this many causes
// in one pass end the loop instead of hanging the machine.
constexpr int kMaxCausesPerPort = 1024;
constexpr int kMaxSharedRounds = 64;
}  // namespace

void Driver::SendEoi(bool slave) {
  if (slave) machine_.Out(kPicSlaveCommand, kEoi);
  machine_.Out(kPicMasterCommand, kEoi);
}

bool Driver::SharedStatusPending() {
  for (const SharedStatusRegister& reg : shared_) {
    if (reg.port == 0) continue;
    const uint8_t value = machine_.In(reg.port);
    if (reg.polarity ? (value & reg.mask) != 0 : (value | reg.mask) != 0xFF) return true;
  }
  return false;
}

void Driver::InterruptRoutine(bool slaveWrapper) {
  machine_.Sti();
  bool acknowledged = false;
  bool slaveAcknowledged = false;
  int rounds = 0;
  do {
    for (PortRecord& p : ports_) {
      if (!p.present || !p.interruptMode) continue;
      p.inService = 1;
      for (int n = 0; n < kMaxCausesPerPort && p.interruptMode; ++n) {
        const uint8_t iir = In(p, kIir);
        if (iir & 0x01) break;
        const uint8_t cause = iir & 0x0E;
        ServiceCause(p, cause, iir);
        p.lastCause = cause;
        p.servicedThisPass = 1;
      }
      if (p.servicedThisPass) {
        p.servicedThisPass = 0;
        if (p.callbackSet && !p.inCallback) {
          p.inCallback = 1;
          if (!acknowledged) {
            // The callback runs with the controller acknowledged, so that further serial
            // interrupts can come in while it works.
            SendEoi(p.irq > 7);
            acknowledged = true;
            slaveAcknowledged = p.irq > 7;
          }
          pc::Regs regs;
          regs.ax = p.lastCause;
          machine_.CallFar(p.callback, regs);
          machine_.Cli();
          p.inCallback = 0;
        }
      }
      p.inService = 0;
    }
  } while (sharedInUse_ > 0 && SharedStatusPending() && ++rounds < kMaxSharedRounds);
  if (!acknowledged) machine_.Out(kPicMasterCommand, kEoi);
  if (slaveWrapper && !slaveAcknowledged) machine_.Out(kPicSlaveCommand, kEoi);
}

void Driver::ServiceCause(PortRecord& p, uint8_t cause, uint8_t iir) {
  switch (cause) {
    case kCauseModem:
      ReadModemStatus(p);
      StartTransmit(p);
      break;
    case kCauseTransmit:
      // Only a 16550A shows both FIFO bits: its transmit FIFO takes a burst. The 16550 shows one,
      // and its FIFOs do not work, so it gets one byte at a time like a 16450.
      ServiceTransmit(p, p.fifoUse && (iir & 0xC0) == 0xC0);
      break;
    case kCauseLine:
      ServiceLineStatus(p);
      break;
    case kCauseReceive:
      ServiceReceive(p);
      break;
    case kCauseTimeout:
      // The FIFO holds a tail below its trigger level. Reading one byte restarts the UART's
      // four-character timer, so taking the tail one time-out at a time would hold the last
      // bytes of a page back by up to 28 character times (a quarter of a second at 1200 bd).
      ServiceReceive(p);
      for (int n = 1; n < 16 && p.interruptMode && (PollLineStatus(p) & kLsrDataReady); ++n) {
        ServiceReceive(p);
      }
      break;
    default:
      // Not a cause the 8250 family reports. Reading every status register clears whatever
      // condition a clone may be signalling.
      ReadLineStatus(p);
      ReadModemStatus(p);
      break;
  }
}

void Driver::ServiceTransmit(PortRecord& p, bool fifoWorking) {
  if (p.timerPaced) {
    p.txIdle = 1;
    Out(p, kIer, In(p, kIer) & static_cast<uint8_t>(~kIerTransmit));
    return;
  }
  // A register that is not empty yet means the interrupt was stale; the next one comes when it
  // empties, so the transmitter stays running.
  if (!(PollLineStatus(p) & kLsrThrEmpty)) return;
  // With FIFOs on, an empty THR means an empty transmit FIFO: the whole burst fits.
  const int burst = fifoWorking ? std::clamp<int>(p.txBurst, 1, 16) : 1;
  for (int n = 0; n < burst; ++n) {
    uint8_t byte;
    if (!MaySendData(p) || !GetTransmit(p, &byte)) {
      p.txIdle = 1;
      Out(p, kIer, In(p, kIer) & static_cast<uint8_t>(~kIerTransmit));
      return;
    }
    Out(p, kThr, byte);
  }
}

void Driver::ServiceReceive(PortRecord& p) {
  if (p.errorPending) {
    p.errorPending = 0;
    const uint8_t byte = In(p, kRbr);
    switch (static_cast<ErrorCharMode>(p.errorCharMode)) {
      case ErrorCharMode::kReplace:
        StoreReceived(p, p.errorChar);
        break;
      case ErrorCharMode::kDiscard:
        CountLost(p);
        break;
      case ErrorCharMode::kKeep:
      default:
        StoreReceived(p, byte);
        break;
    }
  } else {
    p.lineIntCount = 0;
    Receive(p, In(p, kRbr));
  }
  KickTransmit(p);
}

void Driver::CountLineErrors(PortRecord& p, uint8_t lsr) {
  if (lsr & kLsrOverrun) Saturate(p.overrunCount);
  if (lsr & kLsrParity) Saturate(p.parityCount);
  if (lsr & kLsrFraming) Saturate(p.framingCount);
  if (lsr & kLsrBreak) {
    Saturate(p.breakCount);
    p.breakFlag = 1;
  }
}

void Driver::AbsorbLineStatus(PortRecord& p, uint8_t lsr) {
  p.errorFlag = 1;
  p.breakFlag = 0;
  CountLineErrors(p, lsr);
  if (lsr & kLsrBreak) {
    if (p.breakCharOn) PutReceived(p, p.breakChar);
  } else {
    p.errorPending = 1;
    Saturate(p.lineIntCount);
  }
}

void Driver::ServiceLineStatus(PortRecord& p) {
  AbsorbLineStatus(p, In(p, kLsr));
  if (p.lineIntCount >= 10) {
    // Ten line-status interrupts without one clean byte: the UART has lost its programming
    // (a glitch, another program writing to it); start it afresh.
    p.lineIntCount = 0;
    ProgramLine(p);
    p.txIdle = 0;
    EnableUartInterrupts(p);
    p.lastFlowChar = p.xonChar;
  }
  KickTransmit(p);
}

void Driver::TickService(pc::Regs& regs) {
  ++tickCounter_;
  if (++tickDivider_ >= 9) {
    tickDivider_ = 0;
    for (PortRecord& p : ports_) {
      Saturate(p.tickHalves);
      Saturate(p.tickThirds);
    }
  } else if (tickDivider_ == 3 || tickDivider_ == 6) {
    for (PortRecord& p : ports_) Saturate(p.tickThirds);
  }

  const uint32_t biosTicks =
      machine_.memory().Read32(pc::Memory::Linear(pc::bda::kSegment, pc::bda::kTickCount));
  if (biosTicks != lastBiosTicks_) {
    lastBiosTicks_ = biosTicks;
    for (PortRecord& p : ports_) {
      if (!p.present || !p.timerPaced || !p.interruptMode || p.inService) continue;
      if (!MaySendData(p) || p.txHead == p.txTail) continue;
      if (PollLineStatus(p) & kLsrThrEmpty) {
        uint8_t byte;
        if (GetTransmit(p, &byte)) Out(p, kThr, byte);
      }
    }
  }
  machine_.CallFar(savedTick_, regs);
}

}  // namespace serial
