// The DOS shell (Alt-S) and the other programs (Alt-E) run from the emulator: the emulator
// steps aside around the program (its hooks, the line's notification, the mouse) and comes back
// as it was, with the directory the user left the shell in kept for the next shell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "serial/serial_link.h"
#include "shell/shell_port.h"

namespace shell {

inline constexpr int kHangUpCommand = 14;
// The exit code when the line cannot be opened again.
inline constexpr uint8_t kExitNoPort = 4;

class ShellModule : public ShellPort {
 public:
  ShellModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
              serial::ComLink& link)
      : ShellPort(machine, state, toolkit), link_(link) {}

  void OpenShell() override;
  void RunProgram() override;
  void RunExternal(std::string_view program, std::string_view commandLine, bool isShell) override;

  const std::string& shellDirectory() const { return shellDirectory_; }

  // The last program typed (the configuration file keeps it) and its last argument.
  std::string lastProgram;
  std::string lastArgument;

 private:
  struct SavedScreen {
    std::array<uint8_t, 80 * 25 * 2> cells{};
    uint8_t videoMode = 3;
    uint8_t cursorColumn = 0;
    uint8_t cursorRow = 0;
    uint8_t cursorStart = 6;
    uint8_t cursorEnd = 7;
    int mouseColumn = 1;
    int mouseRow = 1;
  };

  bool CanOpen(std::string_view name);
  // Makes a full directory ("C:\DIR\") the current drive and directory; the DOS error or 0.
  uint16_t EnterDirectory(std::string_view directory);
  std::string FindProgram(std::string_view name);
  void WriteShellBanner();
  void WaitBeforeComingBack();
  void KeepShellScreenAsStartScreen();
  void ReopenLine();

  serial::ComLink& link_;
  std::string shellDirectory_;
};

}  // namespace shell
