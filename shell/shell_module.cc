/*
 * Runs programs and the DOS shell from inside the emulator, then brings the emulator back.
 * OpenShell and RunProgram settle what to run and both hand over to RunExternal, which saves the
 * screen, withdraws the hooks and the line callback, executes the program and undoes those steps.
 * RunExternal calls the peers without testing for them, so they must be set first. The directory a
 * program ends in travels through shellDirectory_ to the next OpenShell, while the emulator itself
 * goes back to startDirectory_.
 */
#include "shell/shell_module.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "shell/shell_rules.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace shell {

namespace {

constexpr int kNameLength = 80;
constexpr uint32_t kHangUpWaitMs = 1000;
constexpr char kDefaultInterpreter[] = "C:\\COMMAND.COM";
// Prompts sit on the middle of the screen, in 40-column coordinates.
constexpr int kPromptColumn = 1;
constexpr int kPromptRow = 12;

// Modes 0 to 3 and 7 are the BIOS text modes; the others are treated as graphics.
bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

}  // namespace

// Asking for the size serves as the existence test, and the size itself is dropped. Empty names
// and wildcards are refused before the disk is asked.
bool ShellModule::CanOpen(std::string_view name) {
  if (name.empty() || ui::HasWildcard(name)) return false;
  uint32_t size = 0;
  return ui::GetFileSize(toolkit_, name, &size) == 0;
}

// The closing backslash is cut except from a root: "C:\WORK\" becomes "C:\WORK", but the three
// characters of "C:\" stay. Drives count from A = 0, so "c:" gives 2. The drive is switched before
// the directory is tried, so when ChangeDirectory fails the new drive is already current.
uint16_t ShellModule::EnterDirectory(std::string_view directory) {
  std::string path(directory);
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  pc::Dos& dos = machine_.dos();
  if (path.size() >= 2 && path[1] == ':') {
    const uint8_t drive = uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    if (!dos.DriveExists(drive)) return pc::dos::kPathNotFound;
    dos.SetCurrentDrive(drive);
  }
  return dos.ChangeDirectory(path);
}

// The first shell opens in startDirectory_; later ones open where the last program run through
// RunExternal ended. COMSPEC is tried before the default interpreter.
void ShellModule::OpenShell() {
  if (shellDirectory_.empty()) shellDirectory_ = startDirectory_;
  if (!shellDirectory_.empty() && EnterDirectory(shellDirectory_) != 0) {
    ui::ShowError(toolkit_, "R\x82p. cible inaccessible !");
    return;
  }
  const std::string comspec = machine_.dos().GetEnv("COMSPEC");
  if (CanOpen(comspec)) {
    RunExternal(comspec, "", true);
  } else if (CanOpen(kDefaultInterpreter)) {
    RunExternal(kDefaultInterpreter, "", true);
  } else {
    ui::ShowError(toolkit_, "COMMAND.COM non trouv\x82 !");
  }
  // RunExternal has already come back here after a run; this also covers the branch where no
  // interpreter was found.
  if (!startDirectory_.empty()) EnterDirectory(startDirectory_);
}

// Tries the name as typed, then behind the PATH directories in order, then offers the list. An
// empty result means nothing that opens was found or chosen.
std::string ShellModule::FindProgram(std::string_view name) {
  if (CanOpen(name)) return std::string(name);
  if (SearchableAlongPath(name)) {
    for (const std::string& directory : PathDirectories(machine_.dos().GetEnv("PATH"))) {
      const std::string candidate = directory + std::string(name);
      if (CanOpen(candidate)) return candidate;
    }
  }
  std::string chosen(name);
  if (ui::ChooseFile(toolkit_, "EXE", chosen).chosen && CanOpen(chosen)) return chosen;
  return {};
}

void ShellModule::RunProgram() {
  std::string typed = lastProgram.empty() ? std::string("*.EXE") : lastProgram;
  if (!ui::AskText(toolkit_, "Programme: ", kPromptColumn, kPromptRow, 0, false, kNameLength,
                   typed) ||
      state_.Interrupted) {
    return;
  }
  // The remembered argument belongs to the previous program, so a different name starts with an
  // empty one.
  if (typed != lastProgram) lastArgument.clear();
  const std::string program = FindProgram(RunnableProgramName(typed));
  if (program.empty()) {
    // Leaving with Escape is the user's choice, not a failed search, so it gets no message.
    if (!state_.EscapePressed && !state_.Interrupted) {
      ui::ShowError(toolkit_, "Programme inaccessible.");
    }
    return;
  }
  // Keeps the text as typed rather than the path found, and only once a program was found, so a
  // failed name is not offered next time.
  lastProgram = typed;

  std::string argument = lastArgument;
  if (!ui::AskText(toolkit_, "Fichier/Cmde: ", kPromptColumn, kPromptRow, 1, false, kNameLength,
                   argument)) {
    return;
  }
  // Stored before the file list is offered, so a file picked there does not replace what was
  // typed.
  lastArgument = argument;
  ArgumentParts parts = SplitArgument(argument);
  // The file is looked for as typed; only the list offered for it takes any extension.
  if (!parts.file.empty() && !CanOpen(parts.file) &&
      ui::AskYesNo(toolkit_,
                   "Pr\x82"
                   "ciser 1 fichier ?(o/N)")) {
    // Without an extension the list is widened: "LETTER" is offered as "LETTER.*".
    std::string chosen = HasExtension(parts.file) ? parts.file : parts.file + ".*";
    if (ui::ChooseFile(toolkit_, "*", chosen).chosen) parts.file = chosen;
  }
  RunExternal(program, parts.CommandLine(), false);
}

void ShellModule::WriteShellBanner() {
  pc::Console& console = machine_.console();
  console.textAttr = 0x07;
  console.WriteLine("");
  console.Write("Pour retrouver QUILMAR,commandez ");
  console.textAttr = ui::Attribute(toolkit_.palette.InUse(ui::Panel::kMenus));
  console.Write(" EXIT ");
  console.textAttr = 0x07;
  console.WriteLine(".");
  if (state_.connected) {
    console.WriteLine("");
    console.WriteLine("N'oubliez pas que vous \x88tes CONNECT\x90. ");
    if (const int period = peers_->AlarmPeriod(); period > 0) {
      console.Write("L'alarme pr\x82viendra toutes les ");
      // A period of 1 reads "toutes les minutes.", and 5 reads "toutes les 5 minutes."
      if (period > 1) console.Write(std::to_string(period) + " ");
      console.Write("minutes.");
    }
  }
}

// A program's last words stay on the screen until the user has read them: the question is
// asked whenever the cursor has left the top row.
void ShellModule::WaitBeforeComingBack() {
  // Rows count from 0 here, so a program that left the cursor on the top row returns without a
  // question.
  if (pc::bios::GetCursor(machine_).row < 1) return;
  pc::Console& console = machine_.console();
  console.WriteLine("");
  console.Write("Frappez une touche");
  if (state_.MousePresent) {
    console.WriteLine(", ou cliquez sur un bouton de la souris,");
  } else {
    console.Write(" ");
  }
  console.Write(
      "pour r\x82"
      "activer l'\x82mulateur...");
  ui::WaitKeyOrClick(toolkit_);
  // An interruption during the wait just answers the question. It is cleared and the remaining
  // keys are drained so that neither acts on the emulator.
  state_.Interrupted = false;
  bool got = true;
  while (got) ui::PollKey(toolkit_, &got);
}

// The shell's screen is what the user will find when the emulator ends, less the corner the
// timer may have written on.
void ShellModule::KeepShellScreenAsStartScreen() {
  uint8_t columns = 80;
  const uint8_t mode = pc::bios::GetVideoMode(machine_, &columns);
  // The mode is kept even when fromInstall skips the screen, since the next shell starts in it.
  keptVideoMode_ = mode;
  if (state_.fromInstall) return;
  KeepScreen();
  const int width = startScreen_.columns;
  // Blanks the last 11 cells of the top row, columns 69 to 79 on an 80-column screen. 0x0720 is a
  // space (0x20) with attribute 0x07.
  for (int column = width - 11; column < width; ++column) {
    startScreen_.cells[size_t(column)] = uint16_t(0x0720);
  }
}

void ShellModule::ReopenLine() {
  if (serial::ComOpenLink(link_, serial::OpenVariant::kAfterShell, state_.connected) ==
      serial::OpenResult::kNoPort) {
    machine_.Halt(kExitNoPort);
  }
  // Nothing read the line meanwhile: what came in is not for the page now shown.
  serial::ComFlushBuffers(link_);
}

void ShellModule::RunExternal(std::string_view program, std::string_view commandLine,
                              bool isShell) {
  // 1. What the emulator's screen was.
  SavedScreen saved;
  const ui::MouseSnapshot mouse = ui::SaveMouse(toolkit_);
  // The pointer is hidden before the copy below so that it is not saved as part of the screen.
  ui::HidePointer(toolkit_);
  saved.videoMode = pc::bios::GetVideoMode(machine_);
  // Two bytes per cell: 4000 at 80 columns, which fills the buffer, and 2000 at 40.
  std::memcpy(saved.cells.data(), machine_.VideoMemory(),
              size_t(machine_.ScreenColumns()) * 25 * 2);
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  saved.cursorColumn = cursor.column;
  saved.cursorRow = cursor.row;
  saved.cursorStart = cursor.start;
  saved.cursorEnd = cursor.end;
  state_.emulatorActive = false;

  // 2. The screen the program starts on.
  if (isShell) {
    // A negative keptVideoMode_ means no shell screen was kept yet, so the peers' start mode is
    // used. A graphics mode such as 6 is replaced by 3.
    const uint8_t start = keptVideoMode_ >= 0 ? uint8_t(keptVideoMode_) : peers_->StartVideoMode();
    pc::bios::SetVideoMode(machine_, IsTextMode(start) ? start : (start > 1 ? 3 : 1));
    machine_.console().ResetWindow();
    if (!state_.fromInstall) GiveBackScreen(pc::bios::GetVideoMode(machine_));
    WriteShellBanner();
  } else {
    pc::bios::SetVideoMode(machine_, 3);
    machine_.console().ResetWindow();
  }

  // 3-5. The program's keyboard, mouse and, with /H-, no connection behind it.
  peers_->RemoveMouseEventHandler();
  ui::SetColumnLimits(toolkit_, 1, 1);
  ui::SetRowLimits(toolkit_, 1, 1);
  pc::bios::SetCursorShape(machine_, 6, 7);
  const bool capsLock = ui::CapsLockOn(toolkit_);
  ui::SetCapsLock(toolkit_, false);
  ui::SetScrollLock(toolkit_, false);
  peers_->RemoveInterruptHooks();
  if (state_.noConnectionCheck) {
    if (state_.connected) {
      // The hang-up goes out before chain-only is set, and gets one second of machine time to take
      // effect.
      peers_->ModemCommand(kHangUpCommand, "");
      machine_.Delay(kHangUpWaitMs);
    }
    peers_->SetChainOnly(true);
  }

  // 6. The program itself: the line stays open but tells the emulator nothing.
  serial::ClearCallback(link_);
  uint8_t exitCode = 0;
  // A non-empty tail gets a leading space, as DOS command tails have: "A.TXT" becomes " A.TXT".
  const std::string tail = commandLine.empty() ? std::string() : " " + std::string(commandLine);
  const uint16_t execError = machine_.dos().Exec(program, tail, &exitCode);
  if (state_.noConnectionCheck) peers_->SetChainOnly(false);

  // 7. What the program leaves.
  const uint8_t modeNow = pc::bios::GetVideoMode(machine_);
  // A shell that ends in a graphics mode leaves no text screen to keep, so it is handled like a
  // program.
  if (isShell && IsTextMode(modeNow)) {
    KeepShellScreenAsStartScreen();
  } else {
    WaitBeforeComingBack();
  }

  // 8-10. The emulator's screen and hooks.
  pc::bios::SetVideoMode(machine_, IsTextMode(saved.videoMode) ? saved.videoMode : 3);
  machine_.console().ResetWindow();
  // The mode must be set first: that clears the screen and makes ScreenColumns match the saved
  // cells.
  std::memcpy(machine_.VideoMemory(), saved.cells.data(),
              size_t(machine_.ScreenColumns()) * 25 * 2);
  pc::bios::SetCursorPosition(machine_, saved.cursorRow, saved.cursorColumn);
  if (state_.connected && state_.ModePanelShown) {
    ui::ClearTerminalScreen(toolkit_, state_.ScreenColumns);
  }
  pc::bios::SetCursorShape(machine_, saved.cursorStart, saved.cursorEnd);
  if (state_.logPending) peers_->WriteLogRecord();
  peers_->InstallInterruptHooks();
  // Scroll Lock is derived from scrollMode, not from its state before the program.
  ui::SetScrollLock(toolkit_, !state_.scrollMode);
  state_.emulatorActive = true;

  // 11-12. The line and the mouse.
  ReopenLine();
  if (state_.MousePresent) {
    ui::MouseInit(toolkit_);
    ui::SetSensitivity(toolkit_, state_.MouseSensitivity, uint16_t(state_.MouseSensitivity * 2));
    ui::SetColumnLimits(toolkit_, 1, 40);
    ui::SetRowLimits(toolkit_, 1, 25);
    ui::RestoreMouse(toolkit_, mouse);
    ui::ShowPointer(toolkit_);
    peers_->InstallMouseEventHandler();
  }

  // 13. Caps Lock, and the directory the user was in kept for the next shell.
  ui::SetCapsLock(toolkit_, capsLock);
  // Must be read before the return to startDirectory_, which would otherwise be what is kept. It
  // is updated after programs as well as shells.
  shellDirectory_ = ui::CurrentDirectory(toolkit_);
  if (!startDirectory_.empty()) {
    if (const uint16_t error = EnterDirectory(startDirectory_)) ui::ShowFileError(toolkit_, error);
  }
  // Held back until now so that the message appears on the restored screen.
  if (execError != 0) ui::ShowExecError(toolkit_, execError);
}

}  // namespace shell
