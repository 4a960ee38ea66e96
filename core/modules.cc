#include "core/modules.h"

#include "costs/costs_module.h"

namespace core {

Modules DefaultModules(const ModuleParts& p) {
  Modules m;
  m.keyboard =
      std::make_unique<keyboard::KeyboardPort>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.timer = std::make_unique<timer::TimerPort>(p.machine, p.state);
  m.modem = std::make_unique<modem::ModemPort>(p.machine, p.state, p.link);
  m.costs = std::make_unique<costs::CostsModule>(p.machine, p.state, p.toolkit);
  m.config = std::make_unique<config::ConfigPort>(p.machine, p.state, p.toolkit);
  m.directory = std::make_unique<directory::DirectoryPort>(p.machine, p.state, p.toolkit);
  m.capture = std::make_unique<capture::CapturePort>(p.machine, p.state, p.toolkit, p.terminal);
  m.macros = std::make_unique<macros::MacrosPort>(p.machine, p.state, p.toolkit);
  m.help = std::make_unique<help::HelpPort>(p.machine, p.state, p.toolkit, p.terminal);
  m.shell = std::make_unique<shell::ShellPort>(p.machine, p.state, p.toolkit);
  return m;
}

videotex::TerminalHooks HooksFor(Modules& m) {
  videotex::TerminalHooks hooks;
  hooks.line = m.modem.get();
  hooks.capture = m.capture.get();
  hooks.accounting = m.costs.get();
  hooks.chronometer = m.timer.get();
  hooks.ui = m.help.get();
  return hooks;
}

}  // namespace core
