#include "core/modules.h"

#include "modem/modem_module.h"
#include "timer/timer_module.h"

namespace core {

Modules DefaultModules(const ModuleParts& p) {
  Modules m;
  m.keyboard =
      std::make_unique<keyboard::KeyboardPort>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.timer = std::make_unique<timer::TimerModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.modem = std::make_unique<modem::ModemModule>(p.machine, p.state, p.toolkit, p.link);
  m.costs = std::make_unique<costs::CostsPort>(p.machine, p.state, p.toolkit);
  m.config = std::make_unique<config::ConfigPort>(p.machine, p.state, p.toolkit);
  m.directory = std::make_unique<directory::DirectoryPort>(p.machine, p.state, p.toolkit);
  m.capture = std::make_unique<capture::CapturePort>(p.machine, p.state, p.toolkit, p.terminal);
  m.macros = std::make_unique<macros::MacrosPort>(p.machine, p.state, p.toolkit);
  m.help = std::make_unique<help::HelpPort>(p.machine, p.state, p.toolkit, p.terminal);
  m.shell = std::make_unique<shell::ShellPort>(p.machine, p.state, p.toolkit);
  return m;
}

namespace {

// The modem's requests, forwarded to the modules that answer them.
class ModemPeersOf final : public modem::ModemPeers {
 public:
  explicit ModemPeersOf(Modules& modules) : modules_(modules) {}
  void EndConnection() override { modules_.costs->EndConnection(); }
  void ZeroChronometer() override { modules_.timer->ZeroChronometer(); }

 private:
  Modules& modules_;
};

// The timer's requests, answered by the modem module in place when they are made.
class TimerPeersOfModules : public timer::TimerPeers {
 public:
  explicit TimerPeersOfModules(Modules& modules) : modules_(modules) {}
  void ModemCommand(int command, std::string_view text) override {
    modules_.modem->ModemCommand(command, text);
  }
  void CarrierWatch() override { modules_.modem->CarrierWatch(); }

 private:
  Modules& modules_;
};

}  // namespace

void ConnectPeers(Modules& m) {
  m.modemPeers = std::make_unique<ModemPeersOf>(m);
  m.modem->SetPeers(m.modemPeers.get());
  m.timerPeers = std::make_unique<TimerPeersOfModules>(m);
  m.timer->SetPeers(*m.timerPeers);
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
