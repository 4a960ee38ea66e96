// The timer module as QUILMAR sees it: the INT 1Ch hook and its services (the status row, the
// carrier watch, the alarm, automatic disconnection, the screen saver), the inactivity count the
// serial driver's callback resets, and the connection chronometer the decoder zeroes. The port
// takes no hook; the vector found at start is given back at exit all the same.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "ui/services.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace timer {

// What the timer asks of the modem from its interrupt: the hang-up and the redial of the
// automatic disconnection and reconnection, and the once-a-second look at the carrier.
class TimerPeers {
 public:
  virtual ~TimerPeers() = default;
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  virtual void CarrierWatch() {}
};

// The modem commands the timer asks for.
inline constexpr int kRedialCommand = 13;
inline constexpr int kHangUpCommand = 14;

// The timer's settings, as the configuration loads and saves them, with their defaults.
struct TimerSettings {
  bool clockShown = false;            // _HEURE: the clock on the status row
  bool chronoShown = true;            // _CHRONO: the connection chronometer on the status row
  uint16_t maxConnectionMinutes = 0;  // _MAXCNX: hang up after that long; 0 = never
  char alarmOn = 'O';                 // _SON: the connection alarm
  uint8_t alarmPeriod = 3;            // _TPSMAX: the alarm every this many minutes
  uint8_t alarmSeconds = 1;           // _DUREE: during the first seconds of that minute
  uint16_t blankDelay = 4 * 60;       // _ECROFF x 60: seconds of inactivity before blanking
  bool scrollSync = true;             // Scroll Lock drives the page's scrolling mode
};

class TimerPort : public videotex::ChronometerHooks {
 public:
  TimerPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
            serial::ComLink& link, videotex::Terminal& terminal)
      : machine_(machine), state_(state), toolkit_(toolkit), link_(link), terminal_(terminal) {}
  TimerPort(const TimerPort&) = delete;
  TimerPort& operator=(const TimerPort&) = delete;

  // Start-up: notes the timer vector, for chaining and for giving it back.
  void Start();
  // Who answers the timer's requests; the port's own peers do nothing.
  void SetPeers(TimerPeers& peers) { peers_ = &peers; }

  virtual void InstallInterruptHooks() {}
  // The exit routine: the timer vector found at start is put back.
  virtual void RemoveInterruptHooks();
  // While another program runs with connection checks off (/H-), the hook does nothing but
  // chain to the previous handler.
  virtual void SetChainOnly(bool chainOnly) { (void)chainOnly; }
  // A byte came in or a key was pressed: the screen saver's count starts again.
  virtual void ResetInactivity() {}
  void ZeroChronometer() override {}
  // The running or last connection's time now, from its own tick count (its billed minutes with
  // a started minute counted whole).
  virtual ui::BilledTime ConnectionTime() const { return {}; }

  TimerSettings settings;

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  serial::ComLink& link_;
  videotex::Terminal& terminal_;
  TimerPeers* peers_ = &noPeers_;
  pc::FarPtr savedTimerVector_;

 private:
  static inline TimerPeers noPeers_;
};

}  // namespace timer
