// The serial ports of the machine: a UART model per port whose PC_COMn far end is not "none",
// at the standard bases, listed in the BIOS COM table and the equipment word, with the BIOS INT
// 14h.
//
//   port  base   IRQ      (PS/2 profile: COM3 3220h IRQ 3, COM4 3228h IRQ 3)
//   COM1  3F8h   4
//   COM2  2F8h   3
//   COM3  3E8h   4
//   COM4  2E8h   3
//
// The BIOS COM table at 0040:0000 lists the bases of the ports that have a UART in port order,
// packed without gaps as the BIOS's power-on probe leaves them, and bits 9-11 of the equipment
// word count them. INT 14h (functions 0-3: initialise, send, receive, status) works on that
// table, as the IBM BIOS does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/cpu.h"
#include "platform/io_ports.h"
#include "platform/settings.h"

namespace pc {

namespace host {
class SerialLine;
class TracedLine;
}  // namespace host

class Machine;
class Uart;

class SerialPorts {
 public:
  // Each unit of a BIOS COM time-out byte (0040:007C + port) is about a second of waiting.
  static constexpr int64_t kBiosTimeoutUnitNs = 1'000'000'000;

  explicit SerialPorts(Machine& machine);
  ~SerialPorts();
  SerialPorts(const SerialPorts&) = delete;
  SerialPorts& operator=(const SerialPorts&) = delete;

  // Builds the UARTs and far ends from the settings, fills the BIOS COM table, installs INT 14h.
  void Reset();
  // The UART of COM1..COM4 (index 0..3), or null when the port has none.
  Uart* uart(int index);
  // The far end of COM1..COM4 (the one traced, when PC_COMn_TRACE records it), or null.
  host::SerialLine* farEnd(int index);

  // Where COMn lives on a machine of that class.
  static uint16_t BaseAddress(int index, MachineClass machineClass);
  static int IrqLine(int index, MachineClass machineClass);

 private:
  void Release();
  void DriveIrq(int index, int irq, bool level);
  void Int14(Regs& regs);
  bool WaitStatus(uint16_t port, uint8_t mask, uint8_t timeoutUnits, uint8_t* status);

  Machine& machine_;
  // Far ends are declared first so that the UARTs, which point at them, go first.
  std::array<std::unique_ptr<host::SerialLine>, 4> lines_;
  std::array<std::unique_ptr<Uart>, 4> uarts_;
  std::array<PortClaim, 4> claims_;               // after the UARTs: released before they go
  std::array<host::TracedLine*, 4> traces_ = {};  // the recorders in lines_, where traced
  std::array<int, 4> logFds_ = {-1, -1, -1, -1};
  std::array<uint8_t, 16> irqHigh_ = {};  // per IRQ line, the ports driving it high
  FarPtr int14_;
};

}  // namespace pc
