/*
 * Issues the reset, then the initialisation, through the overridable ModemCommand, and writes
 * replies unchanged to the link.
 */
#include "modem/modem_port.h"

namespace modem {

void ModemPort::InitialiseModem() {
  ModemCommand(kResetCommand, "AT Z0");
  ModemCommand(kInitialiseCommand, "");
}

void ModemPort::SendToLine(const uint8_t* bytes, uint16_t count) {
  serial::ComWrite(link_, bytes, count);
}

}  // namespace modem
