#include "core/modules.h"

#include "capture/capture_module.h"
#include "config/config_module.h"
#include "costs/costs_module.h"
#include "directory/directory_module.h"
#include "help/help_module.h"
#include "keyboard/keyboard_module.h"
#include "macros/macros_module.h"
#include "menus/menus_module.h"
#include "modem/modem_module.h"
#include "shell/shell_module.h"
#include "timer/timer_module.h"
#include "videotex/screen_model.h"

namespace core {

Modules DefaultModules(const ModuleParts& p) {
  Modules m;
  m.keyboard =
      std::make_unique<keyboard::KeyboardModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.timer = std::make_unique<timer::TimerModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.modem = std::make_unique<modem::ModemModule>(p.machine, p.state, p.toolkit, p.link);
  m.costs = std::make_unique<costs::CostsModule>(p.machine, p.state, p.toolkit);
  m.config =
      std::make_unique<config::ConfigModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.directory = std::make_unique<directory::DirectoryModule>(p.machine, p.state, p.toolkit, p.link);
  m.capture =
      std::make_unique<capture::CaptureModule>(p.machine, p.state, p.toolkit, p.terminal, p.link);
  m.macros = std::make_unique<macros::MacrosModule>(p.machine, p.state, p.toolkit);
  m.help = std::make_unique<help::HelpModule>(p.machine, p.state, p.toolkit, p.terminal, &p.link);
  m.shell = std::make_unique<shell::ShellModule>(p.machine, p.state, p.toolkit, p.link);
  m.menus = std::make_unique<menus::MenusModule>(p.machine, p.state, p.toolkit, p.link);
  m.terminal = &p.terminal;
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

// The capture module owns its names and settings; a configuration saves them from it and a load
// hands them back.
void CollectCaptureSettings(const capture::CaptureSettings& s, formats::cnf::ConfigRecord& r) {
  namespace cnf = formats::cnf;
  auto& v = r.values;
  v[cnf::kEcrase] = s.overwrite ? 1 : 0;
  v[cnf::kAdrFmt] = s.addressFormat;
  v[cnf::kLftCap] = s.windowLeft;
  v[cnf::kUpCap] = s.windowTop;
  v[cnf::kRhtCap] = s.windowRight;
  v[cnf::kDnCap] = s.windowBottom;
  r.files[cnf::kAddressExtension] = std::string(s.addressExtension.view());
  for (size_t n = 0; n < capture::CaptureSettings::kNameCount; ++n) {
    r.files[cnf::kAsciiCapture + n] = s.names[n];
  }
}

void ApplyCaptureSettings(const formats::cnf::ConfigRecord& r, capture::CaptureSettings& s) {
  namespace cnf = formats::cnf;
  const auto& v = r.values;
  s.overwrite = v[cnf::kEcrase] != 0;
  s.addressFormat = v[cnf::kAdrFmt];
  s.windowLeft = v[cnf::kLftCap];
  s.windowTop = v[cnf::kUpCap];
  s.windowRight = v[cnf::kRhtCap];
  s.windowBottom = v[cnf::kDnCap];
  s.addressExtension.Assign(r.files[cnf::kAddressExtension]);
  for (size_t n = 0; n < capture::CaptureSettings::kNameCount; ++n) {
    const std::string& name = r.files[cnf::kAsciiCapture + n];
    // The configuration screen hands back what it collected: a name it did not change keeps the
    // saved one it had.
    if (name == s.names[n]) continue;
    s.names[n] = name;
    s.savedNames[n] = name;
  }
}

// The configuration's requests: the settings the modem, the timer and the menus hold, converted
// between their own forms and the file's, and the files a load names handed to their modules.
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
    v[cnf::kChnMnu] = modules_.menus->settings.chainedMenus ? 1 : 0;
    // A costs module without a price file of its own leaves the name held.
    const std::string prices = modules_.costs->PriceFileName();
    if (!prices.empty()) r.files[cnf::kPriceFile] = prices;
    // Likewise the macro and directory files.
    const std::string macroFile = modules_.macros->MacroFileName();
    if (!macroFile.empty()) r.files[cnf::kMacroFile] = macroFile;
    const std::string directoryFile = modules_.directory->DirectoryFileName();
    if (!directoryFile.empty()) r.files[cnf::kDirectoryFile] = directoryFile;
    const timer::TimerSettings& t = modules_.timer->settings;
    v[cnf::kMaxCnx] = uint8_t(t.maxConnectionMinutes);
    v[cnf::kEcrOff] = uint8_t(t.blankDelay / 60);
    v[cnf::kHeure] = t.clockShown ? 1 : 0;
    v[cnf::kChrono] = t.chronoShown ? 1 : 0;
    v[cnf::kSon] = t.alarmOn == 'O' ? 1 : 0;
    v[cnf::kTpsMax] = t.alarmPeriod;
    v[cnf::kDuree] = t.alarmSeconds;
    CollectCaptureSettings(modules_.capture->settings, r);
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
    modules_.menus->settings.chainedMenus = v[cnf::kChnMnu] != 0;
    modules_.directory->SetDirectoryFileName(r.files[cnf::kDirectoryFile]);
    timer::TimerSettings& t = modules_.timer->settings;
    t.maxConnectionMinutes = v[cnf::kMaxCnx];
    t.blankDelay = uint16_t(v[cnf::kEcrOff] * 60);
    t.clockShown = v[cnf::kHeure] != 0;
    t.chronoShown = v[cnf::kChrono] != 0;
    t.alarmOn = v[cnf::kSon] != 0 ? 'O' : 'N';
    t.alarmPeriod = v[cnf::kTpsMax];
    t.alarmSeconds = v[cnf::kDuree];
    ApplyCaptureSettings(r, modules_.capture->settings);
  }

  void LoadMacros(std::string_view name) override { modules_.macros->LoadMacros(name); }
  void LoadPriceFile(std::string_view name) override {
    modules_.costs->SetPriceFileName(name);
    modules_.costs->LoadPriceFile(false);
  }
  void SelectModemDriver() override { modules_.modem->SelectModemDriver(false); }
  void ResetModem() override { modules_.modem->ModemCommand(modem::kResetCommand, ""); }
  void ResetTerminalScreen() override { modules_.help->ResetTerminalScreen(); }
  void DrawModePanel() override { modules_.help->DrawModePanel(); }
  void DrawSidePanel() override { modules_.help->DrawSidePanel(); }
  void SelectService(uint16_t serviceIndex) override {
    modules_.costs->SelectService(serviceIndex);
  }

 private:
  Modules& modules_;
};

// The costs module's requests: the connection's duration, which the timer's chronometer keeps.
class CostsPeersOf final : public costs::CostsPeers {
 public:
  explicit CostsPeersOf(Modules& modules) : modules_(modules) {}
  ui::BilledTime ConnectionTime() override { return modules_.timer->ConnectionTime(); }

 private:
  Modules& modules_;
};

// The information screen's requests: the costs module's figures and the timer's chronometer.
class HelpPeersOf final : public help::HelpPeers {
 public:
  explicit HelpPeersOf(Modules& modules) : m_(modules) {}
  double RunningCost() override { return m_.costs->RunningCost(); }
  double TotalCost() override { return m_.costs->TotalCost(); }
  ui::ClockTime TotalTime() override { return m_.costs->TotalTime(); }
  ui::BilledTime ConnectionTime() override { return m_.timer->ConnectionTime(); }
  void OpenMainMenu() override { m_.menus->OpenMenu("MAIN"); }
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    m_.keyboard->EncodeKey(ch, ext, shiftHeld);
  }
  void ModemCommand(int command) override { m_.modem->ModemCommand(command, {}); }

 private:
  Modules& m_;
};

// The keyboard's requests, forwarded to the modules that answer them as they stand when asked (a
// test's own modules included).
class KeyboardPeersOf final : public keyboard::KeyboardPeers {
 public:
  explicit KeyboardPeersOf(Modules& modules) : m_(modules) {}
  void OpenMenu(std::string_view menuName) override { m_.menus->OpenMenu(menuName); }
  void ModemCommand(int command, std::string_view text) override {
    m_.modem->ModemCommand(command, text);
  }
  void ResetInactivity() override { m_.timer->ResetInactivity(); }
  void SendMacro(int n) override { m_.macros->SendMacro(n); }
  void EditMacros() override { m_.macros->EditMacros(); }
  void RunProgram() override { m_.shell->RunProgram(); }
  void OpenShell() override { m_.shell->OpenShell(); }
  void OpenDirectory() override { m_.directory->OpenDirectory(); }
  void ShowHelp(std::string_view fileName, uint8_t* page) override {
    int shown = *page;
    m_.help->ShowHelp(fileName, &shown);
    *page = uint8_t(shown);
  }
  void DrawSidePanel() override { m_.help->DrawSidePanel(); }
  void ResetTerminalScreen() override { m_.help->ResetTerminalScreen(); }
  void ShowInformation() override { m_.help->ShowInformation(); }
  void ToggleScreenWidth() override { m_.config->ToggleScreenWidth(); }
  void ConfigurationScreen() override { m_.config->ConfigurationScreen(); }
  void EditPrices() override { m_.costs->EditPrices(); }
  void CaptureAsciiScreen(bool closing) override { m_.capture->CaptureAsciiScreen(closing); }
  void CaptureVtxPage(bool closing) override { m_.capture->CaptureVtxPage(closing); }
  void CaptureAddresses(bool closing) override { m_.capture->CaptureAddresses(closing); }
  void StopContinuous(keyboard::ContinuousCapture which) override {
    m_.capture->StopContinuous(int(which));
  }
  void StopContinuousCaptures() override { m_.capture->StopContinuousCaptures(); }
  void EmptyPageBuffer() override { m_.capture->EmptyPageBuffer(); }
  void AdjustCaptureWindow() override { m_.capture->AdjustCaptureWindow(); }
  void SetCaptureWindow(int left, int top, int right, int bottom) override {
    m_.capture->SetCaptureWindow(left, top, right, bottom);
  }
  void CaptureNamesDialog(bool asciiOnly) override { m_.capture->CaptureNamesDialog(asciiOnly); }
  void ReplayVtx() override { m_.capture->ReplayVtx(); }
  void StartSending() override { m_.capture->StartSending(); }

 private:
  Modules& m_;
};

// The macros' keystrokes, typed through the keyboard module as it stands when one is sent.
class MacrosPeersOf final : public macros::MacrosPeers {
 public:
  explicit MacrosPeersOf(Modules& modules) : m_(modules) {}
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    m_.keyboard->EncodeKey(ch, ext, shiftHeld);
  }

 private:
  Modules& m_;
};

// The directory's call: the modem dials and hangs up, the keyboard types the Enter after the
// service text.
class DirectoryPeersOf final : public directory::DirectoryPeers {
 public:
  explicit DirectoryPeersOf(Modules& modules) : m_(modules) {}
  void ModemCommand(int command, std::string_view text) override {
    m_.modem->ModemCommand(command, text);
  }
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    m_.keyboard->EncodeKey(ch, ext, shiftHeld);
  }
  void ShowHelp(std::string_view fileName, int* page) override {
    m_.help->ShowHelp(fileName, page);
  }
  std::string ConfigurationName() override { return m_.config->ConfigurationName(); }
  std::string ConfigurationDirectory() override { return m_.config->ConfigurationDirectory(); }
  bool ConfigChanged() override { return m_.config->ConfigChanged(); }
  bool LoadConfigurationProposing(std::string_view proposal) override {
    return m_.config->LoadConfigurationProposing(proposal);
  }
  // As at start-up: the mode's screen, empty, with its panels.
  void SetUpTerminalScreen() override {
    if (m_.terminal != nullptr) videotex::SetMode(*m_.terminal, m_.terminal->state.mode);
    m_.help->ResetTerminalScreen();
    m_.help->DrawSidePanel();
  }

 private:
  Modules& m_;
};

// The shell's requests around a program: the keyboard's hooks and mouse handler, the modem's
// hang-up, the timer's chaining and alarm, the costs' log record.
class ShellPeersOf final : public shell::ShellPeers {
 public:
  explicit ShellPeersOf(Modules& modules) : m_(modules) {}
  void RemoveInterruptHooks() override { m_.keyboard->RemoveInterruptHooks(); }
  void InstallInterruptHooks() override { m_.keyboard->InstallInterruptHooks(); }
  void RemoveMouseEventHandler() override { m_.keyboard->RemoveMouseEventHandler(); }
  void InstallMouseEventHandler() override { m_.keyboard->InstallMouseEventHandler(); }
  uint8_t StartVideoMode() override { return m_.keyboard->StartVideoMode(); }
  void ModemCommand(int command, std::string_view text) override {
    m_.modem->ModemCommand(command, text);
  }
  void SetChainOnly(bool chainOnly) override { m_.timer->SetChainOnly(chainOnly); }
  int AlarmPeriod() override {
    const timer::TimerSettings& settings = m_.timer->settings;
    return settings.alarmOn == 'O' ? settings.alarmPeriod : 0;
  }
  void WriteLogRecord() override { m_.costs->WriteLogRecord(); }

 private:
  Modules& m_;
};

// The menus' requests, forwarded to the modules that carry the commands out.
class MenusPeersOf final : public menus::MenusPeers {
 public:
  explicit MenusPeersOf(Modules& modules) : modules_(modules) {}
  void ModemCommand(int command, std::string_view text) override {
    modules_.modem->ModemCommand(command, text);
  }
  void SelectModemDriver(bool ask) override { modules_.modem->SelectModemDriver(ask); }
  menus::ModemChoices ModemSettings() override {
    menus::ModemChoices c;
    auto* modem = dynamic_cast<modem::ModemModule*>(modules_.modem.get());
    if (modem == nullptr) return c;
    const modem::ModemSettings& s = modem->settings;
    c.debug = s.debug;
    c.dtrCommand = s.dtrCommand;
    c.pulse = s.pulse;
    c.speakerCommand = s.speakerCommand;
    c.level = s.level;
    c.dialPrefix.Assign(s.dialPrefix.view());
    c.answerMode = modem->answerMode;
    c.escapeDefined = modem->profile().prefix != 0;
    c.lastNumber.Assign(modem->lastNumber.view());
    return c;
  }
  void SetModemSettings(const menus::ModemChoices& c) override {
    auto* modem = dynamic_cast<modem::ModemModule*>(modules_.modem.get());
    if (modem == nullptr) return;
    modem::ModemSettings& s = modem->settings;
    s.debug = c.debug;
    s.dtrCommand = c.dtrCommand;
    s.pulse = c.pulse;
    s.speakerCommand = c.speakerCommand;
    s.level = c.level;
    s.dialPrefix.Assign(c.dialPrefix.view());
    modem->answerMode = c.answerMode;
  }
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    modules_.keyboard->EncodeKey(ch, ext, shiftHeld);
  }
  void NextMode() override { modules_.keyboard->NextMode(); }
  bool QuitPrompt() override { return modules_.keyboard->QuitPrompt(); }
  void ShowHelp(std::string_view fileName, uint8_t* page) override {
    int p = *page;
    modules_.help->ShowHelp(fileName, &p);
    *page = static_cast<uint8_t>(p);
  }
  void ShowMainHelp() override { modules_.help->ShowMainHelp(); }
  void ResetTerminalScreen() override { modules_.help->ResetTerminalScreen(); }
  void ShowInformation() override { modules_.help->ShowInformation(); }
  void ToggleScreenWidth() override { modules_.config->ToggleScreenWidth(); }
  void ConfigurationScreen() override { modules_.config->ConfigurationScreen(); }
  void EditPrices() override { modules_.costs->EditPrices(); }
  void OpenDirectory() override { modules_.directory->OpenDirectory(); }
  void EditMacros() override { modules_.macros->EditMacros(); }
  void RunProgram() override { modules_.shell->RunProgram(); }
  void OpenShell() override { modules_.shell->OpenShell(); }
  void CaptureNamesDialog(bool asciiOnly) override {
    modules_.capture->CaptureNamesDialog(asciiOnly);
  }
  void ReplayVtx() override { modules_.capture->ReplayVtx(); }
  void StartSending() override { modules_.capture->StartSending(); }
  void CaptureAsciiScreen(bool closing) override { modules_.capture->CaptureAsciiScreen(closing); }
  void CaptureVtxPage(bool closing) override { modules_.capture->CaptureVtxPage(closing); }
  void CaptureAddresses(bool closing) override { modules_.capture->CaptureAddresses(closing); }
  void StopContinuous(menus::ContinuousCapture which) override {
    modules_.capture->StopContinuous(int(which));
  }
  void AdjustCaptureWindow() override { modules_.capture->AdjustCaptureWindow(); }
  void EmptyPageBuffer() override { modules_.capture->EmptyPageBuffer(); }
  menus::CaptureChoices CaptureSettings() override {
    const capture::CaptureSettings& s = modules_.capture->settings;
    menus::CaptureChoices c;
    c.overwrite = s.overwrite;
    c.addressFormat = s.addressFormat;
    c.addressExtension.Assign(s.addressExtension.view());
    c.sendLineEnd = s.sendLineEnd;
    return c;
  }
  void SetCaptureSettings(const menus::CaptureChoices& c) override {
    capture::CaptureSettings& s = modules_.capture->settings;
    s.overwrite = c.overwrite;
    s.addressFormat = c.addressFormat;
    s.addressExtension.Assign(c.addressExtension.view());
    s.sendLineEnd = c.sendLineEnd;
  }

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
  m.costsPeers = std::make_unique<CostsPeersOf>(m);
  m.costs->SetPeers(*m.costsPeers);
  m.helpPeers = std::make_unique<HelpPeersOf>(m);
  m.help->SetPeers(*m.helpPeers);
  m.keyboardPeers = std::make_unique<KeyboardPeersOf>(m);
  m.keyboard->SetPeers(*m.keyboardPeers);
  m.macrosPeers = std::make_unique<MacrosPeersOf>(m);
  m.macros->SetPeers(*m.macrosPeers);
  m.directoryPeers = std::make_unique<DirectoryPeersOf>(m);
  m.directory->SetPeers(*m.directoryPeers);
  m.shellPeers = std::make_unique<ShellPeersOf>(m);
  m.shell->SetPeers(*m.shellPeers);
  m.menusPeers = std::make_unique<MenusPeersOf>(m);
  m.menus->SetPeers(*m.menusPeers);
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
