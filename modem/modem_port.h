// The modem module as QUILMAR sees it: the modem-definition directory, the numbered modem
// commands, the carrier watch, the reset and initialisation at start, and the line the terminal
// answers on. Until the module is built, commands are dropped and the reset uses the defaults of
// a modem-definition file (prefix "AT", reset "Z0").
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "videotex/terminal.h"

namespace modem {

// Command numbers the rest of the program asks for.
inline constexpr int kResetCommand = 0;
inline constexpr int kInitialiseCommand = 1;
inline constexpr int kRestoreMessagesCommand = 2;
inline constexpr int kHangUpCommand = 14;

class ModemPort : public videotex::LineHooks {
 public:
  ModemPort(pc::Machine& machine, state::TerminalState& state, serial::ComLink& link)
      : machine_(machine), state_(state), link_(link) {}
  ModemPort(const ModemPort&) = delete;
  ModemPort& operator=(const ModemPort&) = delete;

  // Start-up: the MDMPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked) { (void)helpAsked; }
  // Command 0 with the prefix, a blank and the reset command, then command 1.
  virtual void InitialiseModem();
  // Modem commands by number (0 reset, 1 initialise, 2 restore messages, 14 hang up, ...).
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  virtual void CarrierWatch() {}
  // Chooses and loads a modem-definition file (ask = false: the configured one, without asking).
  virtual void SelectModemDriver(bool ask) { (void)ask; }

  // The terminal's own replies go straight to the line.
  void SendToLine(const uint8_t* bytes, uint16_t count) override;

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  serial::ComLink& link_;
};

}  // namespace modem
