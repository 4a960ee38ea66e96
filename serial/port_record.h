// The driver's records: one PortRecord per COM port with its defaults, the tables the driver
// programs the UARTs from, and the small pure decisions it makes about addresses, line formats,
// machine classes and status bytes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"

namespace serial {

// 8250/16450/16550 register offsets from the base address (8250 datasheet; FCR from the 16550's).
inline constexpr uint16_t kRbr = 0;  // receive buffer (read, DLAB = 0)
inline constexpr uint16_t kThr = 0;  // transmit holding (write, DLAB = 0)
inline constexpr uint16_t kDll = 0;  // divisor latch low (DLAB = 1)
inline constexpr uint16_t kIer = 1;  // interrupt enable (DLAB = 0)
inline constexpr uint16_t kDlm = 1;  // divisor latch high (DLAB = 1)
inline constexpr uint16_t kIir = 2;  // interrupt identification (read)
inline constexpr uint16_t kFcr = 2;  // FIFO control (write, 16550 only)
inline constexpr uint16_t kLcr = 3;
inline constexpr uint16_t kMcr = 4;
inline constexpr uint16_t kLsr = 5;
inline constexpr uint16_t kMsr = 6;

// Bits of those registers.
inline constexpr uint8_t kIerReceive = 0x01;
inline constexpr uint8_t kIerTransmit = 0x02;
inline constexpr uint8_t kIerLine = 0x04;
inline constexpr uint8_t kIerModem = 0x08;
inline constexpr uint8_t kIerDriver = kIerReceive | kIerLine | kIerModem;  // 0Dh
inline constexpr uint8_t kLcrBreak = 0x40;
inline constexpr uint8_t kLcrDlab = 0x80;
inline constexpr uint8_t kMcrDtr = 0x01;
inline constexpr uint8_t kMcrRts = 0x02;
inline constexpr uint8_t kMcrOut1 = 0x04;
inline constexpr uint8_t kMcrOut2 = 0x08;  // gates the UART's IRQ onto the bus on a PC
inline constexpr uint8_t kMcrLoop = 0x10;
inline constexpr uint8_t kLsrDataReady = 0x01;
inline constexpr uint8_t kLsrOverrun = 0x02;
inline constexpr uint8_t kLsrParity = 0x04;
inline constexpr uint8_t kLsrFraming = 0x08;
inline constexpr uint8_t kLsrBreak = 0x10;
inline constexpr uint8_t kLsrErrors = 0x1E;
inline constexpr uint8_t kLsrThrEmpty = 0x20;
inline constexpr uint8_t kMsrDeltaCts = 0x01;
inline constexpr uint8_t kMsrDeltaDsr = 0x02;
inline constexpr uint8_t kMsrTrailingRi = 0x04;
inline constexpr uint8_t kMsrDeltaDcd = 0x08;
inline constexpr uint8_t kMsrDeltas = 0x0F;

// Interrupt causes as the IIR reports them (bits 3-1 with bit 0 clear).
inline constexpr uint8_t kCauseModem = 0;
inline constexpr uint8_t kCauseTransmit = 2;
inline constexpr uint8_t kCauseReceive = 4;
inline constexpr uint8_t kCauseLine = 6;
inline constexpr uint8_t kCauseTimeout = 12;

// 8259 ports and the non-specific end of interrupt.
inline constexpr uint16_t kPicMasterCommand = 0x20;
inline constexpr uint16_t kPicMasterMask = 0x21;
inline constexpr uint16_t kPicSlaveCommand = 0xA0;
inline constexpr uint16_t kPicSlaveMask = 0xA1;
inline constexpr uint8_t kEoi = 0x20;

// Segment of the driver's data area in machine memory: the buffer pool (5120 bytes at offset 0)
// and the program side's transfer area for ES:DI buffers. It lies in the upper memory area, which
// no DOS allocation of the emulated PC reaches.
inline constexpr uint16_t kDriverSegment = 0xD000;

// Default ring sizes and the pool.
inline constexpr uint16_t kDefaultRxSize = 4096;
inline constexpr uint16_t kDefaultTxSize = 1024;
inline constexpr uint16_t kMinCallerRingSize = 256;
inline constexpr int kPoolSlots = 8;
inline constexpr int kPoolUsableSlots = 1;
inline constexpr uint8_t kXonResendCount = 10;
inline constexpr int kPortCount = 4;

// Divisor latch values for a 1.8432 MHz UART clock (divided by 16), index = baudCode.
inline constexpr std::array<uint16_t, 13> kDivisors = {
    0x0417,  // 0: 110 bd
    0x0300,  // 1: 150
    0x0180,  // 2: 300
    0x00C0,  // 3: 600
    0x0060,  // 4: 1200
    0x0030,  // 5: 2400
    0x0018,  // 6: 4800
    0x000C,  // 7: 9600
    0x0006,  // 8: 19200
    0x0004,  // 9: 28800
    0x0003,  // 10: 38400
    0x0002,  // 11: 57600
    0x0001,  // 12: 115200
};
static_assert(kDivisors.size() == 13);
inline constexpr uint8_t kDefaultBaudCode = 7;

// A baud code the divisor table knows; anything above 12 runs at 9600 bd.
constexpr uint8_t NormalBaudCode(uint8_t code) {
  return code < kDivisors.size() ? code : kDefaultBaudCode;
}
constexpr uint16_t DivisorFor(uint8_t code) {
  return kDivisors[NormalBaudCode(code)];
}

// I/O ranges a serial base address may not take: motherboard devices, disk controllers, game and
// printer ports, video adapters. Both ends are refused.
struct IoRange {
  uint16_t start, end;
};
inline constexpr std::array<IoRange, 11> kForbiddenRanges = {{
    {0x0000, 0x00DF},
    {0x0170, 0x0177},
    {0x01F0, 0x01F7},
    {0x0200, 0x0204},
    {0x0270, 0x027F},
    {0x02C0, 0x02DF},
    {0x0320, 0x032F},
    {0x0370, 0x038F},
    {0x03B0, 0x03BF},
    {0x03D0, 0x03DF},
    {0x03F0, 0x03F7},
}};
static_assert(kForbiddenRanges.size() == 11);

bool AddressAllowed(uint16_t address, bool ps2);

// The machine class the driver works with: 1 PC, 2 XT, 3 AT, plus the PS/2 flag.
struct MachineKind {
  uint8_t machineClass = 1;
  bool ps2 = false;
  friend constexpr bool operator==(MachineKind, MachineKind) = default;
};
// From the BIOS model byte at F000:FFFE and, for FCh, the sub-model of the INT 15h C0h table
// (negative when the call gave none).
MachineKind ClassifyMachine(uint8_t modelByte, int subModel);
// An IRQ PortHardware may give a port on this class of machine.
bool IrqAcceptable(uint8_t irq, MachineKind kind);

// Line control value from the BIOS INT 14h AH=0 parameter byte; speed index from its top bits.
constexpr uint8_t LcrFromBiosParameter(uint8_t param) {
  uint8_t lcr = param & 0x1F;
  if ((lcr & 0x08) == 0) lcr &= 0x0F;  // parity "x0" is none whatever bit 4 says
  return lcr;
}
constexpr uint8_t BaudFromBiosParameter(uint8_t param) {
  return param >> 5;
}

// Handshake letters: observe the input ('L'), drive the output ('E'), both ('B'), or none.
struct Handshake {
  bool observe = false;
  bool drive = false;
};
Handshake HandshakeFromLetter(uint8_t letter);
uint8_t LetterFromHandshake(bool observe, bool drive);

enum class ErrorCharMode : uint8_t { kKeep = 0, kReplace = 1, kDiscard = 2 };

struct PortRecord {
  uint8_t present = 1;
  uint16_t base = 0;
  uint8_t irq = 0;
  uint8_t fifoPresent = 0;
  uint8_t fifoUse = 1;
  uint8_t txBurst = 14;
  uint8_t fifoTrigger = 0x80;
  uint8_t sharedStatus = 0;
  uint16_t sharedStatusPort = 0;
  uint8_t sharedPolarity = 1;
  uint8_t sharedMask = 0;
  uint16_t savedDivisor = 0;
  uint8_t savedLcr = 0;
  uint8_t lcr = 0x03;
  uint8_t baudCode = kDefaultBaudCode;
  uint8_t lockBaud = 0;
  uint8_t lockFormat = 0;
  uint8_t tickThirds = 0;
  uint8_t tickHalves = 0;
  uint8_t rxTimeout = 20;
  uint8_t txTimeout = 20;
  uint8_t callerBuffer = 0;
  uint16_t bufferSegment = 0;
  uint16_t rxOffset = 0;
  uint16_t rxSize = kDefaultRxSize;
  uint16_t rxFree = kDefaultRxSize - 1;
  uint16_t rxTail = 0;
  uint16_t rxHead = 0;
  uint16_t txOffset = 0;
  uint16_t txSize = kDefaultTxSize;
  uint16_t txFree = kDefaultTxSize - 1;
  uint16_t txTail = 0;
  uint16_t txHead = 0;
  uint8_t interruptMode = 0;
  uint8_t inService = 0;
  uint8_t timerPaced = 0;
  uint8_t txIdle = 1;
  uint8_t txPaused = 0;
  uint8_t errorFlag = 0;
  uint8_t errorPending = 0;
  uint8_t errorCharMode = 0;
  uint8_t errorChar = 0xFE;
  uint8_t breakCharOn = 0;
  uint8_t breakChar = 0x03;
  uint8_t lostCount = 0;
  uint8_t overrunCount = 0;
  uint8_t parityCount = 0;
  uint8_t framingCount = 0;
  uint8_t breakCount = 0;
  uint8_t breakFlag = 0;
  uint8_t lineIntCount = 0;
  uint8_t modemChanged = 0;
  uint8_t ctsChanges = 0;
  uint8_t dsrChanges = 0;
  uint8_t riEdges = 0;
  uint8_t dcdChanges = 0;
  uint8_t cts = 0, dsr = 0, ri = 0, dcd = 0;
  uint8_t txEnabled = 1;
  uint8_t needCts = 0;
  uint8_t driveRts = 0;
  uint8_t needDsr = 0;
  uint8_t driveDtr = 0;
  uint8_t needRi = 0;
  uint8_t needDcd = 0;
  uint8_t driveOut1 = 0;
  uint8_t obeyXonXoff = 0;
  uint8_t sendXonXoff = 0;
  uint8_t lowWater = 100;
  uint8_t resumePercent = 75;
  uint16_t resumeLevel = kDefaultRxSize * 75 / 100;
  uint8_t xonChar = 0x11;
  uint8_t xoffChar = 0x13;
  uint8_t lastFlowChar = 0x11;
  uint8_t xonResend = kXonResendCount;
  uint8_t xoffDepth = 0;
  uint8_t callbackSet = 0;
  uint8_t servicedThisPass = 0;
  uint8_t inCallback = 0;
  pc::FarPtr callback;
  uint8_t lastCause = 0;
  uint8_t txUsed = 0;
};

// The default record of a port, with the standard base address and IRQ.
PortRecord DefaultPortRecord(int index);

using PortTable = std::array<PortRecord, kPortCount>;

// Counters of events stop at 255 instead of wrapping.
constexpr void Saturate(uint8_t& counter) {
  if (counter < 255) ++counter;
}

// The rings keep one slot empty, so a ring of size bytes holds size - 1.
constexpr uint16_t NextIndex(uint16_t index, uint16_t size) {
  return static_cast<uint16_t>(index + 1 >= size ? 0 : index + 1);
}
constexpr uint16_t RingCapacity(uint16_t size) {
  return static_cast<uint16_t>(size - 1);
}

// The BIOS-style line-status and modem-status bytes of an active port, built from its rings and
// counters (functions 1-3). Reporting a counted event clears its counter.
uint8_t ReportLineStatus(PortRecord& p);
uint8_t ReportModemStatus(PortRecord& p);

}  // namespace serial
