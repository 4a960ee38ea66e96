// QUILMAR itself: the order of start-up, the main loop that drives the emulator, and the exit
// routine that gives the machine back and prints the end-of-run summary. One Quilmar is held for
// the run (the exit routine keeps it alive until it has run); each test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/command_line.h"
#include "core/seams.h"
#include "platform/machine.h"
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

// What the screen model and the decoder reach around them: the line, the toolkit, the seams.
class EmulatorHooks final : public videotex::TerminalHooks {
 public:
  explicit EmulatorHooks(Quilmar& q) : q_(q) {}
  void SendToLine(const uint8_t* bytes, uint16_t count) override;
  void FeedPageByte(uint8_t b) override;
  void OnPageChange() override;
  void CaptureAsciiScreen(bool closing) override;
  void StopContinuousVtxAndAddresses() override;
  void EmptyPageBuffer() override;
  void DecodeTeleInfo(uint8_t b) override;
  void TeleInfoAttribute(std::string_view parameters) override;
  void ArmCaptureAtBottom() override;
  void EndConnection() override;
  void ZeroChronometer() override;
  void SelectService(uint16_t serviceIndex) override;
  void LayoutChanged() override;
  void ShowError(std::string_view cp437) override;
  void HideMouse() override;
  void ShowMouse() override;
  void GetMousePosition(int* column, int* row) override;
  void SetMousePosition(int column, int row) override;
  void SetMouseColumns(int first, int last) override;

 private:
  Quilmar& q_;
};

// The screen and cursor found at start, given back at exit.
struct StartScreen {
  uint8_t videoMode = 3;
  int columns = 80;
  std::array<uint16_t, 80 * 25> cells{};
  uint8_t cursorColumn = 0;  // 0-based, as the BIOS holds them
  uint8_t cursorRow = 0;
};

struct Quilmar : std::enable_shared_from_this<Quilmar> {
  // Without seams of its own, the program uses the default ones.
  explicit Quilmar(pc::Machine& m, std::unique_ptr<ProgramSeams> s = nullptr);
  ~Quilmar();
  Quilmar(const Quilmar&) = delete;
  Quilmar& operator=(const Quilmar&) = delete;

  // Start-up and main loop. Returns the exit code of a normal end; the other ends go through
  // the machine's Halt. Once start-up has installed the exit routine, it holds this object.
  int Run();
  // One turn of the main loop; false once the loop is to end.
  bool Turn();

  pc::Machine& machine;
  std::unique_ptr<ProgramSeams> ownedSeams;
  ProgramSeams& seams;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
  EmulatorHooks hooks;
  videotex::Terminal terminal;
  CommandLine options;
  StartScreen startScreen;

 private:
  void InitModules();
  void ShowHelpAndStop();
  void ApplyOptions();
  void ConfigurationStep();
  void OpenLink();
  void ExitRoutine();
  void GiveBackScreen();
  void SyncLinkSettings();

  pc::FarPtr savedBreakVector_, savedTimerVector_, savedPrintScreenVector_, savedKeyboardVector_;
  pc::FarPtr breakRoutine_, callbackRoutine_;
  pc::Machine::ExitProc previousExit_;
};

// The program's body for the program runner: builds QUILMAR on the machine and runs it.
int QuilmarMain(pc::Machine& machine);

}  // namespace core
