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
#include "menus/menus_port.h"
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
  std::unique_ptr<menus::MenusPort> menus;
  // The emulation screen, which a directory call sets up again after loading a configuration.
  videotex::Terminal* terminal = nullptr;
  // What each module asks of the others, forwarded to them.
  std::unique_ptr<modem::ModemPeers> modemPeers;
  std::unique_ptr<timer::TimerPeers> timerPeers;
  std::unique_ptr<config::ConfigPeers> configPeers;
  std::unique_ptr<costs::CostsPeers> costsPeers;
  std::unique_ptr<keyboard::KeyboardPeers> keyboardPeers;
  std::unique_ptr<help::HelpPeers> helpPeers;
  std::unique_ptr<macros::MacrosPeers> macrosPeers;
  std::unique_ptr<directory::DirectoryPeers> directoryPeers;
  std::unique_ptr<shell::ShellPeers> shellPeers;
  std::unique_ptr<menus::MenusPeers> menusPeers;
};

// Replaces some of the modules once the defaults are built.
using ModuleSetup = std::function<void(const ModuleParts&, Modules&)>;

Modules DefaultModules(const ModuleParts& parts);

// Gives each module the peers it asks things of, once the modules are all in place; `modules`
// must stay where it is for the run.
void ConnectPeers(Modules& modules);

// Who answers the screen model and the decoder: the modem the line, the capture module the
// captures, the costs module the accounting, the timer the chronometer, the help module the
// toolkit and panels.
videotex::TerminalHooks HooksFor(Modules& modules);

}  // namespace core
