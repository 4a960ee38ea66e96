// QUILMAR itself: the order of start-up, the main loop that drives the emulator, and the exit
// routine that gives the machine back and prints the end-of-run summary. One Quilmar is held for
// the run (the exit routine keeps it alive until it has run); each test builds its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/command_line.h"
#include "core/modules.h"
#include "platform/bios/vectors.h"
#include "platform/machine.h"
#include "platform/vector_hook.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace core {

// Exit codes of QUILMAR.
inline constexpr uint8_t kExitNormal = 0;
inline constexpr uint8_t kExitHelp = 1;
inline constexpr uint8_t kExitQuitAtStart = 2;
inline constexpr uint8_t kExitNoPort = 4;

struct Quilmar : std::enable_shared_from_this<Quilmar> {
  // Without a setup of its own, the program uses the default modules.
  explicit Quilmar(pc::Machine& m, const ModuleSetup& setup = nullptr);
  ~Quilmar();
  Quilmar(const Quilmar&) = delete;
  Quilmar& operator=(const Quilmar&) = delete;

  // Start-up and main loop. Returns the exit code of a normal end; the other ends go through
  // the machine's Halt. Once start-up has installed the exit routine, it holds this object.
  int Run();
  // One turn of the main loop; false once the loop is to end.
  bool Turn();

  pc::Machine& machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
  videotex::Terminal terminal;
  Modules modules;
  CommandLine options;

 private:
  void InitModules();
  void ShowHelpAndStop();
  void ApplyOptions();
  void ConfigurationStep();
  void OpenLink();
  void ExitRoutine();
  void SyncLinkSettings();

  pc::VectorHook breakHook_{machine, pc::ivt::kCtrlBreak};
  pc::FarPtr callbackRoutine_;
  pc::Machine::ExitProc previousExit_;
  // The cursor has stood at or above row 10 since the last call ended: until then the screen is
  // still that call's page, whose cursor may lie low already.
  bool pageBegunSinceLastCall_ = true;
  bool connectedBefore_ = false;
};

// The program's body for the program runner: builds QUILMAR on the machine and runs it.
int QuilmarMain(pc::Machine& machine);

}  // namespace core
