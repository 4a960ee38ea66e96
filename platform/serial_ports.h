// The serial ports of the machine: a UART model per port whose PC_COMn far end is not "none",
// at the standard bases, listed in the BIOS COM table and the equipment word, with the BIOS INT 14h.
#pragma once

#include <array>
#include <memory>

namespace pc {

class Machine;
class Uart;

class SerialPorts {
 public:
  explicit SerialPorts(Machine& machine);
  ~SerialPorts();
  // Builds the UARTs and far ends from the settings, fills the BIOS COM table, installs INT 14h.
  void Reset();
  // The UART of COM1..COM4 (index 0..3), or null when the port has none.
  Uart* uart(int index);

 private:
  Machine& machine_;
  std::array<std::unique_ptr<Uart>, 4> uarts_;
};

}  // namespace pc
