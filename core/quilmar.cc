// Start-up in its fixed order, and the single polling main loop.
#include "core/quilmar.h"

#include "core/help_text.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "ui/file_names.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/videotex_decoder.h"

namespace core {

namespace {

constexpr char kLastConfiguration[] = "LASTCONF.CNF";

ui::ToolkitOptions QuilmarToolkitOptions(Quilmar& q) {
  ui::ToolkitOptions options;
  options.serialByteWaiting = [&q] { return serial::ComBytesWaiting(q.link); };
  options.unblankScreen = [&q] { videotex::UnblankScreen(q.terminal); };
  return options;
}

}  // namespace

Quilmar::Quilmar(pc::Machine& m, const ModuleSetup& setup)
    : machine(m), toolkit(m, state, QuilmarToolkitOptions(*this)), link(m), terminal(m, state) {
  const ModuleParts parts{machine, state, toolkit, link, terminal};
  modules = DefaultModules(parts);
  if (setup) setup(parts, modules);
  ConnectPeers(modules);
  terminal.hooks = HooksFor(modules);
}

Quilmar::~Quilmar() {
  // Nothing of this program may stay reachable through the vector table once it is gone.
  if (!callbackRoutine_.IsNull()) machine.RemoveRoutine(callbackRoutine_);
}

int QuilmarMain(pc::Machine& machine) {
  auto quilmar = std::make_shared<Quilmar>(machine);
  return quilmar->Run();
}

void Quilmar::SyncLinkSettings() {
  link.settings.portIndex = state.portIndex;
  link.settings.mouseReservedPort = state.mouseReservedPort;
  link.settings.modemControl = state.modemControl;
  link.settings.flowControl = state.flowControl;
  link.settings.DirectCalls = state.DirectCalls;
}

int Quilmar::Run() {
  // Ctrl-Break is taken from the very start: it asks the program to end as Alt-X does, with a
  // low tone that does not hold up the handler.
  breakHook_.Take([this](pc::Regs&) {
    state.QuitRequested = true;
    state.ctrlBreakEnded = true;
    videotex::ToneWithoutWaiting(terminal, 100, 400);
  });

  options = ParseCommandLine(SplitCommandTail(machine.dos().CommandTail()));
  InitModules();

  state.initialised = false;
  if (options.help) ShowHelpAndStop();

  // The exit routine keeps the program alive until it has run, whenever the run ends.
  std::shared_ptr<Quilmar> held = shared_from_this();
  previousExit_ = machine.SwapExitProc([held] { held->ExitRoutine(); });

  ApplyOptions();
  ConfigurationStep();

  state.initialised = true;
  if (options.mono) state.ColourScreen = 'N';
  if (options.colour) state.ColourScreen = 'O';
  ui::ApplyPalette(toolkit);
  if (options.columns40) state.ScreenColumns = 40;
  if (options.columns80) state.ScreenColumns = 80;

  videotex::SetMode(terminal, state.mode);
  modules.help->ResetTerminalScreen();
  modules.help->DrawSidePanel();

  modules.timer->InstallInterruptHooks();
  modules.keyboard->InstallInterruptHooks();

  callbackRoutine_ = machine.InstallRoutine([this](pc::Regs&) {
    modules.timer->ResetInactivity();
    videotex::UnblankScreen(terminal);
  });
  serial::SetCallback(link, callbackRoutine_);
  modules.keyboard->InstallMouseEventHandler();
  ui::SetColumnLimits(toolkit, 1, 40);
  ui::SetRowLimits(toolkit, 1, 25);
  ui::SetMousePosition(toolkit, 20, 12);
  ui::SetSensitivity(toolkit, state.MouseSensitivity, uint16_t(2 * state.MouseSensitivity));
  ui::ShowPointer(toolkit);

  OpenLink();
  modules.modem->InitialiseModem();

  state.quitAfterHangUp = false;
  while (Turn()) {
  }
  return kExitNormal;
}

void Quilmar::InitModules() {
  const bool helpAsked = options.help;
  ui::InitToolkit(toolkit);
  modules.keyboard->Start();
  SyncLinkSettings();
  serial::ComStartup(link);
  modules.costs->InitConnectionLog(helpAsked);
  modules.capture->Start(helpAsked);
  modules.modem->Start(helpAsked);
  videotex::InitScreenModel(terminal);
  modules.timer->Start();
  state.programDirectory.Assign(pc::dos::UpperCase(ui::DirectoryPart(machine.dos().ProgramPath())));
  modules.help->Start(helpAsked);
  modules.costs->Start(helpAsked);
  modules.macros->Start(helpAsked);
  modules.config->Start(helpAsked);
  modules.directory->Start(helpAsked);
  modules.shell->Start();
}

void Quilmar::ShowHelpAndStop() {
  pc::bios::SetVideoMode(machine, modules.keyboard->StartVideoMode() == 7 ? 7 : 3);
  machine.console().ResetWindow();
  ui::SetScrollLock(toolkit, false);
  pc::Console& console = machine.console();
  console.textAttr = videotex::kPlainAttribute;
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    console.WriteLine(kHelpLines[i]);
    if (i == 0) console.WriteLine("");
  }
  serial::ComShutdown(link);
  machine.Halt(kExitHelp);
}

void Quilmar::ApplyOptions() {
  state.fromInstall = options.fromInstall;
  state.DirectCalls = options.directCalls;
  if (options.noConfiguration) state.askConfiguration = false;
  if (options.lastConfiguration) {
    state.configFileGiven = true;
    state.configFileName.Assign(std::string(state.programDirectory.view()) + kLastConfiguration);
  }
  if (!options.configFile.empty()) {
    state.configFileGiven = true;
    state.configFileName.Assign(ui::ForceExtension("CNF", options.configFile));
  }
  if (options.mousePort >= 0) {
    state.mouseReservedPort = uint8_t(options.mousePort);
    serial::ComPortEnable(link, uint16_t(options.mousePort), false);
  }
  ui::MouseInit(toolkit);
  if (options.noFlowControl) state.flowControl = false;
  if (options.noMouse) state.MousePresent = false;
  if (options.leftHanded) state.LeftHanded = true;
  if (options.sensitivity != 0) state.MouseSensitivity = options.sensitivity;
  if (options.noBuzzer) state.SoundEnabled = false;
  if (options.explodingMenus) state.ExplodingFrames = true;
  if (options.noConnectionCheck) state.noConnectionCheck = true;
  if (options.leavePrintScreen) state.hookPrintScreen = false;
  if (options.noLog) state.logEnabled = false;
  if (options.mono) state.ColourScreen = 'N';
  ui::ApplyPalette(toolkit);
  SyncLinkSettings();
}

void Quilmar::ConfigurationStep() {
  if (!state.askConfiguration && !state.configFileGiven) return;
  ui::SetColumnLimits(toolkit, 22, 22);
  ui::SetRowLimits(toolkit, 23, 23);
  ui::ShowPointer(toolkit);
  modules.config->LoadConfiguration();
  ui::HidePointer(toolkit);
  if (state.QuitRequested) machine.Halt(kExitQuitAtStart);
}

void Quilmar::OpenLink() {
  SyncLinkSettings();
  if (serial::ComOpenLink(link, serial::OpenVariant::kStartUp) == serial::OpenResult::kNoPort) {
    machine.Halt(kExitNoPort);
  }
  state.portIndex = link.settings.portIndex;
}

bool Quilmar::Turn() {
  bool busy = false;
  if (serial::ComBytesWaiting(link)) {
    uint8_t b = 0;
    if (serial::ComRead(link, &b)) {
      busy = true;
      videotex::DispatchByte(terminal, b);
      if (state.answerEcho) serial::ComWrite(link, &b, 1);
    }
  }
  // The kiosk is read once the page has gone past row 10, so from a page begun since the last
  // call ended: that call's page, left with its cursor low, would give 3611. A new page begins
  // above row 10, whether before the connection is seen (a Hayes modem's carrier, watched once
  // a second) or after it (a Minitel's report).
  const int cursorRow = videotex::GetCursor(terminal).row;
  if (connectedBefore_ && !state.connected) pageBegunSinceLastCall_ = false;
  connectedBefore_ = state.connected;
  if (cursorRow <= 10) pageBegunSinceLastCall_ = true;
  if (cursorRow > 10 && pageBegunSinceLastCall_ && state.serviceIndex == 0 && state.connected &&
      state.modemControl != state::kNoModemControl) {
    videotex::IdentifyService(terminal);
  }
  // A record that could not be written stays pending; the module tries it again now and then
  // while the rest of the turn goes on, so the keyboard is still served.
  if (state.logPending) modules.costs->WriteLogRecord();
  if (modules.keyboard->ServeKeyboard()) busy = true;
  if (modules.help->ServeMouse()) busy = true;
  if (state.messageSending) {
    std::string echo;
    modules.capture->SendNextMessagePiece(&echo);
    if (state.localEcho) {
      for (char c : echo) videotex::DispatchByte(terminal, uint8_t(c));
    }
    if (state.modemControl != state::kNoModemControl && !state.connected)
      state.messageSending = false;
    busy = true;
  }
  if (state.QuitRequested) return false;
  if (state.quitAfterHangUp && !state.connected && !state.logPending) return false;
  // A turn that found nothing to do waits for the next interrupt or host event.
  if (!busy) machine.Idle();
  return true;
}

}  // namespace core
