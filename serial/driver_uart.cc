// Register-level work on one UART: programming the line, the existence and FIFO test, IRQ
// detection, the status registers, and the interrupt masks at the 8259s.
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

uint8_t Driver::In(const PortRecord& p, uint16_t reg) {
  return machine_.In(static_cast<uint16_t>(p.base + reg));
}

void Driver::Out(const PortRecord& p, uint16_t reg, uint8_t value) {
  machine_.Out(static_cast<uint16_t>(p.base + reg), value);
}

// A counted delay loop: its turns touch no port, so they go at the processor's speed.
void Driver::Spin(uint32_t iterations) {
  machine_.Charge(static_cast<pc::Nanos>(iterations) * pc::Machine::kLoopIterationNs);
}

void Driver::DetermineMachineClass() {
  const uint8_t model = pc::bios::ModelByte(machine_);
  int subModel = -1;
  if (model == 0xFC) {
    const pc::FarPtr table = pc::bios::SystemConfiguration(machine_);
    // The INT 15h C0h table: length word, model byte, sub-model byte, BIOS revision, features.
    if (!table.IsNull()) subModel = machine_.memory().Read8(table.Linear() + 3);
  }
  kind_ = ClassifyMachine(model, subModel);
}

void Driver::ProgramLine(PortRecord& p) {
  if (p.fifoUse) {
    Out(p, kFcr, 0x01);
    Out(p, kFcr, static_cast<uint8_t>(0x07 | (p.fifoTrigger & 0xC0)));
  }
  const uint16_t divisor = DivisorFor(p.baudCode);
  Out(p, kLcr, static_cast<uint8_t>((p.lcr & 0x7F) | kLcrDlab));
  Out(p, kDll, divisor & 0xFF);
  Out(p, kDlm, divisor >> 8);
  Out(p, kLcr, p.lcr & 0x7F);
  if (p.interruptMode) {
    uint8_t mcr = In(p, kMcr) | kMcrDtr | kMcrRts | kMcrOut2;
    if (p.driveOut1) mcr |= kMcrOut1;
    Out(p, kMcr, mcr);
  }
  p.txIdle = 1;
  Out(p, kIer, 0);
  p.lineIntCount = 0;
  p.modemChanged = 0;
  p.ctsChanges = p.dsrChanges = p.riEdges = p.dcdChanges = 0;
}

void Driver::Reprogram(PortRecord& p) {
  ProgramLine(p);
  if (p.interruptMode) {
    // ProgramLine leaves IER at 0; an active port must keep receiving.
    EnableUartInterrupts(p);
    StartTransmit(p);
  }
}

void Driver::SaveUart(PortRecord& p) {
  const uint8_t lcr = In(p, kLcr);
  Out(p, kLcr, lcr | kLcrDlab);
  const uint8_t low = In(p, kDll);
  const uint8_t high = In(p, kDlm);
  Out(p, kLcr, lcr & 0x7F);
  p.savedLcr = lcr & 0x7F;
  p.savedDivisor = static_cast<uint16_t>(low | (high << 8));
}

void Driver::RestoreUart(PortRecord& p) {
  Out(p, kLcr, p.savedLcr | kLcrDlab);
  Out(p, kDll, p.savedDivisor & 0xFF);
  Out(p, kDlm, p.savedDivisor >> 8);
  Out(p, kLcr, p.savedLcr & 0x7F);
  Out(p, kFcr, 0);
}

void Driver::TestUart(PortRecord& p) {
  p.present = 0;
  p.fifoPresent = 0;
  const uint8_t oldMcr = In(p, kMcr);
  const uint8_t oldLcr = In(p, kLcr);
  Out(p, kLcr, oldLcr | kLcrDlab);
  const uint8_t oldLow = In(p, kDll);
  const uint8_t oldHigh = In(p, kDlm);

  // 8 bits, no parity, one stop bit at 19200 bd, looped back on itself.
  Out(p, kLcr, 0x03 | kLcrDlab);
  Out(p, kDll, DivisorFor(8) & 0xFF);
  Out(p, kDlm, DivisorFor(8) >> 8);
  Out(p, kLcr, 0x03);
  Out(p, kMcr, kMcrLoop);
  Spin(65535);
  for (int i = 0; i < 20 && (In(p, kLsr) & kLsrDataReady); ++i) In(p, kRbr);

  uint8_t echoed;
  {
    InterruptsOff off(machine_);
    Out(p, kThr, 0x19);
    for (uint32_t i = 0; i < 65535 && !(In(p, kLsr) & kLsrDataReady); ++i) {
    }
    echoed = In(p, kRbr);
  }
  bool present = echoed == 0x19;
  if (present) {
    // In loop-back the four outputs appear on the four modem inputs.
    Out(p, kMcr, 0x1F);
    present = (In(p, kMsr) & 0xF0) == 0xF0;
  }
  if (present) {
    Out(p, kMcr, kMcrLoop);
    present = (In(p, kMsr) & 0xF0) == 0;
  }
  if (present) {
    p.present = 1;
    // A 16550A reports C0h in the IIR's top bits once its FIFOs are on; the 16550 whose FIFOs do
    // not work reports only 80h, and it is still counted as having FIFOs.
    Out(p, kFcr, 0x01);
    if (In(p, kIir) & 0xC0) p.fifoPresent = 1;
    Out(p, kFcr, 0);
  }

  Out(p, kLcr, oldLcr | kLcrDlab);
  Out(p, kDll, oldLow);
  Out(p, kDlm, oldHigh);
  Out(p, kLcr, oldLcr & 0x7F);
  Out(p, kMcr, oldMcr);
}

uint8_t Driver::ReadModemStatus(PortRecord& p) {
  const uint8_t msr = In(p, kMsr);
  if (msr & kMsrDeltas) p.modemChanged = 1;
  if ((msr & kMsrDeltaCts) && !p.cts) Saturate(p.ctsChanges);
  if ((msr & kMsrDeltaDsr) && !p.dsr) Saturate(p.dsrChanges);
  if ((msr & kMsrTrailingRi) && !p.ri) Saturate(p.riEdges);
  if ((msr & kMsrDeltaDcd) && !p.dcd) Saturate(p.dcdChanges);
  p.cts = (msr >> 4) & 1;
  p.dsr = (msr >> 5) & 1;
  p.ri = (msr >> 6) & 1;
  p.dcd = (msr >> 7) & 1;
  return msr;
}

uint8_t Driver::ReadLineStatus(PortRecord& p) {
  const uint8_t lsr = In(p, kLsr);
  if (lsr != 0xFF) CountLineErrors(p, lsr);
  return lsr;
}

uint8_t Driver::PollLineStatus(PortRecord& p) {
  const uint8_t lsr = In(p, kLsr);
  // Reading LSR clears its error bits and the line-status interrupt with them, so an error seen
  // by a poll must be handled here or it would be lost. An absent UART reads FFh: no errors.
  if ((lsr & kLsrErrors) && lsr != 0xFF && p.interruptMode) AbsorbLineStatus(p, lsr);
  return lsr;
}

void Driver::EnableUartInterrupts(PortRecord& p) {
  Out(p, kIer, kIerDriver);
}

void Driver::DisableUartInterrupts(PortRecord& p) {
  Out(p, kIer, 0);
  Out(p, kMcr, 0);
}

void Driver::UnmaskIrq(const PortRecord& p) {
  if (p.irq < 8) {
    machine_.Out(kPicMasterMask, machine_.In(kPicMasterMask) & ~(1 << p.irq));
  } else if (p.irq < 16) {
    machine_.Out(kPicSlaveMask, machine_.In(kPicSlaveMask) & ~(1 << (p.irq - 8)));
    // The slave reaches the processor through the master's IRQ 2.
    machine_.Out(kPicMasterMask, machine_.In(kPicMasterMask) & ~(1 << 2));
  }
}

void Driver::MaskIrq(int index) {
  const PortRecord& p = ports_[index];
  for (int i = 0; i < kPortCount; ++i) {
    const PortRecord& other = ports_[i];
    if (i != index && other.present && other.interruptMode && other.irq == p.irq) return;
  }
  if (p.irq < 8) {
    machine_.Out(kPicMasterMask, machine_.In(kPicMasterMask) | (1 << p.irq));
  } else if (p.irq < 16) {
    machine_.Out(kPicSlaveMask, machine_.In(kPicSlaveMask) | (1 << (p.irq - 8)));
  }
}

uint8_t Driver::DetectIrq(int index) {
  PortRecord& tested = ports_[index];
  const bool at = kind_.machineClass == 3;
  const bool xt = kind_.machineClass == 2;
  std::array<uint8_t, 9> candidates{};
  size_t count = 0;
  for (uint8_t irq : {3, 4, 7}) candidates[count++] = irq;
  if (!at) candidates[count++] = 2;
  if (!xt) candidates[count++] = 5;
  if (at) {
    for (uint8_t irq : {10, 11, 12, 15}) candidates[count++] = irq;
  }

  struct Taken {
    uint8_t irq;
    pc::FarPtr previous;
    pc::FarPtr handler;
  };
  std::array<Taken, 9> taken{};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t irq = candidates[i];
    const uint8_t vector = VectorOfIrq(irq);
    taken[i].irq = irq;
    taken[i].previous = machine_.GetVector(vector);
    taken[i].handler = machine_.InstallRoutine([this, irq, &tested](pc::Regs&) {
      detectedIrq_ = irq;
      Out(tested, kIer, 0);
      Out(tested, kMcr, 0);
      if (irq >= 8) machine_.Out(kPicSlaveCommand, kEoi);
      machine_.Out(kPicMasterCommand, kEoi);
    });
    machine_.SetVector(vector, taken[i].handler);
  }

  std::array<uint8_t, kPortCount> ier{}, mcr{};
  for (int i = 0; i < kPortCount; ++i) {
    if (ports_[i].base == 0) continue;
    ier[i] = In(ports_[i], kIer);
    mcr[i] = In(ports_[i], kMcr);
    Out(ports_[i], kIer, 0);
  }
  const uint8_t masterMask = machine_.In(kPicMasterMask);
  const uint8_t slaveMask = machine_.In(kPicSlaveMask);
  // The tested port runs at its own speed and format for the test; what its registers held is
  // put back afterwards.
  const uint8_t testedLcr = In(tested, kLcr);
  Out(tested, kLcr, testedLcr | kLcrDlab);
  const uint8_t testedLow = In(tested, kDll);
  const uint8_t testedHigh = In(tested, kDlm);
  Out(tested, kLcr, testedLcr & 0x7F);
  ProgramLine(tested);

  machine_.Out(kPicMasterMask, masterMask & static_cast<uint8_t>(~0xBC));  // IRQ 2, 3, 4, 5, 7
  if (at) machine_.Out(kPicSlaveMask, slaveMask & static_cast<uint8_t>(~0x9C));  // 10, 11, 12, 15

  {
    InterruptsOn on(machine_);
    Out(tested, kMcr, In(tested, kMcr) | kMcrOut2);
    detectedIrq_ = 0;
    // The transmit-register-empty interrupt fires at once when enabled with THR empty.
    Out(tested, kIer, In(tested, kIer) | kIerTransmit);
    Spin(255);
  }
  const uint8_t result = detectedIrq_;

  Out(tested, kIer, 0);
  for (size_t i = 0; i < count; ++i) {
    machine_.SetVector(VectorOfIrq(taken[i].irq), taken[i].previous);
    machine_.RemoveRoutine(taken[i].handler);
  }
  machine_.Out(kPicMasterMask, masterMask);
  machine_.Out(kPicSlaveMask, slaveMask);
  Out(tested, kLcr, testedLcr | kLcrDlab);
  Out(tested, kDll, testedLow);
  Out(tested, kDlm, testedHigh);
  Out(tested, kLcr, testedLcr & 0x7F);
  for (int i = 0; i < kPortCount; ++i) {
    if (ports_[i].base == 0) continue;
    Out(ports_[i], kIer, ier[i]);
    Out(ports_[i], kMcr, mcr[i]);
  }
  return result;
}

}  // namespace serial
