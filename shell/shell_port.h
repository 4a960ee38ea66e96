// The shell module as QUILMAR sees it: the screen the user left when the program started, kept
// to be given back at exit, and the DOS shell and the other programs run from the emulator (the
// port runs none; ShellModule does).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace shell {

// The screen and cursor found at start.
struct StartScreen {
  int columns = 80;
  std::array<uint16_t, 80 * 25> cells{};
  uint8_t cursorColumn = 0;  // 0-based, as the BIOS holds them
  uint8_t cursorRow = 0;
};

// What the shell asks of the other modules around a program, each seam named after the function
// that answers it; nothing is done until the program wires them.
class ShellPeers {
 public:
  virtual ~ShellPeers() = default;
  // The keyboard: its hooks (09h, and 05h unless /P-) and the mouse event handler.
  virtual void RemoveInterruptHooks() {}
  virtual void InstallInterruptHooks() {}
  virtual void RemoveMouseEventHandler() {}
  virtual void InstallMouseEventHandler() {}
  // The video mode found at start.
  virtual uint8_t StartVideoMode() { return 3; }
  // The modem: the hang-up of /H-.
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  // The timer: with /H- its hook only chains while the program runs.
  virtual void SetChainOnly(bool chainOnly) { (void)chainOnly; }
  // The timer's alarm period in minutes, 0 when the alarm is off.
  virtual int AlarmPeriod() { return 0; }
  // The costs: a pending connection-log record.
  virtual void WriteLogRecord() {}
};

class ShellPort {
 public:
  ShellPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  virtual ~ShellPort() = default;
  ShellPort(const ShellPort&) = delete;
  ShellPort& operator=(const ShellPort&) = delete;

  // Start-up, last of all: keeps the whole screen and the cursor position, and the directory
  // the emulator's own files are in.
  void Start();
  // Who answers the shell's requests; set once by the program.
  void SetPeers(ShellPeers& peers) { peers_ = &peers; }
  const std::string& startDirectory() const { return startDirectory_; }
  // The exit routine: the video mode found at start (a text mode stands in for a graphics one),
  // the kept screen and cursor, a plain attribute and cursor, and the locks off.
  void GiveBackScreen(uint8_t startVideoMode);
  const StartScreen& startScreen() const { return startScreen_; }

  // The DOS shell, and another program chosen by the user, run from the emulator.
  virtual void OpenShell() {}
  virtual void RunProgram() {}
  // The common step of both: the program and its command line.
  virtual void RunExternal(std::string_view program, std::string_view commandLine, bool isShell) {
    (void)program, (void)commandLine, (void)isShell;
  }

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  // Keeps the screen and cursor as the exit routine will give them back.
  void KeepScreen();

  StartScreen startScreen_;
  std::string startDirectory_;
  ShellPeers* peers_ = &noPeers_;
  static inline ShellPeers noPeers_;
  // The text mode a DOS shell was left in, which the exit routine then gives back; -1 for none.
  int keptVideoMode_ = -1;
};

}  // namespace shell
