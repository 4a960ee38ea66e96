// The functions that set how a port is driven: handshakes, XON/XOFF, the callback, the error hook
// and the machine class.
#include "platform/machine.h"
#include "serial/driver.h"

namespace serial {

namespace {

enum class Pair { kCtsRts, kDsrDtr, kRi, kDcd, kOut1, kBoth };

Pair PairOf(uint8_t selector, bool setting) {
  switch (selector) {
    case 0:
    case 6:
      return Pair::kOut1;
    case 2:
      return Pair::kDsrDtr;
    case 3:
      return setting ? Pair::kBoth : Pair::kCtsRts;
    case 4:
      return Pair::kRi;
    case 5:
      return Pair::kDcd;
    default:  // 1 and above 6
      return Pair::kCtsRts;
  }
}

}  // namespace

int Driver::CallGetHandshake(pc::Regs& r, PortRecord& p) {
  uint8_t letter = 0, level = 0;
  switch (PairOf(r.AL(), false)) {
    case Pair::kCtsRts:
    case Pair::kBoth:
      letter = LetterFromHandshake(p.needCts, p.driveRts);
      level = p.cts;
      break;
    case Pair::kDsrDtr:
      letter = LetterFromHandshake(p.needDsr, p.driveDtr);
      level = p.dsr;
      break;
    case Pair::kRi:
      letter = LetterFromHandshake(p.needRi, false);
      level = p.ri;
      break;
    case Pair::kDcd:
      letter = LetterFromHandshake(p.needDcd, false);
      level = p.dcd;
      break;
    case Pair::kOut1:
      letter = LetterFromHandshake(false, p.driveOut1);
      break;
  }
  r.SetAL(letter);
  r.di = level;
  return kDone;
}

int Driver::CallSetHandshake(pc::Regs& r, PortRecord& p) {
  const Handshake h = HandshakeFromLetter(r.BH());
  const Pair pair = PairOf(r.AL(), true);
  uint8_t raise = 0;
  if (pair == Pair::kCtsRts || pair == Pair::kBoth) {
    p.needCts = h.observe;
    p.driveRts = h.drive;
    raise |= kMcrRts;
  }
  if (pair == Pair::kDsrDtr || pair == Pair::kBoth) {
    p.needDsr = h.observe;
    p.driveDtr = h.drive;
    raise |= kMcrDtr | kMcrOut2;
  }
  // RI and DCD are inputs only, OUT1 an output only.
  if (pair == Pair::kRi) p.needRi = h.observe && !h.drive;
  if (pair == Pair::kDcd) p.needDcd = h.observe && !h.drive;
  if (pair == Pair::kOut1) {
    p.driveOut1 = h.drive && !h.observe;
    if (p.driveOut1) raise |= kMcrOut1;
  }
  if (p.interruptMode) {
    if (raise) Out(p, kMcr, In(p, kMcr) | raise);
    StartTransmit(p);
  }
  return kDone;
}

int Driver::CallGetXonXoff(pc::Regs& r, PortRecord& p) {
  const std::array<uint8_t, 5> report = {p.xonChar, p.xoffChar, p.xoffDepth, p.lastFlowChar,
                                         LetterFromHandshake(p.obeyXonXoff, p.sendXonXoff)};
  for (size_t i = 0; i < report.size(); ++i) {
    machine_.memory().Write8(pc::Memory::Linear(r.es, static_cast<uint16_t>(r.di + i)), report[i]);
  }
  r.SetAL(p.obeyXonXoff || p.sendXonXoff ? 1 : 0);
  return kDone;
}

int Driver::CallSetXonXoff(pc::Regs& r, PortRecord& p) {
  const Handshake h = HandshakeFromLetter(r.AL());
  p.xonChar = r.BH();
  p.xoffChar = r.BL();
  p.obeyXonXoff = h.observe;
  p.sendXonXoff = h.drive;
  p.lastFlowChar = p.xonChar;
  p.xoffDepth = 0;
  p.xonResend = kXonResendCount;
  if (p.interruptMode) StartTransmit(p);
  return kDone;
}

int Driver::CallSetCallback(pc::Regs& r, PortRecord& p) {
  const pc::FarPtr routine{r.es, r.di};
  if (p.callbackSet) {
    r.SetAL(1);
    r.di = p.callback.off;
    r.es = p.callback.seg;
  } else {
    r.SetAL(0);
  }
  if (!routine.IsNull()) {
    p.callback = routine;
    p.callbackSet = 1;
  }
  return kDone;
}

int Driver::CallSetErrorHook(pc::Regs& r) {
  const pc::FarPtr routine{r.es, r.di};
  if (errorHookSet_) {
    r.SetAL(1);
    r.di = errorHook_.off;
    r.es = errorHook_.seg;
  } else {
    r.SetAL(0);
  }
  if (!routine.IsNull()) {
    errorHook_ = routine;
    errorHookSet_ = true;
  }
  return kDone;
}

int Driver::CallMachineClass(pc::Regs& r) {
  if (r.AL() == 1) {
    if (r.BL() < 1 || r.BL() > 3) return kInvalid;
    kind_.machineClass = r.BL();
  } else if (r.AL() != 0) {
    return kInvalid;
  }
  uint8_t answer = kind_.machineClass;
  if (kind_.ps2) answer = kind_.machineClass < 3 ? 4 : 5;
  r.SetAL(answer);
  return kDone;
}

}  // namespace serial
