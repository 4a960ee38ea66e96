#include "serial/port_record.h"

namespace serial {

bool AddressAllowed(uint16_t address, bool ps2) {
  for (const IoRange& range : kForbiddenRanges) {
    if (address >= range.start && address <= range.end) return false;
  }
  // ISA cards decode ten address lines, so a base above 0FFFh only exists on a Micro Channel
  // machine; there the low range belongs to the planar devices.
  if (!ps2 && address > 0x0FFF) return false;
  if (ps2 && address < 0x0107) return false;
  return true;
}

MachineKind ClassifyMachine(uint8_t modelByte, int subModel) {
  switch (modelByte) {
    case 0xFB:
    case 0xFE:
      return {2, false};
    case 0xFA:
      return {2, true};
    case 0xF8:
      return {3, true};
    case 0xFC:
      switch (subModel) {
        case 2:
          return {2, false};  // XT-286
        case 4:
        case 5:
          return {3, true};  // PS/2 models 50 and 60
        default:
          return {3, false};
      }
    default:  // F9h, FDh, FFh and anything unknown
      return {1, false};
  }
}

bool IrqAcceptable(uint8_t irq, MachineKind kind) {
  const bool at = kind.machineClass == 3;
  const bool xt = kind.machineClass == 2;
  switch (irq) {
    case 3:
    case 4:
    case 7:
      return true;
    case 2:
      return !at;  // the cascade input on an AT
    case 5:
      return !xt;  // the hard disk on an XT
    case 10:
    case 11:
    case 12:
    case 15:
      return at;
    default:
      return false;
  }
}

Handshake HandshakeFromLetter(uint8_t letter) {
  switch (letter) {
    case 'L':
    case 'l':
      return {true, false};
    case 'E':
    case 'e':
      return {false, true};
    case 'B':
    case 'b':
      return {true, true};
    default:
      return {};
  }
}

uint8_t LetterFromHandshake(bool observe, bool drive) {
  if (observe && drive) return 'B';
  if (observe) return 'L';
  if (drive) return 'E';
  return 0;
}

PortRecord DefaultPortRecord(int index) {
  static constexpr std::array<uint16_t, kPortCount> kBases = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr std::array<uint8_t, kPortCount> kIrqs = {4, 3, 4, 3};
  PortRecord p;
  p.base = kBases[index];
  p.irq = kIrqs[index];
  return p;
}

uint8_t ReportLineStatus(PortRecord& p) {
  uint8_t status = 0;
  if (p.rxHead != p.rxTail) status |= 0x01;
  if (p.lostCount != 0 || p.overrunCount != 0) status |= 0x02;
  if (p.parityCount != 0) status |= 0x04;
  if (p.framingCount != 0) status |= 0x08;
  if (p.breakCount != 0) status |= 0x10;
  if (NextIndex(p.txHead, p.txSize) != p.txTail) status |= 0x20;
  if (p.txHead == p.txTail) status |= 0x40;
  p.lostCount = p.overrunCount = p.parityCount = p.framingCount = p.breakCount = 0;
  return status;
}

uint8_t ReportModemStatus(PortRecord& p) {
  uint8_t status = 0;
  if (p.ctsChanges != 0) status |= 0x01;
  if (p.dsrChanges != 0) status |= 0x02;
  if (p.riEdges != 0) status |= 0x04;
  if (p.dcdChanges != 0) status |= 0x08;
  if (p.cts) status |= 0x10;
  if (p.dsr) status |= 0x20;
  if (p.ri) status |= 0x40;
  if (p.dcd) status |= 0x80;
  p.ctsChanges = p.dsrChanges = p.riEdges = p.dcdChanges = 0;
  return status;
}

}  // namespace serial
