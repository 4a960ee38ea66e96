#include "core/modules.h"

#include "keyboard/keyboard_module.h"

namespace core {

Modules DefaultModules(const ModuleParts& p) {
  Modules m;
  m.keyboard =
      std::make_unique<keyboard::KeyboardModule>(p.machine, p.state, p.toolkit, p.link, p.terminal);
  m.timer = std::make_unique<timer::TimerPort>(p.machine, p.state);
  m.modem = std::make_unique<modem::ModemPort>(p.machine, p.state, p.link);
  m.costs = std::make_unique<costs::CostsPort>(p.machine, p.state, p.toolkit);
  m.config = std::make_unique<config::ConfigPort>(p.machine, p.state, p.toolkit);
  m.directory = std::make_unique<directory::DirectoryPort>(p.machine, p.state, p.toolkit);
  m.capture = std::make_unique<capture::CapturePort>(p.machine, p.state, p.toolkit, p.terminal);
  m.macros = std::make_unique<macros::MacrosPort>(p.machine, p.state, p.toolkit);
  m.help = std::make_unique<help::HelpPort>(p.machine, p.state, p.toolkit, p.terminal);
  m.shell = std::make_unique<shell::ShellPort>(p.machine, p.state, p.toolkit);
  return m;
}

void ModulePeers::ModemCommand(int command, std::string_view text) {
  m_.modem->ModemCommand(command, text);
}
void ModulePeers::ResetInactivity() {
  m_.timer->ResetInactivity();
}
void ModulePeers::SendMacro(int n) {
  m_.macros->SendMacro(n);
}
void ModulePeers::EditMacros() {
  m_.macros->EditMacros();
}
void ModulePeers::RunProgram() {
  m_.shell->RunProgram();
}
void ModulePeers::OpenShell() {
  m_.shell->OpenShell();
}
void ModulePeers::OpenDirectory() {
  m_.directory->OpenDirectory();
}
void ModulePeers::ShowHelp(std::string_view fileName, uint8_t* page) {
  int shown = *page;
  m_.help->ShowHelp(fileName, &shown);
  *page = uint8_t(shown);
}
void ModulePeers::DrawSidePanel() {
  m_.help->DrawSidePanel();
}
void ModulePeers::ResetTerminalScreen() {
  m_.help->ResetTerminalScreen();
}
void ModulePeers::ShowInformation() {
  m_.help->ShowInformation();
}
void ModulePeers::ToggleScreenWidth() {
  m_.config->ToggleScreenWidth();
}
void ModulePeers::ConfigurationScreen() {
  m_.config->ConfigurationScreen();
}
void ModulePeers::EditPrices() {
  m_.costs->EditPrices();
}
void ModulePeers::CaptureAsciiScreen(bool closing) {
  m_.capture->CaptureAsciiScreen(closing);
}
void ModulePeers::CaptureVtxPage(bool closing) {
  m_.capture->CaptureVtxPage(closing);
}
void ModulePeers::CaptureAddresses(bool closing) {
  m_.capture->CaptureAddresses(closing);
}
void ModulePeers::StopContinuous(keyboard::ContinuousCapture which) {
  m_.capture->StopContinuous(int(which));
}
void ModulePeers::StopContinuousCaptures() {
  m_.capture->StopContinuousCaptures();
}
void ModulePeers::EmptyPageBuffer() {
  m_.capture->EmptyPageBuffer();
}
void ModulePeers::AdjustCaptureWindow() {
  m_.capture->AdjustCaptureWindow();
}
void ModulePeers::SetCaptureWindow(int left, int top, int right, int bottom) {
  m_.capture->SetCaptureWindow(left, top, right, bottom);
}
void ModulePeers::CaptureNamesDialog(bool asciiOnly) {
  m_.capture->CaptureNamesDialog(asciiOnly);
}
void ModulePeers::ReplayVtx() {
  m_.capture->ReplayVtx();
}
void ModulePeers::StartSending() {
  m_.capture->StartSending();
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
