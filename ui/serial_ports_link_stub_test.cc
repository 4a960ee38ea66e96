// Until the platform's serial ports are in the library, the toolkit's tests link against these
// weak stand-ins (no UART on any port, which is what the tests' settings ask for). The real
// definitions take their place as soon as they exist.
#include "platform/serial_ports.h"
#include "platform/uart.h"

namespace pc {

__attribute__((weak)) SerialPorts::SerialPorts(Machine& machine) : machine_(machine) {}
__attribute__((weak)) SerialPorts::~SerialPorts() = default;
__attribute__((weak)) void SerialPorts::Reset() {}
__attribute__((weak)) Uart* SerialPorts::uart(int) {
  return nullptr;
}

}  // namespace pc
