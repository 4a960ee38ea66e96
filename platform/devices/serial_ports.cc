/*
 * Builds up to four UARTs from the settings, each with a far end, a claimed block of I/O ports and
 * an interrupt line, and publishes their bases in the BIOS data area. Reset() tears down the
 * previous set through Release(), then makes each line, wraps it in a recorder if a trace is
 * wanted, and last creates the UART that points at it. Interrupt levels come back through
 * DriveIrq(), which merges ports sharing a line before the PIC hears of them. Int14() works by
 * table lookup and ordinary port accesses, so it follows whatever bases the BIOS table holds at
 * the time of the call.
 */
#include "platform/devices/serial_ports.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/uart.h"
#include "platform/host/notice.h"
#include "platform/host/serial_far_end.h"
#include "platform/host/serial_trace.h"
#include "platform/machine.h"

namespace pc {

namespace {

struct PortPlace {
  uint16_t base;
  int irq;
};
constexpr std::array<PortPlace, 4> kPcPorts = {{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
constexpr std::array<PortPlace, 4> kPs2Ports = {{{0x3F8, 4}, {0x2F8, 3}, {0x3220, 3}, {0x3228, 3}}};
static_assert(kPcPorts.size() == 4 && kPs2Ports.size() == 4);

// INT 14h AH=00h speeds (AL bits 7-5) as divisors of the 1.8432 MHz clock / 16.
constexpr std::array<uint16_t, 8> kBiosDivisors = {
    0x0417,  // 110
    0x0300,  // 150
    0x0180,  // 300
    0x00C0,  // 600
    0x0060,  // 1200
    0x0030,  // 2400
    0x0018,  // 4800
    0x000C,  // 9600
};
static_assert(kBiosDivisors.size() == 8);

constexpr uint16_t kEquipmentSerialMask = 0x0E00;  // bits 9-11: number of serial ports
constexpr uint8_t kBiosTimeoutReset = 1;
constexpr uint8_t kTimedOut = 0x80;

}  // namespace

SerialPorts::SerialPorts(Machine& machine) : machine_(machine) {}

SerialPorts::~SerialPorts() {
  Release();
}

// The mask wraps an index outside 0..3 instead of reading past the table: 4 gives COM1's place, -1
// gives COM4's.
uint16_t SerialPorts::BaseAddress(int index, MachineClass machineClass) {
  return (machineClass == MachineClass::kPs2 ? kPs2Ports : kPcPorts)[size_t(index) & 3].base;
}

int SerialPorts::IrqLine(int index, MachineClass machineClass) {
  return (machineClass == MachineClass::kPs2 ? kPs2Ports : kPcPorts)[size_t(index) & 3].irq;
}

Uart* SerialPorts::uart(int index) {
  return index >= 0 && index < 4 ? uarts_[size_t(index)].get() : nullptr;
}

host::SerialLine* SerialPorts::farEnd(int index) {
  if (index < 0 || index >= 4) return nullptr;
  // When the port is traced, lines_ holds the recorder, so the line it wraps is returned instead.
  if (traces_[size_t(index)]) return &traces_[size_t(index)]->inner();
  return lines_[size_t(index)].get();
}

// The order matters: the port claim goes before the UART it refers to, the UART before the line it
// points at, and the log descriptor last because the UART's transmit tap writes to it. A second
// call does nothing more, as every slot is left empty and -1 marks a closed log.
void SerialPorts::Release() {
  for (size_t i = 0; i < 4; ++i) {
    claims_[i].Release();
    uarts_[i].reset();
    traces_[i] = nullptr;
    lines_[i].reset();
    if (logFds_[i] >= 0) close(logFds_[i]);
    logFds_[i] = -1;
  }
  for (size_t irq = 0; irq < irqHigh_.size(); ++irq) {
    if (irqHigh_[irq]) machine_.pic().SetLine(int(irq), false);
    irqHigh_[irq] = 0;
  }
}

void SerialPorts::Reset() {
  Release();
  const Settings& settings = machine_.settings();
  const MachineClass machineClass = settings.machine.machineClass;
  host::DialPlan dialPlan;
  std::string error;
  // An unreadable dial plan or ring setting costs a notice and that feature; the ports are still
  // built.
  if (!host::ParseDialPlan(settings.dial, &dialPlan, &error)) {
    host::Notice("PC_DIAL: " + error);
    dialPlan.clear();
  }
  std::optional<host::IncomingCall> incomingCall;
  if (!settings.ring.empty()) {
    host::IncomingCall call;
    if (host::ParseIncomingCall(settings.ring, &call, &error)) {
      incomingCall = call;
    } else {
      host::Notice("PC_RING: " + error);
    }
  }

  // Filled through present, not i, so absent ports leave no gap: COM2 and COM4 alone give 2F8h,
  // 2E8h, 0, 0.
  std::array<uint16_t, 4> table = {0, 0, 0, 0};
  int present = 0;
  for (int i = 0; i < 4; ++i) {
    const ComSettings& com = settings.com[size_t(i)];
    host::FarEndSetting setting;
    if (!host::ParseFarEnd(com.farEnd, &setting, &error)) {
      host::WarnPort(i, error);  // the settings check should have stopped the run before
      continue;
    }
    if (setting.kind == host::FarEndKind::kNone) continue;
    host::FarEndOptions options;
    options.comIndex = i;
    options.ptyPath = com.ptyPath;
    options.dialPlan = dialPlan;
    options.incomingCall = incomingCall;
    lines_[size_t(i)] = host::MakeFarEnd(machine_, setting, options);
    if (!com.tracePath.empty()) {
      const int fd = open(com.tracePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        host::WarnPort(i, "impossible d'écrire dans " + com.tracePath + " (" +
                              host::SystemErrorText(errno) + ")");
      } else {
        // The recorder takes over the line and the descriptor. The raw pointer is kept before the
        // move because lines_ then knows it only as a SerialLine.
        auto traced =
            std::make_unique<host::TracedLine>(machine_, std::move(lines_[size_t(i)]), fd);
        traces_[size_t(i)] = traced.get();
        lines_[size_t(i)] = std::move(traced);
      }
    }
    // Base and IRQ are overridden separately: a port moved by base alone keeps the IRQ of its
    // usual place.
    const uint16_t base = com.base.value_or(BaseAddress(i, machineClass));
    const int irq = com.irq ? int(*com.irq) : IrqLine(i, machineClass);
    auto uart = std::make_unique<Uart>(machine_, com.uart, base, irq, lines_[size_t(i)].get());
    uart->SetIrqSink([this, i, irq](bool level) { DriveIrq(i, irq, level); });
    if (!com.logPath.empty()) {
      const int fd = open(com.logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        host::WarnPort(i, "impossible d'écrire dans " + com.logPath + " (" +
                              host::SystemErrorText(errno) + ")");
      } else {
        // Kept so that Release() can close it; the tap holds just a copy of the number.
        logFds_[size_t(i)] = fd;
        uart->SetTransmitTap([fd](uint8_t byte) {
          // One write per character: the log stays whole however the run ends.
          while (write(fd, &byte, 1) < 0 && errno == EINTR) {
          }
        });
      }
    }
    claims_[size_t(i)] = machine_.ClaimPorts(base, Uart::kPortCount, uart.get());
    uarts_[size_t(i)] = std::move(uart);
    table[size_t(present++)] = base;
  }

  Memory& memory = machine_.memory();
  for (int k = 0; k < 4; ++k) {
    // All four words are written, zeros included, so a reset with fewer ports leaves no stale base
    // behind.
    memory.PokeW(bda::kSegment, uint16_t(bda::kComBase + 2 * k), table[size_t(k)]);
    memory.Poke(bda::kSegment, uint16_t(bda::kComTimeout + k), kBiosTimeoutReset);
  }
  const uint16_t equipment = memory.PeekW(bda::kSegment, bda::kEquipment);
  // The count replaces bits 9-11 and leaves the others alone. Two ports add 0400h; the largest
  // count, 4, gives 0800h and still fits the mask.
  memory.PokeW(bda::kSegment, bda::kEquipment,
               uint16_t((equipment & ~kEquipmentSerialMask) | (present << 9)));

  // The routine is installed once and reused by later resets, but the vector is written each time,
  // which undoes a program's own hook.
  if (int14_.IsNull()) int14_ = machine_.InstallRoutine([this](Regs& r) { Int14(r); }, true);
  machine_.SetVector(ivt::kSerial, int14_);
}

// Keeps one bit per port and calls the PIC on changes between zero and nonzero alone. With COM1
// then COM3 raising IRQ 4 the mask goes 01h, 05h; COM1 dropping leaves 04h and the line stays high
// until COM3 drops too.
void SerialPorts::DriveIrq(int index, int irq, bool level) {
  // Two ports may share a line (COM1 and COM3 on IRQ 4): it is high while either drives it.
  uint8_t& high = irqHigh_[size_t(irq)];
  const bool before = high != 0;
  if (level) {
    high |= uint8_t(1u << index);
  } else {
    high &= uint8_t(~(1u << index));
  }
  if ((high != 0) != before) machine_.pic().SetLine(irq, high != 0);
}

// The register is read before the clock is checked, so a time-out of 0 still gets one look. The
// status holds the last value read, on success and on failure alike.
bool SerialPorts::WaitStatus(uint16_t port, uint8_t mask, uint8_t timeoutUnits, uint8_t* status) {
  // The BIOS polls the register until the bits are all set or its time-out count runs out;
  // here the wait goes through the machine's idle between looks.
  const Nanos deadline = machine_.Now() + Nanos{timeoutUnits} * kBiosTimeoutUnitNs;
  for (;;) {
    *status = machine_.In(port);
    if ((*status & mask) == mask) return true;
    if (machine_.Now() >= deadline) return false;
    machine_.IdleUntil(deadline);
  }
}

void SerialPorts::Int14(Regs& r) {
  machine_.Sti();  // the BIOS lets interrupts in while it waits on the line
  if (r.dx > 3) return;
  Memory& memory = machine_.memory();
  // DX picks a slot of the packed table, not a COM number: with COM2 as the sole port, DX=0
  // reaches it. A zero slot returns with the registers untouched.
  const uint16_t base = memory.PeekW(bda::kSegment, uint16_t(bda::kComBase + 2 * r.dx));
  if (base == 0) return;
  const uint8_t timeout = memory.Peek(bda::kSegment, uint16_t(bda::kComTimeout + r.dx));
  const uint16_t lcr = base + 3, mcr = base + 4, lsr = base + 5, msr = base + 6;
  uint8_t status = 0;
  switch (r.AH()) {
    case 0x00: {  // initialise: AL = speed (7-5), parity (4-3), stop bits (2), length (1-0)
      // AL=83h has speed bits 100b, so index 4, divisor 60h (96): 115200 / 96 = 1200 baud.
      const uint16_t divisor = kBiosDivisors[r.AL() >> 5];
      // LCR bit 7 turns base and base+1 into the divisor latch. The masked write below clears it
      // again, which must happen before base+1 can mean the interrupt enable register.
      machine_.Out(lcr, 0x80);
      machine_.Out(base, uint8_t(divisor & 0xFF));
      machine_.Out(base + 1, uint8_t(divisor >> 8));
      machine_.Out(lcr, r.AL() & 0x1F);  // the BIOS's bits are the LCR's
      machine_.Out(base + 1, 0);         // polled use: no UART interrupts
      r.SetAH(machine_.In(lsr));
      r.SetAL(machine_.In(msr));
      return;
    }
    case 0x01:  // send AL: DTR and RTS up, wait for DSR and CTS, then for THR empty
      machine_.Out(mcr, 0x03);
      // Each wait has its own full time-out. If the first one fails, AH carries the modem status,
      // not the line status, with bit 7 set.
      if (!WaitStatus(msr, 0x30, timeout, &status) || !WaitStatus(lsr, 0x20, timeout, &status)) {
        r.SetAH(status | kTimedOut);
        return;
      }
      machine_.Out(base, r.AL());
      r.SetAH(status);
      return;
    case 0x02:  // receive: DTR up, wait for DSR, then for data ready
      machine_.Out(mcr, 0x01);
      if (!WaitStatus(msr, 0x20, timeout, &status) || !WaitStatus(lsr, 0x01, timeout, &status)) {
        r.SetAH(status | kTimedOut);
        return;
      }
      r.SetAH(status & 0x1E);  // the error bits only
      // Read after the status was taken, so AH describes the byte returned in AL.
      r.SetAL(machine_.In(base));
      return;
    case 0x03:  // status
      r.SetAH(machine_.In(lsr));
      r.SetAL(machine_.In(msr));
      return;
    default:
      return;
  }
}

}  // namespace pc
