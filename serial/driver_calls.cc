// The dispatcher of the numbered function set and the functions that set up a port: the BIOS-style
// calls 0-5, activation, line format, time-outs and error modes.
#include <algorithm>

#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

namespace {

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

int Driver::Dispatch(pc::Regs& regs) {
  // One function of the numbered set. Its handler gets the port DX names (the first port when the
  // function takes none) and that port's number.
  using Handler = int (*)(Driver & d, pc::Regs & r, PortRecord & p, int index);
  struct Entry {
    uint8_t number;
    const char* name;
    bool needsPort;   // DX must name a present port
    Handler handler;  // null: not a function of this driver
  };
  static constexpr std::array<Entry, kLastFunction + 1>
      kFunctions =
          {
              {
                  {kInitPortBios, "init port (BIOS)", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallInitPortBios(r, p);
                   }},
                  {kSendChar, "send character", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) { return d.CallSendChar(r, p); }},
                  {kReceiveChar, "receive character", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallReceiveChar(r, p);
                   }},
                  {kGetStatus, "get status", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallGetStatus(r, p);
                   }},
                  {kInitPortExtended, "init port (extended)", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallInitPortExtended(r, p);
                   }},
                  {kModemControl, "modem control", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallModemControl(r, p);
                   }},
                  {kIdentify, "identify", false,
                   [](Driver&, pc::Regs& r, PortRecord&, int) {
                     r.SetAL('2');
                     r.di = ('3' << 8) | '2';
                     return int{kDone};
                   }},
                  {kInterruptMode, "interrupt mode", true,
                   [](Driver& d, pc::Regs& r, PortRecord&, int index) {
                     return d.CallInterruptMode(r, index);
                   }},
                  {kSelectPort, "select port", true,
                   [](Driver& d, pc::Regs&, PortRecord&, int index) {
                     return d.CallSelectPort(index);
                   }},
                  {kPortHardware, "port hardware", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) { return d.CallPortHardware(r); }},
                  {kPortEnable, "port enable", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) { return d.CallPortEnable(r); }},
                  {kSetLine, "set line", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) { return d.CallSetLine(r, p); }},
                  {kGetLine, "get line", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int index) {
                     const uint32_t at = pc::Memory::Linear(r.es, r.di);
                     d.machine_.memory().Write8(at, static_cast<uint8_t>(index));
                     d.machine_.memory().Write8(
                         pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + 1)), p.baudCode);
                     d.machine_.memory().Write8(
                         pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + 2)), p.lcr);
                     return int{kDone};
                   }},
                  {kPoolInfo, "pool info", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) {
                     int inUse = 0;
                     for (int i = 0; i < kPoolUsableSlots; ++i) inUse += d.pool_[i].owner >= 0;
                     r.SetDL(kPoolUsableSlots);
                     r.SetDH(static_cast<uint8_t>(inUse));
                     r.cx = kDefaultTxSize;
                     r.bx = kDefaultRxSize;
                     return int{kDone};
                   }},
                  {kFlushBuffers, "flush buffers", true,
                   [](Driver& d, pc::Regs&, PortRecord& p, int) {
                     d.FlushReceive(p);
                     d.FlushTransmit(p);
                     d.ClearErrors(p);
                     return int{kDone};
                   }},
                  {kResetReceive, "reset receive", true,
                   [](Driver& d, pc::Regs&, PortRecord& p, int) {
                     d.ResetPort(p, true, false);
                     return int{kDone};
                   }},
                  {kResetTransmit, "reset transmit", true,
                   [](Driver& d, pc::Regs&, PortRecord& p, int) {
                     d.ResetPort(p, false, true);
                     return int{kDone};
                   }},
                  {kSetTimeouts, "set time-outs", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallSetTimeouts(r, p);
                   }},
                  {kGetErrorModes, "get error modes", true,
                   [](Driver&, pc::Regs& r, PortRecord& p, int) {
                     r.SetAL(static_cast<uint8_t>(p.errorCharMode + (p.breakCharOn ? 100 : 0)));
                     r.SetBL(p.errorChar);
                     r.SetBH(p.breakChar);
                     return int{kDone};
                   }},
                  {kSetErrorMode, "set error mode", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallSetErrorMode(r, p);
                   }},
                  {kReadBlock, "read block", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p,
                      int) { return d.CallReadBlock(r, p); }},
                  {kWriteBlock, "write block", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallWriteBlock(r, p);
                   }},
                  {kReadByteNoWait, "read byte, no wait", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     if (!p.interruptMode) return int{kInvalid};
                     uint8_t byte;
                     if (!d.GetReceived(p, &byte)) return int{kNothingDone};
                     r.SetAL(byte);
                     d.ResumeAfterRead(p);
                     return int{kDone};
                   }},
                  {kWriteByteNoWait, "write byte, no wait", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     if (!p.interruptMode) return int{kInvalid};
                     if (!d.PutTransmit(p, r.AL())) return int{kNothingDone};
                     if (p.txIdle) d.StartTransmit(p);
                     return int{kDone};
                   }},
                  {kPeekByte, "peek byte", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) { return d.CallPeekByte(r, p); }},
                  {kInjectReceived, "inject received byte", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     if (!p.interruptMode) return int{kInvalid};
                     const bool stored = d.Receive(p, r.AL());
                     d.KickTransmit(p);
                     return int{stored ? kDone : kNothingDone};
                   }},
                  {kSendPaced, "send paced", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p,
                      int) { return d.CallSendPaced(r, p); }},
                  {kTransmitControl, "transmit control", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallTransmitControl(r, p);
                   }},
                  {kReceiveCount, "receive count", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     if (!p.interruptMode) return int{kInvalid};
                     const uint16_t waiting = d.ReceiveWaiting(p);
                     r.SetAL(waiting == 0 ? 1 : 0);
                     r.cx = waiting;
                     return int{kDone};
                   }},
                  {kTransmitRoom, "transmit room", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     if (!p.interruptMode) return int{kInvalid};
                     const uint16_t room =
                         static_cast<uint16_t>(RingCapacity(p.txSize) - d.TransmitWaiting(p));
                     r.SetAL(room == 0 ? 1 : 0);
                     r.cx = room;
                     return int{kDone};
                   }},
                  {kSendBreak, "send break", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p,
                      int) { return d.CallSendBreak(r, p); }},
                  {kErrorCounters, "error counters", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallErrorCounters(r, p);
                   }},
                  {kLineSignals, "line signals", true,
                   [](Driver& d, pc::Regs& r, PortRecord&, int index) {
                     return d.CallLineSignals(r, index);
                   }},
                  {kGetHandshake, "get handshake", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallGetHandshake(r, p);
                   }},
                  {kSetHandshake, "set handshake", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallSetHandshake(r, p);
                   }},
                  {kGetXonXoff, "get XON/XOFF", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallGetXonXoff(r, p);
                   }},
                  {kSetXonXoff, "set XON/XOFF", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallSetXonXoff(r, p);
                   }},
                  {kIsrIdle, "interrupt handler idle", true,
                   [](Driver&, pc::Regs& r, PortRecord& p, int) {
                     r.SetAL(p.inService ? 0 : 1);
                     return int{kDone};
                   }},
                  {kSetCallback, "set callback", true,
                   [](Driver& d, pc::Regs& r, PortRecord& p, int) {
                     return d.CallSetCallback(r, p);
                   }},
                  {kClearCallback, "clear callback", true,
                   [](Driver&, pc::Regs&, PortRecord& p, int) {
                     p.callbackSet = 0;
                     p.callback = {};
                     return int{kDone};
                   }},
                  {kSetErrorHook, "set error hook", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) { return d.CallSetErrorHook(r); }},
                  {kClearErrorHook, "clear error hook", false,
                   [](Driver& d, pc::Regs&, PortRecord&, int) {
                     d.errorHookSet_ = false;
                     d.errorHook_ = {};
                     return int{kDone};
                   }},
                  {42, "unused", false, nullptr},
                  {kDriverName, "driver name", false,
                   [](Driver&, pc::Regs&, PortRecord&, int) { return int{kNotAvailable}; }},
                  {44, "unused", false, nullptr},
                  {kPolledPortHandling, "polled port handling", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) {
                     if (r.AL() == 1) {
                       if (r.BL() > 1) return int{kInvalid};
                       d.ownPolled_ = r.BL() == 1;
                     } else if (r.AL() != 0) {
                       return int{kInvalid};
                     }
                     r.SetAL(d.ownPolled_ ? 1 : 0);
                     return int{kDone};
                   }},
                  {kMachineClassCall, "machine class call", false,
                   [](Driver& d, pc::Regs& r, PortRecord&, int) { return d.CallMachineClass(r); }},
              }};
  static_assert(kFunctions.size() == kLastFunction + 1);
  static_assert(
      [] {
        for (size_t i = 0; i < kFunctions.size(); ++i) {
          if (kFunctions[i].number != i) return false;
        }
        return true;
      }(),
      "the table is indexed by function number");

  const uint8_t function = regs.AH();
  if (function > kLastFunction || kFunctions[function].handler == nullptr) return kInvalid;
  const Entry& entry = kFunctions[function];
  if (entry.needsPort && (regs.dx >= kPortCount || !ports_[regs.dx].present)) {
    if (function <= kModemControl) {
      regs.ax = 0;
      return kBiosStyle;
    }
    return kPortAbsent;
  }
  const int index = regs.dx < kPortCount ? regs.dx : 0;
  return entry.handler(*this, regs, ports_[index], index);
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
