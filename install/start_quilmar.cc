#include "install/start_quilmar.h"

#include "install/config_dialog.h"
#include "install/file_copy.h"
#include "install/install_screen.h"
#include "install/installation.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace {

constexpr uint8_t kBlinkingAttr = 0x9F;
constexpr int kProbeAttributes = 0x37;  // every kind of entry but volume labels
constexpr std::string_view kProgram = "QUILMAR.EXE";

void PutAt(ui::Toolkit& tk, int column, int row, uint8_t attr, std::string_view text) {
  for (char c : text) ui::SetCellAt(tk, column++, row, uint8_t(c), attr);
}

// What the start does to a drive before using it: a search of all its files (which wakes a
// floppy drive up) and that drive made current.
void ProbeAndEnter(ui::Toolkit& tk, char drive) {
  pc::dos::FindData found;
  tk.machine.dos().FindFirst(std::string(1, drive) + ":*.*", kProbeAttributes, &found);
  GoTo(tk, std::string(1, drive) + ":");
}

// A child stopped by Ctrl-Break ends between the Ctrl key's press and its release: the keyboard
// state it hands back would keep Ctrl held, and INSTALL's letters would read as control keys; its
// type-ahead may be left half read. No shift key is down when the user is back here (the locks
// stay as they are), and what was typed for the child is not for INSTALL.
void ReleaseHeldKeys(pc::Machine& machine) {
  pc::Memory& memory = machine.memory();
  constexpr uint8_t kShiftKeys =
      pc::bda::kRightShift | pc::bda::kLeftShift | pc::bda::kCtrl | pc::bda::kAlt;
  constexpr uint8_t kLeftCtrlAltHeld = 0x03;   // 0040:0018 bits 0-1
  constexpr uint8_t kRightCtrlAltHeld = 0x0C;  // 0040:0096 bits 2-3
  auto clear = [&](uint16_t at, uint8_t bits) {
    memory.Poke(pc::bda::kSegment, at, uint8_t(memory.Peek(pc::bda::kSegment, at) & ~bits));
  };
  memory.PokeW(pc::bda::kSegment, pc::bda::kKbdHead, pc::bda::kKbdBuffer);
  memory.PokeW(pc::bda::kSegment, pc::bda::kKbdTail, pc::bda::kKbdBuffer);
  clear(pc::bda::kKeyboardFlags, kShiftKeys);
  clear(pc::bda::kKeyboardFlags2, kLeftCtrlAltHeld);
  clear(pc::bda::kKeyboardFlags3, kRightCtrlAltHeld);
}

}  // namespace

void StartVectors::Save(pc::Machine& machine) {
  for (size_t n = 0; n < vectors_.size(); ++n) vectors_[n] = machine.GetVector(uint8_t(n));
}

uint16_t StartVectors::Exec(pc::Machine& machine, std::string_view program, std::string_view tail,
                            uint8_t* exitCode) const {
  std::array<pc::FarPtr, 256> own;
  for (size_t n = 0; n < own.size(); ++n) {
    own[n] = machine.GetVector(uint8_t(n));
    machine.SetVector(uint8_t(n), vectors_[n]);
  }
  const uint16_t result = machine.dos().Exec(program, tail, exitCode);
  for (size_t n = 0; n < own.size(); ++n) machine.SetVector(uint8_t(n), own[n]);
  ReleaseHeldKeys(machine);
  return result;
}

std::string QuilmarArguments(const StartAnswers& answers) {
  std::string tail = "/FROM_INSTALL";
  if (answers.mousePort) tail += std::string(" /G") + answers.mousePort;
  if (!answers.modem9600) tail += " /R-";
  if (answers.lastConfiguration) tail += " /DC";
  return tail;
}

std::string_view ExecResultMessage(uint16_t result) {
  switch (result) {
    case 2:
      return "Programme absent";
    case 8:
      return "M\202moire insuffisante";
    case 10:
    case 11:
      return "Environnement non conforme";
    default:
      return {};
  }
}

void StartQuilmar(ui::Toolkit& tk, const StartVectors& vectors, uint8_t programDrive,
                  uint8_t activeDrive) {
  pc::Machine& machine = tk.machine;
  pc::Console& console = machine.console();
  const char drive = char('A' + programDrive);
  console.ResetWindow();
  console.textAttr = kScreenAttr;
  console.ClrScr();
  PutAt(tk, 29, 2, kScreenAttr,
        std::string("Ex\202cution de ") + drive + ":" + std::string(kProgram));
  console.GotoXY(1, 5);
  StartAnswers answers;
  if (!AskStartQuestions(tk, &answers)) return;
  machine.Delay(300);
  const std::string tail = QuilmarArguments(answers);

  console.ClrScr();
  PutAt(tk, 29, 2, kBlinkingAttr, "Ex\202cution");
  PutAt(tk, 38, 2, kScreenAttr, std::string(" de ") + drive + ":" + std::string(kProgram));
  ProbeAndEnter(tk, drive);
  const std::string program = std::string(1, drive) + ":" + std::string(kProgram);
  uint16_t handle = 0;
  if (machine.dos().Open(program, 0, &handle) != pc::dos::kOk) {
    ShowMessageBox(tk, std::string("Lecteur ") + drive + ": vide ou pgm. absent.");
    GoTo(tk, std::string(1, char('A' + activeDrive)) + ":");
    return;
  }
  machine.dos().Close(handle);

  uint8_t exitCode = 0;
  const uint16_t result = vectors.Exec(machine, program, " " + tail, &exitCode);
  ProbeAndEnter(tk, char('A' + activeDrive));
  // INSTALL draws in 80 columns: a child that left another mode gives its screen up with it.
  if (pc::bios::GetVideoMode(machine) != 3) pc::bios::SetVideoMode(machine, 3);
  console.ResetWindow();
  if (result == pc::dos::kOk) {
    PutAt(tk, 29, 2, kScreenAttr, "Ex\202cution");
    PutAt(tk, 23, 24, kScreenAttr, "Frappez une touche pour continuer...");
    DiscardKeys(tk);
    for (bool got = false; !got;) {
      ui::PollKey(tk, &got);
      if (!got) machine.Delay(150);
    }
    DiscardKeys(tk);
  } else if (const std::string_view message = ExecResultMessage(result); !message.empty()) {
    ShowMessageBox(tk, message);
  }
}

}  // namespace install
