// The functions that move data and report the line: blocks, peeking, paced sending, transmit
// control, break, error counters and modem signals.
#include <algorithm>

#include "platform/devices/timer.h"
#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

namespace {
constexpr uint8_t kMaxBreakTicks = 250;
}

int Driver::CallReadBlock(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) return kInvalid;
  const uint16_t wanted = r.cx;
  if (wanted == 0) {
    r.cx = 0;
    return kNothingDone;
  }
  int status = kDone;
  uint16_t count = 0;
  p.tickHalves = 0;
  while (count < wanted) {
    if (p.breakFlag) {
      p.breakFlag = 0;
      Out(p, kIer, In(p, kIer) | kIerReceive);
      status = kBreakReceived;
      break;
    }
    uint8_t byte;
    if (GetReceived(p, &byte)) {
      machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + count)), byte);
      ++count;
      p.tickHalves = 0;
      continue;
    }
    if (Expired(p.tickHalves, p.rxTimeout)) {
      status = kTimeout;
      break;
    }
    IdleOnce();
  }
  r.cx = count;
  ResumeAfterRead(p);
  return status;
}

int Driver::CallWriteBlock(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) return kInvalid;
  const uint16_t total = r.cx;
  if (total == 0) {
    r.cx = 0;
    return kNothingDone;
  }
  int status = kDone;
  uint16_t count = 0;
  p.tickHalves = 0;
  while (count < total) {
    const uint8_t byte =
        machine_.memory().Read8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + count)));
    if (PutTransmit(p, byte)) {
      ++count;
      p.tickHalves = 0;
      if (p.txIdle) StartTransmit(p);
      continue;
    }
    if (Expired(p.tickHalves, p.txTimeout)) {
      status = kTimeout;
      break;
    }
    IdleOnce();
  }
  r.cx = count;
  return status;
}

int Driver::CallPeekByte(pc::Regs& r, PortRecord& p) {
  if (!p.interruptMode) return kInvalid;
  InterruptsOff off(machine_);
  if (p.rxHead == p.rxTail) return kNothingDone;
  const uint16_t index = r.AL() == 0 ? p.rxTail : (p.rxHead == 0 ? p.rxSize - 1 : p.rxHead - 1);
  r.SetAL(RingByte(p, p.rxOffset, index));
  return kDone;
}

void Driver::WaitTickThird(PortRecord& p) {
  // tickThirds moves every third timer tick. Should the ticks not come (a caller waiting inside a
  // timer handler that has not acknowledged its interrupt), machine time ends the wait instead.
  const pc::Nanos deadline = machine_.Now() + 4 * pc::Timer::kTickNs;
  while (p.tickThirds < 1 && machine_.Now() < deadline) machine_.IdleUntil(deadline);
}

int Driver::CallSendPaced(pc::Regs& r, PortRecord& p) {
  const uint8_t count = r.AL();
  if (count == 0) return kNothingDone;
  const bool lowerDtr = r.BH() != 0;
  p.txEnabled = 0;
  if (lowerDtr) Out(p, kMcr, In(p, kMcr) & static_cast<uint8_t>(~kMcrDtr));
  p.tickThirds = 0;
  WaitTickThird(p);
  bool allWritten = true;
  for (uint8_t i = 0; i < count; ++i) {
    const uint8_t byte =
        machine_.memory().Read8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + i)));
    if (!WriteThr(p, byte)) allWritten = false;
    p.tickThirds = 0;
    WaitTickThird(p);
  }
  if (lowerDtr) Out(p, kMcr, In(p, kMcr) | kMcrDtr | kMcrOut2);
  if (!p.interruptMode) Out(p, kMcr, 0);
  p.txEnabled = 1;
  if (p.interruptMode) StartTransmit(p);
  // A byte whose transmit register stayed busy was not sent; the caller is told so.
  return allWritten ? kDone : kTimeout;
}

int Driver::CallTransmitControl(pc::Regs& r, PortRecord& p) {
  const uint8_t mode = r.BL();
  const uint8_t limit = r.AL();
  if (mode == 0) {
    p.txPaused = 1;
    return kDone;
  }
  if (mode == 1) {
    p.txPaused = 0;
    if (p.interruptMode) StartTransmit(p);
    if (limit == 0) return kDone;
  }
  p.tickHalves = 0;
  while (p.txHead != p.txTail) {
    if (Expired(p.tickHalves, limit)) return kTimeout;
    IdleOnce();
  }
  return kDone;
}

int Driver::CallSendBreak(pc::Regs& r, PortRecord& p) {
  const uint8_t ticks = std::min(r.BL(), kMaxBreakTicks);
  Out(p, kLcr, In(p, kLcr) | kLcrBreak);
  const uint32_t start = tickCounter_;
  const pc::Nanos deadline = machine_.Now() + (ticks + 2) * pc::Timer::kTickNs;
  while (tickCounter_ - start <= ticks && machine_.Now() < deadline) machine_.IdleUntil(deadline);
  Out(p, kLcr, In(p, kLcr) & static_cast<uint8_t>(~kLcrBreak));
  return kDone;
}

int Driver::CallErrorCounters(pc::Regs& r, PortRecord& p) {
  const std::array<uint8_t, 5> counts = {p.lostCount, p.overrunCount, p.parityCount, p.framingCount,
                                         p.breakCount};
  for (size_t i = 0; i < counts.size(); ++i) {
    machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + i)), counts[i]);
  }
  const bool clear = r.AL() == 0;
  r.SetAL(p.errorFlag);
  if (clear) {
    p.lostCount = p.overrunCount = p.parityCount = p.framingCount = p.breakCount = 0;
    p.errorFlag = 0;
  }
  return kDone;
}

int Driver::CallLineSignals(pc::Regs& r, int index) {
  PortRecord& p = ports_[index];
  switch (r.AL()) {
    case 0:
    case 3: {
      // An active port's levels are kept by the modem-status interrupt; reading MSR here would
      // take its change away from the interrupt routine.
      if (!p.interruptMode) ReadModemStatus(p);
      const std::array<uint8_t, 10> report = {static_cast<uint8_t>(index),
                                              p.dsr,
                                              p.cts,
                                              p.ri,
                                              p.dcd,
                                              p.modemChanged,
                                              p.dsrChanges,
                                              p.ctsChanges,
                                              p.riEdges,
                                              p.dcdChanges};
      for (size_t i = 0; i < report.size(); ++i) {
        machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + i)),
                                 report[i]);
      }
      if (r.AL() == 0) {
        p.modemChanged = 0;
        p.dsrChanges = p.ctsChanges = p.riEdges = p.dcdChanges = 0;
      }
      return kDone;
    }
    case 1:
      Out(p, kMcr, In(p, kMcr) | (r.di & (kMcrDtr | kMcrRts | kMcrOut1)));
      return kDone;
    case 2:
      Out(p, kMcr, In(p, kMcr) & static_cast<uint8_t>(r.di | ~(kMcrDtr | kMcrRts | kMcrOut1)));
      return kDone;
    default:
      return kInvalid;
  }
}

}  // namespace serial
