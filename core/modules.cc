#include "core/modules.h"

#include "costs/costs_module.h"
#include "directory/directory_module.h"
#include "help/help_module.h"
#include "keyboard/keyboard_module.h"
#include "macros/macros_module.h"
#include "modem/modem_module.h"
#include "timer/timer_module.h"

namespace core {

Modules DefaultModules(const ModuleParts& p) {
  Modules m;
  m.keyboard =
      std::make_unique<keyboard::KeyboardModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.timer = std::make_unique<timer::TimerModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.modem = std::make_unique<modem::ModemModule>(p.machine, p.state, p.toolkit, p.link);
  m.costs = std::make_unique<costs::CostsModule>(p.machine, p.state, p.toolkit);
  m.config = std::make_unique<config::ConfigPort>(p.machine, p.state, p.toolkit);
  m.directory = std::make_unique<directory::DirectoryModule>(p.machine, p.state, p.toolkit, p.link);
  m.capture = std::make_unique<capture::CapturePort>(p.machine, p.state, p.toolkit, p.terminal);
  m.macros = std::make_unique<macros::MacrosModule>(p.machine, p.state, p.toolkit);
  m.help = std::make_unique<help::HelpModule>(p.machine, p.state, p.toolkit, p.terminal);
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

// The costs module's requests: the connection's duration, which the timer's chronometer keeps.
class CostsPeersOf final : public costs::CostsPeers {
 public:
  explicit CostsPeersOf(Modules& modules) : modules_(modules) {}
  ui::BilledTime ConnectionTime() override { return modules_.timer->ConnectionTime(); }

 private:
  Modules& modules_;
};

// The keyboard's requests, forwarded to the modules that answer them as they stand when asked (a
// test's own modules included). The menus have no module yet: opening one does nothing.
class KeyboardPeersOf final : public keyboard::KeyboardPeers {
 public:
  explicit KeyboardPeersOf(Modules& modules) : m_(modules) {}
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

 private:
  Modules& m_;
};

}  // namespace

void ConnectPeers(Modules& m) {
  m.modemPeers = std::make_unique<ModemPeersOf>(m);
  m.modem->SetPeers(m.modemPeers.get());
  m.timerPeers = std::make_unique<TimerPeersOfModules>(m);
  m.timer->SetPeers(*m.timerPeers);
  m.costsPeers = std::make_unique<CostsPeersOf>(m);
  m.costs->SetPeers(*m.costsPeers);
  m.keyboardPeers = std::make_unique<KeyboardPeersOf>(m);
  m.keyboard->SetPeers(*m.keyboardPeers);
  m.macrosPeers = std::make_unique<MacrosPeersOf>(m);
  m.macros->SetPeers(*m.macrosPeers);
  m.directoryPeers = std::make_unique<DirectoryPeersOf>(m);
  m.directory->SetPeers(*m.directoryPeers);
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
