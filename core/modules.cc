#include "core/modules.h"

#include "config/config_module.h"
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
  m.config = std::make_unique<config::ConfigModule>(p.machine, p.state, p.toolkit, p.link);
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

// The configuration's requests: the settings the modem and the timer hold, converted between
// their own forms and the file's, and the files a load names handed to their modules.
class ConfigPeersOfModules final : public config::ConfigPeers {
 public:
  explicit ConfigPeersOfModules(Modules& modules) : modules_(modules) {}

  void CollectSettings(formats::cnf::ConfigRecord& r) override {
    namespace cnf = formats::cnf;
    auto& v = r.values;
    if (const auto* modem = dynamic_cast<modem::ModemModule*>(modules_.modem.get())) {
      const modem::ModemSettings& s = modem->settings;
      v[cnf::kDebug] = s.debug ? 1 : 0;
      v[cnf::kPulse] = s.pulse ? 1 : 0;
      r.prefix = std::string(s.dialPrefix.view());
      v[cnf::kDtrCmd] = s.dtrCommand ? 1 : 0;
      v[cnf::kModHp] = uint8_t(s.speakerCommand - modem::kSpeakerNever + 1);
      v[cnf::kNivSon] = uint8_t(s.level - '0');
      r.files[cnf::kModemFile] = std::string(s.fileName.view());
    }
    const timer::TimerSettings& t = modules_.timer->settings;
    v[cnf::kMaxCnx] = uint8_t(t.maxConnectionMinutes);
    v[cnf::kEcrOff] = uint8_t(t.blankDelay / 60);
    v[cnf::kHeure] = t.clockShown ? 1 : 0;
    v[cnf::kChrono] = t.chronoShown ? 1 : 0;
    v[cnf::kSon] = t.alarmOn == 'O' ? 1 : 0;
    v[cnf::kTpsMax] = t.alarmPeriod;
    v[cnf::kDuree] = t.alarmSeconds;
  }

  void ApplySettings(const formats::cnf::ConfigRecord& r) override {
    namespace cnf = formats::cnf;
    const auto& v = r.values;
    if (auto* modem = dynamic_cast<modem::ModemModule*>(modules_.modem.get())) {
      modem::ModemSettings& s = modem->settings;
      s.debug = v[cnf::kDebug] != 0;
      s.pulse = v[cnf::kPulse] != 0;
      s.dialPrefix.Assign(r.prefix);
      s.dtrCommand = v[cnf::kDtrCmd] != 0;
      s.speakerCommand = uint8_t(modem::kSpeakerNever + v[cnf::kModHp] - 1);
      s.level = char('0' + v[cnf::kNivSon]);
      s.fileName.Assign(r.files[cnf::kModemFile]);
    }
    timer::TimerSettings& t = modules_.timer->settings;
    t.maxConnectionMinutes = v[cnf::kMaxCnx];
    t.blankDelay = uint16_t(v[cnf::kEcrOff] * 60);
    t.clockShown = v[cnf::kHeure] != 0;
    t.chronoShown = v[cnf::kChrono] != 0;
    t.alarmOn = v[cnf::kSon] != 0 ? 'O' : 'N';
    t.alarmPeriod = v[cnf::kTpsMax];
    t.alarmSeconds = v[cnf::kDuree];
  }

  void LoadMacros(std::string_view name) override { modules_.macros->LoadMacros(name); }
  void LoadPriceFile(std::string_view name) override {
    (void)name;
    modules_.costs->LoadPriceFile(false);
  }
  void SelectModemDriver() override { modules_.modem->SelectModemDriver(false); }
  void ResetModem() override { modules_.modem->ModemCommand(modem::kResetCommand, ""); }

 private:
  Modules& modules_;
};

}  // namespace

void ConnectPeers(Modules& m) {
  m.modemPeers = std::make_unique<ModemPeersOf>(m);
  m.modem->SetPeers(m.modemPeers.get());
  m.timerPeers = std::make_unique<TimerPeersOfModules>(m);
  m.timer->SetPeers(*m.timerPeers);
  m.configPeers = std::make_unique<ConfigPeersOfModules>(m);
  m.config->SetPeers(*m.configPeers);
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
