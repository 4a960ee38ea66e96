// The parts of the BIOS that describe the machine (INT 11h, 12h, 15h, the model byte and the
// configuration table), the default handlers a POST leaves in the vector table, and the BIOS
// print-screen service.
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint16_t kConfigTableOffset = 0xE6F5;  // where AT-class BIOSes keep it

uint8_t ModelByteFor(MachineClass machineClass) {
  switch (machineClass) {
    case MachineClass::kPc:
      return 0xFF;
    case MachineClass::kXt:
      return 0xFE;
    case MachineClass::kAt:
      return 0xFC;
    case MachineClass::kPs2:  // models 50 and 60
      return 0xFC;
  }
  return 0xFC;
}

bool HasAtBios(MachineClass machineClass) {
  return machineClass == MachineClass::kAt || machineClass == MachineClass::kPs2;
}

}  // namespace

void Machine::ResetBiosData() {
  const MachineProfile& profile = settings_.machine;
  // Equipment word: bit 0 floppies present, bit 1 coprocessor, bit 2 pointing device (PS/2),
  // bits 4-5 initial video (10 80x25 colour, as EGA and VGA machines report it too, 11 monochrome),
  // bits 6-7 floppies - 1, bits 9-11 serial ports (filled by the serial ports), bits 14-15 parallel
  // ports.
  uint16_t equipment = 0;
  if (profile.floppies > 0) equipment |= 0x0001 | uint16_t((profile.floppies - 1) << 6);
  if (profile.coprocessor) equipment |= 0x0002;
  if (profile.machineClass == MachineClass::kPs2 && settings_.mouse) equipment |= 0x0004;
  switch (profile.adapter) {
    case Adapter::kMda:
      equipment |= 0x0030;
      break;
    case Adapter::kCga:
    case Adapter::kEga:
    case Adapter::kVga:
      equipment |= 0x0020;
      break;
  }
  equipment |= uint16_t((profile.parallelPorts & 3) << 14);
  memory_.PokeW(bda::kSegment, bda::kEquipment, equipment);
  memory_.PokeW(bda::kSegment, bda::kMemorySizeKb, profile.memoryKb);
  memory_.Poke(kBiosSegment, kModelByteOffset,
               profile.modelByte.value_or(ModelByteFor(profile.machineClass)));

  // System configuration table (INT 15h C0h): length, model, submodel, revision, features.
  const uint32_t table = Memory::Linear(kBiosSegment, kConfigTableOffset);
  memory_.Write16(table, 8);
  memory_.Write8(table + 2, profile.modelByte.value_or(ModelByteFor(profile.machineClass)));
  memory_.Write8(table + 3, profile.machineClass == MachineClass::kPs2 ? 0x04 : 0x01);
  memory_.Write8(table + 4, 0x00);
  // Feature byte 1: 40h second 8259, 20h real-time clock, 10h INT 15h/4Fh keyboard intercept,
  // 02h Micro Channel (PS/2).
  memory_.Write8(table + 5,
                 uint8_t(0x70 | (profile.machineClass == MachineClass::kPs2 ? 0x02 : 0x00)));
  for (int i = 6; i < 10; ++i) memory_.Write8(table + i, 0);
}

void Machine::InstallBiosServices() {
  // Every hardware interrupt has a handler from the POST that only acknowledges it, so that a
  // device raising its line with no driver never blocks the lower priorities.
  const FarPtr masterDefault = InstallRoutine([this](Regs&) { Out(0x20, 0x20); }, true);
  const FarPtr slaveDefault = InstallRoutine(
      [this](Regs&) {
        Out(0xA0, 0x20);
        Out(0x20, 0x20);
      },
      true);
  for (int irq = 0; irq < 8; ++irq) SetVector(uint8_t(ivt::kMasterIrqBase + irq), masterDefault);
  for (int irq = 0; irq < 8; ++irq) SetVector(uint8_t(ivt::kSlaveIrqBase + irq), slaveDefault);

  const FarPtr iret = InstallRoutine([](Regs&) {}, true);
  SetVector(ivt::kCtrlBreak, iret);  // Ctrl-Break: nothing until a program takes it
  SetVector(ivt::kUserTick, iret);   // user tick
  SetVector(ivt::kDosCtrlC, iret);
  SetVector(ivt::kDosCriticalError, iret);

  SetVector(ivt::kEquipment,
            InstallRoutine(
                [this](Regs& r) { r.ax = memory_.PeekW(bda::kSegment, bda::kEquipment); }, true));
  SetVector(
      ivt::kMemorySize,
      InstallRoutine([this](Regs& r) { r.ax = memory_.PeekW(bda::kSegment, bda::kMemorySizeKb); },
                     true));
  SetVector(ivt::kSystem, InstallRoutine(
                              [this](Regs& r) {
                                const bool at = HasAtBios(settings_.machine.machineClass);
                                switch (r.AH()) {
                                  case 0x88:
                                    if (at) {
                                      r.ax = settings_.machine.extendedKb;
                                      r.carry = false;
                                      return;
                                    }
                                    break;
                                  case 0xC0:
                                    if (at) {
                                      r.es = kBiosSegment;
                                      r.bx = kConfigTableOffset;
                                      r.SetAH(0);
                                      r.carry = false;
                                      return;
                                    }
                                    break;
                                  case 0x4F:  // keyboard intercept: keep the scan code
                                    r.carry = true;
                                    return;
                                  default:
                                    break;
                                }
                                r.SetAH(0x86);  // function not supported
                                r.carry = true;
                              },
                              true));

  // INT 05h: print the screen on LPT1 through INT 17h, as the BIOS does, with its status byte at
  // 0050:0000 (1 while printing, FFh after an error, 0 when done).
  SetVector(ivt::kPrintScreen, InstallRoutine(
                                   [this](Regs&) {
                                     if (memory_.Peek(0x0050, 0) == 1) return;
                                     memory_.Poke(0x0050, 0, 1);
                                     Sti();
                                     const int columns = ScreenColumns();
                                     const uint8_t* cells = VideoMemory();
                                     auto print = [this](uint8_t byte) {
                                       Regs p;
                                       p.SetAH(0x00);
                                       p.SetAL(byte);
                                       p.dx = 0;
                                       Int(ivt::kPrinter, p);
                                       return (p.AH() & 0x29) == 0;
                                     };
                                     bool ok = print('\r') && print('\n');
                                     for (int row = 0; ok && row < 25; ++row) {
                                       for (int col = 0; ok && col < columns; ++col) {
                                         uint8_t ch = cells[(row * columns + col) * 2];
                                         ok = print(ch == 0 ? ' ' : ch);
                                       }
                                       ok = ok && print('\r') && print('\n');
                                     }
                                     memory_.Poke(0x0050, 0, ok ? 0 : 0xFF);
                                   },
                                   true));
}

}  // namespace pc
