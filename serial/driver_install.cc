// Installation and removal of the driver: the port survey, the vectors it takes over and gives
// back, and the BIOS COM table.
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/machine.h"
#include "serial/driver.h"
#include "serial/interrupt_guard.h"

namespace serial {

Driver::Driver(pc::Machine& machine) : machine_(machine) {
  for (int i = 0; i < kPortCount; ++i) ports_[i] = DefaultPortRecord(i);
  isrMaster_ = machine_.InstallRoutine([this](pc::Regs&) { InterruptRoutine(false); });
  isrSlave_ = machine_.InstallRoutine([this](pc::Regs&) { InterruptRoutine(true); });
  tickRoutine_ = machine_.InstallRoutine([this](pc::Regs& regs) { TickService(regs); });
  int14Routine_ = machine_.InstallRoutine([this](pc::Regs& regs) { Call(regs); });
  directRoutine_ = machine_.InstallRoutine([this](pc::Regs& regs) {
    if (!installed_) {
      regs.carry = true;
      return;
    }
    // A far call does not save the flags as INT does; the caller keeps its interrupt flag.
    const bool flag = machine_.InterruptsEnabled();
    Call(regs);
    if (!flag) machine_.Cli();
  });
}

Driver::~Driver() {
  if (installed_) Uninstall();
  for (pc::FarPtr routine : {isrMaster_, isrSlave_, tickRoutine_, int14Routine_, directRoutine_}) {
    machine_.RemoveRoutine(routine);
  }
}

uint8_t Driver::VectorOfIrq(uint8_t irq) {
  return static_cast<uint8_t>(irq < 8 ? irq + 0x08 : irq + 0x68);
}

void Driver::HookIrq(uint8_t irq) {
  if (irq < 2 || irq > 15) return;
  machine_.SetVector(VectorOfIrq(irq), irq < 8 ? isrMaster_ : isrSlave_);
}

void Driver::UnhookIrqIfUnused(uint8_t irq, int exceptIndex) {
  if (irq < 2 || irq > 15) return;
  for (int i = 0; i < kPortCount; ++i) {
    if (i != exceptIndex && ports_[i].present && ports_[i].irq == irq) return;
  }
  const uint8_t vector = VectorOfIrq(irq);
  const pc::FarPtr current = machine_.GetVector(vector);
  // Only a vector that is still ours is given back; one taken over since belongs to its taker.
  if (current == isrMaster_ || current == isrSlave_) {
    machine_.SetVector(vector, savedIrqVectors_[irq]);
  }
}

bool Driver::IrqVectorFree(uint8_t irq) const {
  if (irq < 2 || irq > 15) return false;
  const pc::FarPtr current = machine_.GetVector(VectorOfIrq(irq));
  return current == savedIrqVectors_[irq] || current == isrMaster_ || current == isrSlave_;
}

bool Driver::Install() {
  if (installed_) return false;
  DetermineMachineClass();
  if (kind_.ps2) {
    ports_[2].base = 0x3220;
    ports_[2].irq = 3;
    ports_[3].base = 0x3228;
    ports_[3].irq = 3;
  }
  for (PortRecord& p : ports_) {
    SaveUart(p);
    ProgramLine(p);
    TestUart(p);
    RestoreUart(p);
  }
  for (uint8_t irq = 2; irq < 16; ++irq)
    savedIrqVectors_[irq] = machine_.GetVector(VectorOfIrq(irq));
  for (const PortRecord& p : ports_) {
    if (p.present) HookIrq(p.irq);
  }
  savedTick_ = machine_.GetVector(pc::ivt::kUserTick);
  machine_.SetVector(pc::ivt::kUserTick, tickRoutine_);
  for (int i = 0; i < kPortCount; ++i) {
    const uint16_t offset = static_cast<uint16_t>(pc::bda::kComBase + 2 * i);
    savedBiosCom_[i] = machine_.memory().PeekW(pc::bda::kSegment, offset);
    if (ports_[i].present) machine_.memory().PokeW(pc::bda::kSegment, offset, ports_[i].base);
  }
  savedInt14_ = machine_.GetVector(pc::ivt::kSerial);
  machine_.SetVector(pc::ivt::kSerial, int14Routine_);
  for (int i = 0; i < kPortCount; ++i) {
    PortRecord& p = ports_[i];
    if (!p.present) continue;
    SaveUart(p);
    ProgramLine(p);
    DisableUartInterrupts(p);
    ReadModemStatus(p);
    p.modemChanged = 1;
    MaskIrq(i);
  }
  for (int slot = 0; slot < kPoolSlots; ++slot) {
    pool_[slot].owner = -1;
    pool_[slot].offset = static_cast<uint16_t>(slot * (kDefaultRxSize + kDefaultTxSize));
  }
  lastBiosTicks_ =
      machine_.memory().Read32(pc::Memory::Linear(pc::bda::kSegment, pc::bda::kTickCount));
  installed_ = true;
  return true;
}

bool Driver::Uninstall() {
  if (!installed_) return false;
  for (int i = 0; i < kPortCount; ++i) {
    PortRecord& p = ports_[i];
    if (!p.present) continue;
    if (p.interruptMode) Deactivate(i);
    MaskIrq(i);
    Out(p, kIer, 0);
    Out(p, kMcr, 0);
    RestoreUart(p);
  }
  for (const PortRecord& p : ports_) {
    if (p.present && p.irq >= 2 && p.irq < 16) {
      machine_.SetVector(VectorOfIrq(p.irq), savedIrqVectors_[p.irq]);
    }
  }
  machine_.SetVector(pc::ivt::kUserTick, savedTick_);
  machine_.SetVector(pc::ivt::kSerial, savedInt14_);
  for (int i = 0; i < kPortCount; ++i) {
    machine_.memory().PokeW(pc::bda::kSegment, static_cast<uint16_t>(pc::bda::kComBase + 2 * i),
                            savedBiosCom_[i]);
  }
  installed_ = false;
  return true;
}

}  // namespace serial
