// The shell module as QUILMAR sees it: the screen the user left when the program started, kept
// to be given back at exit, and (to come) the DOS shell and the other programs run from the
// emulator.
#pragma once

#include <array>
#include <cstdint>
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

class ShellPort {
 public:
  ShellPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  virtual ~ShellPort() = default;
  ShellPort(const ShellPort&) = delete;
  ShellPort& operator=(const ShellPort&) = delete;

  // Start-up, last of all: keeps the whole screen and the cursor position.
  void Start();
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
  StartScreen startScreen_;
};

}  // namespace shell
