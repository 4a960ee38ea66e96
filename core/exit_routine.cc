// The exit routine: installed once start-up has passed the help, it runs for every ending. It
// gives the vectors, the line, the mouse and the screen back, saves what must be saved, and
// prints the closing lines.
#include "core/closing_lines.h"
#include "core/quilmar.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "ui/mouse.h"
#include "ui/services.h"

namespace core {

namespace {

constexpr uint8_t kTimerVector = 0x1C;
constexpr uint8_t kPrintScreenVector = 0x05;
constexpr uint8_t kKeyboardVector = 0x09;
constexpr int kRestoreMessages = 2;
constexpr int kHangUp = 14;
constexpr uint32_t kHangUpWaitMs = 250;

bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

}  // namespace

void Quilmar::ExitRoutine() {
  machine.SetVector(kTimerVector, savedTimerVector_);
  machine.SetVector(kPrintScreenVector, savedPrintScreenVector_);
  machine.SetVector(kKeyboardVector, savedKeyboardVector_);
  serial::ClearCallback(link);
  seams.RemoveMouseEventHandler(*this);

  if (state.initialised) {
    state.Interrupted = false;
    state.EscapePressed = false;
    seams.SavePriceFile(*this);
    seams.SaveConfiguration(*this);
  }

  state.MinitelPriority = false;
  if (link.portOpen) {
    seams.ModemCommand(*this, kRestoreMessages, "");
    if (state.connected) {
      seams.ModemCommand(*this, kHangUp, "");
      machine.Delay(kHangUpWaitMs);
      state.logPending = true;
    }
  }

  seams.StopContinuousCaptures(*this);

  if (!state.ctrlBreakEnded) {
    const bool quit = state.QuitRequested;
    if (seams.MacrosModified(*this)) {
      state.QuitRequested = false;
      seams.SaveMacros(*this);
      state.QuitRequested = quit;
    }
    if (seams.DirectoryModified(*this)) {
      state.QuitRequested = false;
      seams.AskSaveDirectory(*this);
      state.QuitRequested = quit;
    }
  }

  seams.CarrierWatch(*this);
  if (state.logPending) seams.WriteLogRecord(*this);

  // The driver leaves the vector table even when no port could be opened.
  if (link.driverPresent) serial::ComShutdown(link);
  pc::Regs reset;
  machine.Int(0x33, reset);

  GiveBackScreen();

  EndingFacts facts;
  facts.exitCode = machine.exitCode;
  facts.connected = state.connected;
  facts.logPending = state.logPending;
  facts.logEnabled = state.logEnabled;
  facts.captureRunning = state.ContinuousAscii || state.ContinuousVtx || state.ContinuousAddresses;
  facts.directoryModified = seams.DirectoryModified(*this);
  facts.totalCost = seams.TotalCost(*this);
  for (const std::string& line : ClosingLines(facts)) machine.console().WriteLine(line);

  if (previousExit_) {
    pc::Machine::ExitProc previous = std::move(previousExit_);
    previous();
  }
}

void Quilmar::GiveBackScreen() {
  const uint8_t mode = pc::bios::GetVideoMode(machine);
  if (mode != startScreen.videoMode) {
    const uint8_t start = startScreen.videoMode;
    pc::bios::SetVideoMode(machine, IsTextMode(start) ? start : (start > 1 ? 3 : 1));
  }
  machine.console().ResetWindow();
  uint8_t* cells = machine.VideoMemory();
  const int columns = std::min(startScreen.columns, machine.ScreenColumns());
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < columns; ++column) {
      const uint16_t cell = startScreen.cells[size_t(row * startScreen.columns + column)];
      const int at = 2 * (row * machine.ScreenColumns() + column);
      cells[at] = uint8_t(cell & 0xFF);
      cells[at + 1] = uint8_t(cell >> 8);
    }
  }
  pc::bios::SetCursorPosition(machine, startScreen.cursorRow, startScreen.cursorColumn);
  machine.console().textAttr = 0x07;
  pc::bios::SetCursorShape(machine, 6, 7);
  ui::SetCapsLock(toolkit, false);
  ui::SetScrollLock(toolkit, false);
}

}  // namespace core
