// The dispatcher of the numbered function set and the functions that set up a port: the BIOS-style
// calls 0-5, activation, line format, time-outs and error modes.
#include <algorithm>

#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

namespace {

// The functions that need DX to name a present port.
constexpr bool NeedsPresentPort(uint8_t function) {
  return function < kSetErrorHook && function != kIdentify && function != kPortHardware &&
         function != kPortEnable && function != kPoolInfo;
}

constexpr std::array<uint8_t, 5> kParityBits = {0x00, 0x08, 0x18, 0x28,
                                                0x38};  // none odd even mark space
static_assert(kParityBits.size() == 5);

}  // namespace

void Driver::IdleOnce() {
  machine_.Idle();
}

void Driver::Call(pc::Regs& r) {
  if (busy_) {
    r.ax = kBusyAnswer;
    r.carry = true;
    return;
  }
  machine_.Sti();
  const int status = Dispatch(r);
  bool failed;
  if (status == kBiosStyle) {
    // The BIOS functions answer with the line status in AH, whose bit 7 is their time-out flag;
    // any other bit there is a normal report, not a failure.
    failed = (r.AH() & 0x80) != 0;
  } else {
    r.SetAH(static_cast<uint8_t>(status));
    failed = status != kDone;
  }
  r.carry = failed;
  if (failed && errorHookSet_) {
    pc::Regs hook = r;
    machine_.CallFar(errorHook_, hook);
  }
}

int Driver::Dispatch(pc::Regs& r) {
  const uint8_t function = r.AH();
  if (function > kLastFunction) return kInvalid;
  if (NeedsPresentPort(function) && (r.dx >= kPortCount || !ports_[r.dx].present)) {
    if (function <= kModemControl) {
      r.ax = 0;
      return kBiosStyle;
    }
    return kPortAbsent;
  }
  const int index = r.dx < kPortCount ? r.dx : 0;
  PortRecord& p = ports_[index];
  switch (function) {
    case kInitPortBios:
      return CallInitPortBios(r, p);
    case kSendChar:
      return CallSendChar(r, p);
    case kReceiveChar:
      return CallReceiveChar(r, p);
    case kGetStatus:
      return CallGetStatus(r, p);
    case kInitPortExtended:
      return CallInitPortExtended(r, p);
    case kModemControl:
      return CallModemControl(r, p);
    case kIdentify:
      r.SetAL('2');
      r.di = ('3' << 8) | '2';
      return kDone;
    case kInterruptMode:
      return CallInterruptMode(r, index);
    case kSelectPort:
      return CallSelectPort(index);
    case kPortHardware:
      return CallPortHardware(r);
    case kPortEnable:
      return CallPortEnable(r);
    case kSetLine:
      return CallSetLine(r, p);
    case kGetLine: {
      const uint32_t at = pc::Memory::Linear(r.es, r.di);
      machine_.memory().Write8(at, static_cast<uint8_t>(index));
      machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + 1)),
                               p.baudCode);
      machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + 2)), p.lcr);
      return kDone;
    }
    case kPoolInfo: {
      int inUse = 0;
      for (int i = 0; i < kPoolUsableSlots; ++i) inUse += pool_[i].owner >= 0;
      r.SetDL(kPoolUsableSlots);
      r.SetDH(static_cast<uint8_t>(inUse));
      r.cx = kDefaultTxSize;
      r.bx = kDefaultRxSize;
      return kDone;
    }
    case kFlushBuffers:
      FlushReceive(p);
      FlushTransmit(p);
      ClearErrors(p);
      return kDone;
    case kResetReceive:
      ResetPort(p, true, false);
      return kDone;
    case kResetTransmit:
      ResetPort(p, false, true);
      return kDone;
    case kSetTimeouts:
      return CallSetTimeouts(r, p);
    case kGetErrorModes:
      r.SetAL(static_cast<uint8_t>(p.errorCharMode + (p.breakCharOn ? 100 : 0)));
      r.SetBL(p.errorChar);
      r.SetBH(p.breakChar);
      return kDone;
    case kSetErrorMode:
      return CallSetErrorMode(r, p);
    case kReadBlock:
      return CallReadBlock(r, p);
    case kWriteBlock:
      return CallWriteBlock(r, p);
    case kReadByteNoWait: {
      if (!p.interruptMode) return kInvalid;
      uint8_t byte;
      if (!GetReceived(p, &byte)) return kNothingDone;
      r.SetAL(byte);
      ResumeAfterRead(p);
      return kDone;
    }
    case kWriteByteNoWait:
      if (!p.interruptMode) return kInvalid;
      if (!PutTransmit(p, r.AL())) return kNothingDone;
      if (p.txIdle) StartTransmit(p);
      return kDone;
    case kPeekByte:
      return CallPeekByte(r, p);
    case kInjectReceived: {
      if (!p.interruptMode) return kInvalid;
      const bool stored = Receive(p, r.AL());
      KickTransmit(p);
      return stored ? kDone : kNothingDone;
    }
    case kSendPaced:
      return CallSendPaced(r, p);
    case kTransmitControl:
      return CallTransmitControl(r, p);
    case kReceiveCount: {
      if (!p.interruptMode) return kInvalid;
      const uint16_t waiting = ReceiveWaiting(p);
      r.SetAL(waiting == 0 ? 1 : 0);
      r.cx = waiting;
      return kDone;
    }
    case kTransmitRoom: {
      if (!p.interruptMode) return kInvalid;
      const uint16_t room = static_cast<uint16_t>(RingCapacity(p.txSize) - TransmitWaiting(p));
      r.SetAL(room == 0 ? 1 : 0);
      r.cx = room;
      return kDone;
    }
    case kSendBreak:
      return CallSendBreak(r, p);
    case kErrorCounters:
      return CallErrorCounters(r, p);
    case kLineSignals:
      return CallLineSignals(r, index);
    case kGetHandshake:
      return CallGetHandshake(r, p);
    case kSetHandshake:
      return CallSetHandshake(r, p);
    case kGetXonXoff:
      return CallGetXonXoff(r, p);
    case kSetXonXoff:
      return CallSetXonXoff(r, p);
    case kIsrIdle:
      r.SetAL(p.inService ? 0 : 1);
      return kDone;
    case kSetCallback:
      return CallSetCallback(r, p);
    case kClearCallback:
      p.callbackSet = 0;
      p.callback = {};
      return kDone;
    case kSetErrorHook:
      return CallSetErrorHook(r);
    case kClearErrorHook:
      errorHookSet_ = false;
      errorHook_ = {};
      return kDone;
    case kDriverName:
      return kNotAvailable;
    case kPolledPortHandling:
      if (r.AL() == 1) {
        if (r.BL() > 1) return kInvalid;
        ownPolled_ = r.BL() == 1;
      } else if (r.AL() != 0) {
        return kInvalid;
      }
      r.SetAL(ownPolled_ ? 1 : 0);
      return kDone;
    case kMachineClassCall:
      return CallMachineClass(r);
    default:  // 42 and 44
      return kInvalid;
  }
}

uint16_t Driver::ReceiveWaiting(const PortRecord& p) const {
  if (p.rxSize == 0) return 0;
  return static_cast<uint16_t>((p.rxHead + p.rxSize - p.rxTail) % p.rxSize);
}

uint16_t Driver::TransmitWaiting(const PortRecord& p) const {
  if (p.txSize == 0) return 0;
  return static_cast<uint16_t>((p.txHead + p.txSize - p.txTail) % p.txSize);
}

uint8_t Driver::ResetPort(PortRecord& p, bool receive, bool transmit) {
  ProgramLine(p);
  if (receive) FlushReceive(p);
  if (transmit) FlushTransmit(p);
  if (receive && transmit) ClearErrors(p);
  const uint8_t msr = ReadModemStatus(p);
  if (p.interruptMode) {
    EnableUartInterrupts(p);
    StartTransmit(p);
  }
  return msr;
}

// --- BIOS-style functions ------------------------------------------------------------------------

int Driver::CallInitPortBios(pc::Regs& r, PortRecord& p) {
  if (!p.lockBaud) p.baudCode = BaudFromBiosParameter(r.AL());
  if (!p.lockFormat) p.lcr = LcrFromBiosParameter(r.AL());
  const uint8_t msr = ResetPort(p, true, true);
  const uint8_t lsr = ReadLineStatus(p);
  r.SetAH(lsr);
  r.SetAL(msr);
  return kBiosStyle;
}

int Driver::CallInitPortExtended(pc::Regs& r, PortRecord& p) {
  if (r.BH() >= kParityBits.size() || r.BL() > 1 || r.CH() > 3) {
    r.ax = static_cast<uint16_t>((kInvalid << 8) | r.AL());
    return kInvalid;
  }
  const uint8_t lcr = static_cast<uint8_t>(r.CH() | (r.BL() ? 0x04 : 0) | kParityBits[r.BH()] |
                                           (r.AL() == 1 ? kLcrBreak : 0));
  if (!p.lockBaud) p.baudCode = NormalBaudCode(r.CL());
  if (!p.lockFormat) p.lcr = lcr;
  const uint8_t msr = ResetPort(p, true, true);
  const uint8_t lsr = ReadLineStatus(p);
  r.SetAH(lsr);
  r.SetAL(msr);
  return kBiosStyle;
}

int Driver::CallSendChar(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) {
    ForwardOrPoll(r, p);
    return kBiosStyle;
  }
  p.tickHalves = 0;
  while (!PutTransmit(p, r.AL())) {
    if (Expired(p.tickHalves, p.txTimeout)) {
      r.ax = kBiosTimeout;
      return kBiosStyle;
    }
    IdleOnce();
  }
  if (p.txIdle) StartTransmit(p);
  r.SetAH(ReportLineStatus(p));
  r.SetAL(ReportModemStatus(p));
  return kBiosStyle;
}

int Driver::CallReceiveChar(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) {
    ForwardOrPoll(r, p);
    return kBiosStyle;
  }
  p.tickHalves = 0;
  uint8_t byte;
  while (!GetReceived(p, &byte)) {
    if (Expired(p.tickHalves, p.rxTimeout)) {
      r.ax = kBiosTimeout;
      return kBiosStyle;
    }
    IdleOnce();
  }
  ResumeAfterRead(p);
  r.SetAL(byte);
  r.SetAH(ReportLineStatus(p));
  return kBiosStyle;
}

int Driver::CallGetStatus(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) {
    ForwardOrPoll(r, p);
    return kBiosStyle;
  }
  r.SetAH(ReportLineStatus(p));
  r.SetAL(ReportModemStatus(p));
  return kBiosStyle;
}

int Driver::CallModemControl(pc::Regs& r, PortRecord& p) {
  if (r.AL() > 1) {
    r.ax = static_cast<uint16_t>((kInvalid << 8) | r.AL());
    return kInvalid;
  }
  if (!p.interruptMode && !ownPolled_) {
    ForwardOrPoll(r, p);
    return kBiosStyle;
  }
  if (r.AL() == 1) {
    uint8_t mcr = r.BL() & (kMcrDtr | kMcrRts | kMcrOut1 | kMcrLoop);
    // OUT2 gates the port's interrupt; an active port keeps it so that it goes on working.
    if (p.interruptMode) mcr |= kMcrOut2;
    Out(p, kMcr, mcr);
  }
  r.SetBL(In(p, kMcr));
  if (p.interruptMode) {
    r.SetAH(ReportLineStatus(p));
    r.SetAL(ReportModemStatus(p));
  } else {
    r.SetAH(ReadLineStatus(p) & 0x7F);
    r.SetAL(ReadModemStatus(p));
  }
  return kBiosStyle;
}

void Driver::ForwardOrPoll(pc::Regs& r, PortRecord& p) {
  if (!ownPolled_) {
    if (!machine_.CallFar(savedInt14_, r)) r.ax = 0;
    return;
  }
  switch (r.AH()) {
    case kSendChar:
      PolledSend(r, p);
      break;
    case kReceiveChar:
      PolledReceive(r, p);
      break;
    default: {  // GetStatus
      const uint8_t lsr = ReadLineStatus(p);
      r.SetAH(lsr & 0x7F);
      r.SetAL(ReadModemStatus(p));
      break;
    }
  }
}

void Driver::PolledSend(pc::Regs& r, PortRecord& p) {
  const uint8_t byte = r.AL();
  p.tickHalves = 0;
  for (;;) {
    const uint8_t msr = ReadModemStatus(p);
    const uint8_t lsr = ReadLineStatus(p);
    if (MaySendData(p) && (lsr & kLsrThrEmpty)) {
      Out(p, kThr, byte);
      r.SetAH(lsr & 0x7F);
      r.SetAL(msr);
      return;
    }
    if (Expired(p.tickHalves, p.txTimeout)) {
      r.SetAH(static_cast<uint8_t>((lsr & 0x7F) | 0x80));
      r.SetAL(msr);
      return;
    }
    IdleOnce();
  }
}

void Driver::PolledReceive(pc::Regs& r, PortRecord& p) {
  uint8_t mcr = 0;
  if (p.driveRts) mcr |= kMcrRts;
  if (p.driveDtr) mcr |= kMcrDtr;
  if (p.driveOut1) mcr |= kMcrOut1;
  Out(p, kMcr, mcr);
  p.tickHalves = 0;
  for (;;) {
    const uint8_t lsr = ReadLineStatus(p);
    if (lsr & kLsrDataReady) {
      r.SetAL(In(p, kRbr));
      r.SetAH(lsr & 0x7F);
      break;
    }
    if (Expired(p.tickHalves, p.rxTimeout)) {
      r.ax = 0x8000;
      break;
    }
    IdleOnce();
  }
  Out(p, kMcr, 0);
}

// --- Activation
// -----------------------------------------------------------------------------------

int Driver::CallInterruptMode(pc::Regs& r, int index) {
  PortRecord& p = ports_[index];
  switch (r.AL()) {
    case 0:
      return Activate(index, false, 0, 0, 0, 0);
    case 6:
      return Activate(index, true, r.es, r.di, r.bx, r.cx);
    case 1:
      if (!p.interruptMode) return kDone;
      if (p.txHead != p.txTail) {
        r.SetAL(1);
        return kTransmitNotEmpty;
      }
      return Deactivate(index) ? kDone : kReleaseFailed;
    case 7:
      if (!p.interruptMode) return kDone;
      return Deactivate(index) ? kDone : kReleaseFailed;
    case 2:
      r.SetAL(p.interruptMode);
      return kDone;
    case 3:
    case 4:
      p.timerPaced = r.AL() == 3 ? 1 : 0;
      if (p.interruptMode) RunActivationSteps(p);
      return kDone;
    case 5:
      r.SetAL(p.timerPaced);
      return kDone;
    default:
      return kInvalid;
  }
}

int Driver::CallSelectPort(int index) {
  for (int i = 0; i < kPortCount; ++i) {
    if (ports_[i].interruptMode && !Deactivate(i)) return kReleaseFailed;
  }
  return Activate(index, false, 0, 0, 0, 0);
}

int Driver::CallSetLine(pc::Regs& r, PortRecord& p) {
  if (!p.lockBaud) p.baudCode = NormalBaudCode(r.BH());
  if (!p.lockFormat) p.lcr = r.BL();
  Reprogram(p);
  r.bx = p.rxSize;
  r.cx = p.txSize;
  return kDone;
}

int Driver::CallSetTimeouts(pc::Regs& r, PortRecord& p) {
  const uint8_t rx = r.BH(), tx = r.BL(), low = r.CH(), percent = r.CL();
  r.SetBH(p.rxTimeout);
  r.SetBL(p.txTimeout);
  r.SetCH(p.lowWater);
  r.SetCL(p.resumePercent);
  if (rx) p.rxTimeout = rx;
  if (tx) p.txTimeout = tx;
  if (low) p.lowWater = std::clamp<uint8_t>(low, 10, 250);
  if (percent) p.resumePercent = std::clamp<uint8_t>(percent, 50, 80);
  p.resumeLevel = static_cast<uint16_t>(uint32_t{p.rxSize} * p.resumePercent / 100);
  ResetPort(p, true, true);
  return kDone;
}

int Driver::CallSetErrorMode(pc::Regs& r, PortRecord& p) {
  switch (r.AL()) {
    case 0:
    case 2:
      p.errorCharMode = r.AL();
      return kDone;
    case 1:
      p.errorCharMode = 1;
      p.errorChar = r.BL();
      return kDone;
    case 100:
      p.breakCharOn = 0;
      return kDone;
    case 200:
      p.breakCharOn = 1;
      p.breakChar = r.BL();
      return kDone;
    default:
      r.SetAL(static_cast<uint8_t>(p.errorCharMode + (p.breakCharOn ? 100 : 0)));
      return kInvalid;
  }
}

}  // namespace serial
