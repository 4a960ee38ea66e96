// The modem module as QUILMAR sees it: the modem-definition directory, the numbered modem
// commands, the carrier watch, the reset and initialisation at start, and the line the terminal
// answers on. The port alone drops every command; its reset uses the defaults of a
// modem-definition file (prefix "AT", reset "Z0"). ModemModule is the module itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "videotex/terminal.h"

namespace modem {

// The modem commands by number, as every caller asks for them. 4..7 set the loudspeaker modes
// (kSpeakerNever .. kSpeakerWhileCalling of modem_settings.h).
inline constexpr int kResetCommand = 0;            // the text itself (the reset at start)
inline constexpr int kInitialiseCommand = 1;       // the initialisation string
inline constexpr int kRestoreMessagesCommand = 2;  // result messages and echo on
inline constexpr int kMessagesOffCommand = 3;      // result messages and echo off
inline constexpr int kSpeakerLevelCommand = 8;     // the loudspeaker level
inline constexpr int kControlModeCommand = 9;      // control by DTR or by the escape sequence
inline constexpr int kOffHookCommand = 10;         // off hook and call
inline constexpr int kAnswerCommand = 11;          // answer a call
inline constexpr int kDialCommand = 12;            // dial the number given
inline constexpr int kRedialCommand = 13;          // the last dial command again
inline constexpr int kHangUpCommand = 14;          // hang up
inline constexpr int kConnectionKeyCommand = 15;   // the Minitel's Connexion/Fin key

// What the modem asks of the other modules when the carrier comes and goes.
class ModemPeers {
 public:
  virtual ~ModemPeers() = default;
  // The connection's duration and cost go to the run's totals; its log record becomes pending.
  virtual void EndConnection() {}
  // The connection's tick and day counters start again.
  virtual void ZeroChronometer() {}
};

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

  // Who answers the modem's requests (null: nobody).
  void SetPeers(ModemPeers* peers) { peers_ = peers ? peers : &noPeers_; }

 protected:
  ModemPeers& peers() { return *peers_; }

  pc::Machine& machine_;
  state::TerminalState& state_;
  serial::ComLink& link_;

 private:
  ModemPeers noPeers_;
  ModemPeers* peers_ = &noPeers_;
};

}  // namespace modem
