// The exit routine: installed once start-up has passed the help, it runs for every ending. It
// gives the vectors, the line, the mouse and the screen back, saves what must be saved, and
// prints the closing lines.
#include "core/closing_lines.h"
#include "core/quilmar.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"

namespace core {

namespace {

constexpr uint32_t kHangUpWaitMs = 250;

}  // namespace

void Quilmar::ExitRoutine() {
  modules.timer->RemoveInterruptHooks();
  modules.keyboard->RemoveInterruptHooks();
  serial::ClearCallback(link);
  modules.keyboard->RemoveMouseEventHandler();

  if (state.initialised) {
    state.Interrupted = false;
    state.EscapePressed = false;
    modules.costs->SaveLastPrices();
    modules.config->SaveConfiguration();
  }

  state.MinitelPriority = false;
  if (link.portOpen) {
    modules.modem->ModemCommand(modem::kRestoreMessagesCommand, "");
    if (state.connected) {
      modules.modem->ModemCommand(modem::kHangUpCommand, "");
      machine.Delay(kHangUpWaitMs);
      // The connection is billed and logged now, once: the carrier seen dropping below is the
      // same connection.
      modules.costs->EndConnectionAtExit();
    }
  }

  modules.capture->StopContinuousCaptures();

  if (!state.ctrlBreakEnded) {
    const bool quit = state.QuitRequested;
    if (modules.macros->MacrosModified()) {
      state.QuitRequested = false;
      modules.macros->SaveMacros();
      state.QuitRequested = quit;
    }
    if (modules.directory->DirectoryModified()) {
      state.QuitRequested = false;
      modules.directory->AskSaveDirectory();
      state.QuitRequested = quit;
    }
  }

  modules.modem->CarrierWatch();
  if (state.logPending) modules.costs->WriteLogRecordAtExit();

  // The driver leaves the vector table even when no port could be opened.
  if (link.driverPresent) serial::ComShutdown(link);
  pc::Regs reset;
  machine.Int(pc::ivt::kMouse, reset);

  modules.shell->GiveBackScreen(modules.keyboard->StartVideoMode());

  EndingFacts facts;
  facts.exitCode = machine.exitCode;
  facts.connected = state.connected;
  facts.logPending = state.logPending;
  facts.logEnabled = state.logEnabled;
  facts.captureRunning = state.ContinuousAscii || state.ContinuousVtx || state.ContinuousAddresses;
  facts.directoryModified = modules.directory->DirectoryModified();
  facts.totalCost = modules.costs->TotalCost();
  for (const std::string& line : ClosingLines(facts)) machine.console().WriteLine(line);

  if (previousExit_) {
    pc::Machine::ExitProc previous = std::move(previousExit_);
    previous();
  }
}

}  // namespace core
