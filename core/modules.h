// QUILMAR's modules, each behind its port, built once at start-up from the parts of the program
// they use. A test hands in its own for any of them before the terminal is wired to them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "capture/capture_port.h"
#include "config/config_port.h"
#include "costs/costs_port.h"
#include "directory/directory_port.h"
#include "help/help_port.h"
#include "keyboard/keyboard_port.h"
#include "macros/macros_port.h"
#include "modem/modem_port.h"
#include "platform/machine.h"
#include "serial/serial_link.h"
#include "shell/shell_port.h"
#include "state/terminal_state.h"
#include "timer/timer_port.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace core {

// What a module may be given: never the program itself.
struct ModuleParts {
  pc::Machine& machine;
  state::TerminalState& state;
  ui::Toolkit& toolkit;
  serial::ComLink& link;
  videotex::Terminal& terminal;
};

struct Modules {
  std::unique_ptr<keyboard::KeyboardPort> keyboard;
  std::unique_ptr<timer::TimerPort> timer;
  std::unique_ptr<modem::ModemPort> modem;
  std::unique_ptr<costs::CostsPort> costs;
  std::unique_ptr<config::ConfigPort> config;
  std::unique_ptr<directory::DirectoryPort> directory;
  std::unique_ptr<capture::CapturePort> capture;
  std::unique_ptr<macros::MacrosPort> macros;
  std::unique_ptr<help::HelpPort> help;
  std::unique_ptr<shell::ShellPort> shell;
};

// Replaces some of the modules once the defaults are built.
using ModuleSetup = std::function<void(const ModuleParts&, Modules&)>;

Modules DefaultModules(const ModuleParts& parts);

// What the keyboard asks of the other modules, forwarded to their ports as they stand when asked
// (a test's own modules included). The menus have no module yet: opening one does nothing.
class ModulePeers final : public keyboard::KeyboardPeers {
 public:
  explicit ModulePeers(Modules& modules) : m_(modules) {}

  void ModemCommand(int command, std::string_view text) override;
  void ResetInactivity() override;
  void SendMacro(int n) override;
  void EditMacros() override;
  void RunProgram() override;
  void OpenShell() override;
  void OpenDirectory() override;
  void ShowHelp(std::string_view fileName, uint8_t* page) override;
  void DrawSidePanel() override;
  void ResetTerminalScreen() override;
  void ShowInformation() override;
  void ToggleScreenWidth() override;
  void ConfigurationScreen() override;
  void EditPrices() override;
  void CaptureAsciiScreen(bool closing) override;
  void CaptureVtxPage(bool closing) override;
  void CaptureAddresses(bool closing) override;
  void StopContinuous(keyboard::ContinuousCapture which) override;
  void StopContinuousCaptures() override;
  void EmptyPageBuffer() override;
  void AdjustCaptureWindow() override;
  void SetCaptureWindow(int left, int top, int right, int bottom) override;
  void CaptureNamesDialog(bool asciiOnly) override;
  void ReplayVtx() override;
  void StartSending() override;

 private:
  Modules& m_;
};

// Who answers the screen model and the decoder: the modem the line, the capture module the
// captures, the costs module the accounting, the timer the chronometer, the help module the
// toolkit and panels.
videotex::TerminalHooks HooksFor(Modules& modules);

}  // namespace core
