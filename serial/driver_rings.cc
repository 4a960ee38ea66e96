// The rings of the active port, the flow controls around them, and port activation.
#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

namespace {
constexpr uint32_t kThrPolls = 4095;
}

uint8_t Driver::RingByte(const PortRecord& p, uint16_t ringOffset, uint16_t index) const {
  return machine_.memory().Peek(p.bufferSegment, static_cast<uint16_t>(ringOffset + index));
}

void Driver::SetRingByte(PortRecord& p, uint16_t ringOffset, uint16_t index, uint8_t value) {
  machine_.memory().Poke(p.bufferSegment, static_cast<uint16_t>(ringOffset + index), value);
}

// Rings exist only while the port is active; without them nothing is stored anywhere.
bool Driver::PutReceived(PortRecord& p, uint8_t byte) {
  if (!p.interruptMode || p.rxSize == 0) return false;
  const uint16_t next = NextIndex(p.rxHead, p.rxSize);
  if (next == p.rxTail) return false;
  SetRingByte(p, p.rxOffset, p.rxHead, byte);
  p.rxHead = next;
  if (p.rxFree > 0) --p.rxFree;
  return true;
}

bool Driver::GetReceived(PortRecord& p, uint8_t* byte) {
  if (!p.interruptMode) return false;
  InterruptsOff off(machine_);
  if (p.rxTail == p.rxHead) return false;
  *byte = RingByte(p, p.rxOffset, p.rxTail);
  p.rxTail = NextIndex(p.rxTail, p.rxSize);
  if (p.rxFree < RingCapacity(p.rxSize)) ++p.rxFree;
  return true;
}

bool Driver::PutTransmit(PortRecord& p, uint8_t byte) {
  if (!p.interruptMode || p.txSize == 0) return false;
  InterruptsOff off(machine_);
  const uint16_t next = NextIndex(p.txHead, p.txSize);
  if (next == p.txTail) return false;
  SetRingByte(p, p.txOffset, p.txHead, byte);
  p.txHead = next;
  if (p.txFree > 0) --p.txFree;
  p.txUsed = 1;
  return true;
}

bool Driver::GetTransmit(PortRecord& p, uint8_t* byte) {
  if (!p.interruptMode || p.txTail == p.txHead) return false;
  *byte = RingByte(p, p.txOffset, p.txTail);
  p.txTail = NextIndex(p.txTail, p.txSize);
  if (p.txFree < RingCapacity(p.txSize)) ++p.txFree;
  return true;
}

void Driver::FlushReceive(PortRecord& p) {
  {
    InterruptsOff off(machine_);
    p.rxHead = p.rxTail = 0;
    p.rxFree = RingCapacity(p.rxSize);
    p.lostCount = 0;
  }
  if (p.present && p.interruptMode) {
    RaiseDrivenOutputs(p);
    if (SendFlowChar(p, p.xonChar)) p.xonResend = kXonResendCount;
  }
}

void Driver::FlushTransmit(PortRecord& p) {
  InterruptsOff off(machine_);
  p.txHead = p.txTail = 0;
  p.txFree = RingCapacity(p.txSize);
}

void Driver::ClearErrors(PortRecord& p) {
  p.lostCount = p.overrunCount = p.parityCount = p.framingCount = p.breakCount = 0;
  p.breakFlag = 0;
  p.errorFlag = 0;
}

void Driver::CountLost(PortRecord& p) {
  Saturate(p.lostCount);
  p.errorFlag = 1;
}

bool Driver::HandshakeAllows(const PortRecord& p) const {
  return (!p.needCts || p.cts) && (!p.needDsr || p.dsr) && (!p.needRi || p.ri) &&
         (!p.needDcd || p.dcd);
}

bool Driver::MaySendData(const PortRecord& p) const {
  if (!HandshakeAllows(p)) return false;
  if (p.obeyXonXoff && p.lastFlowChar != p.xonChar) return false;
  return p.txEnabled && !p.txPaused;
}

bool Driver::WriteThr(PortRecord& p, uint8_t byte) {
  for (uint32_t i = 0; i < kThrPolls; ++i) {
    if (PollLineStatus(p) & kLsrThrEmpty) {
      Out(p, kThr, byte);
      return true;
    }
  }
  return false;
}

bool Driver::SendFlowChar(PortRecord& p, uint8_t byte) {
  if (!p.sendXonXoff || !HandshakeAllows(p)) return false;
  return WriteThr(p, byte);
}

void Driver::SendXoff(PortRecord& p) {
  if (SendFlowChar(p, p.xoffChar)) p.xonResend = 0;
  uint8_t lower = 0;
  if (p.driveRts) lower |= kMcrRts;
  if (p.driveDtr) lower |= kMcrDtr;
  if (p.driveOut1) lower |= kMcrOut1;
  if (lower) Out(p, kMcr, In(p, kMcr) & static_cast<uint8_t>(~lower));
}

void Driver::RaiseDrivenOutputs(PortRecord& p) {
  uint8_t raise = 0;
  if (p.driveRts) raise |= kMcrRts;
  if (p.driveDtr) raise |= kMcrDtr | kMcrOut2;
  if (p.driveOut1) raise |= kMcrOut1;
  if (raise) Out(p, kMcr, In(p, kMcr) | raise);
}

void Driver::ResumeAfterRead(PortRecord& p) {
  if (!p.interruptMode || p.rxFree < p.resumeLevel) return;
  // One XON on each of the next ten reads that find the ring drained, in case the first is lost.
  if (p.xonResend < kXonResendCount && SendFlowChar(p, p.xonChar)) ++p.xonResend;
  RaiseDrivenOutputs(p);
}

void Driver::KickTransmit(PortRecord& p) {
  if (!p.interruptMode || p.timerPaced || p.txIdle || p.txPaused) return;
  if (!MaySendData(p)) return;
  if (!(p.fifoPresent && p.fifoUse) && p.txHead != p.txTail) {
    if (PollLineStatus(p) & kLsrThrEmpty) {
      uint8_t byte;
      if (GetTransmit(p, &byte)) Out(p, kThr, byte);
    }
  }
  Out(p, kIer, In(p, kIer) | kIerTransmit);
}

void Driver::StartTransmit(PortRecord& p) {
  p.txIdle = 0;
  KickTransmit(p);
}

bool Driver::StoreReceived(PortRecord& p, uint8_t byte) {
  const bool stored = PutReceived(p, byte);
  if (stored && p.rxFree > p.lowWater) return true;
  SendXoff(p);
  if (!stored) CountLost(p);
  return stored;
}

bool Driver::Receive(PortRecord& p, uint8_t byte) {
  if (p.obeyXonXoff) {
    if (byte == p.xonChar) {
      p.lastFlowChar = byte;
      if (p.xoffDepth > 0) --p.xoffDepth;
      StartTransmit(p);
      return false;
    }
    if (byte == p.xoffChar) {
      p.lastFlowChar = byte;
      Saturate(p.xoffDepth);
      return false;
    }
  }
  return StoreReceived(p, byte);
}

// --- Activation ------------------------------------------------------------------------------

void Driver::RunActivationSteps(PortRecord& p) {
  p.txPaused = 0;
  p.lastFlowChar = p.xonChar;
  p.xonResend = kXonResendCount;
  p.xoffDepth = 0;
  p.interruptMode = 1;
  ProgramLine(p);
  ClearErrors(p);
  ReadModemStatus(p);
  EnableUartInterrupts(p);
  UnmaskIrq(p);
  StartTransmit(p);
}

uint8_t Driver::Activate(int index, bool callerBuffers, uint16_t segment, uint16_t offset,
                         uint16_t rxSize, uint16_t txSize) {
  PortRecord& p = ports_[index];
  if (p.interruptMode) return kAlreadyActive;
  if (callerBuffers) {
    if (rxSize < kMinCallerRingSize || txSize < kMinCallerRingSize) return kNoBuffer;
    if (uint32_t{offset} + rxSize + txSize > 0x10000) return kNoBuffer;
    p.callerBuffer = 1;
    p.bufferSegment = segment;
    p.rxOffset = offset;
    p.rxSize = rxSize;
    p.txOffset = static_cast<uint16_t>(offset + rxSize);
    p.txSize = txSize;
  } else {
    int slot = -1;
    for (int i = 0; i < kPoolUsableSlots; ++i) {
      if (pool_[i].owner < 0) {
        slot = i;
        break;
      }
    }
    if (slot < 0) return kNoBuffer;
    pool_[slot].owner = index;
    p.callerBuffer = 0;
    p.bufferSegment = kDriverSegment;
    p.rxOffset = pool_[slot].offset;
    p.rxSize = kDefaultRxSize;
    p.txOffset = static_cast<uint16_t>(p.rxOffset + kDefaultRxSize);
    p.txSize = kDefaultTxSize;
  }
  p.rxHead = p.rxTail = p.txHead = p.txTail = 0;
  p.rxFree = RingCapacity(p.rxSize);
  p.txFree = RingCapacity(p.txSize);
  p.resumeLevel = static_cast<uint16_t>(uint32_t{p.rxSize} * p.resumePercent / 100);
  p.txUsed = 0;
  RunActivationSteps(p);
  return kDone;
}

bool Driver::ReleaseBuffers(int index) {
  PortRecord& p = ports_[index];
  bool released = false;
  if (p.callerBuffer) {
    released = true;
  } else {
    for (PoolSlot& slot : pool_) {
      if (slot.owner == index) {
        slot.owner = -1;
        released = true;
      }
    }
  }
  p.callerBuffer = 0;
  p.bufferSegment = 0;
  p.rxOffset = p.txOffset = 0;
  p.rxSize = kDefaultRxSize;
  p.txSize = kDefaultTxSize;
  p.rxHead = p.rxTail = p.txHead = p.txTail = 0;
  p.rxFree = RingCapacity(p.rxSize);
  p.txFree = RingCapacity(p.txSize);
  p.resumeLevel = static_cast<uint16_t>(uint32_t{p.rxSize} * p.resumePercent / 100);
  return released;
}

bool Driver::Deactivate(int index) {
  PortRecord& p = ports_[index];
  InterruptsOff off(machine_);
  DisableUartInterrupts(p);
  MaskIrq(index);
  p.interruptMode = 0;
  return ReleaseBuffers(index);
}

}  // namespace serial
