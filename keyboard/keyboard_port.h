// The keyboard module as QUILMAR's main loop, start-up and the other modules see it: one turn of
// the keyboard, one keystroke sent to the line, the keyboard (09h) and print-screen (05h)
// interrupt hooks, and the mouse event handler, with what the keyboard asks of the rest of the
// program. The port alone reads keys and drops them (Alt-X still ends the run, as the toolkit's
// key reader sets QuitRequested) and takes no hook; the vectors found at start are given back at
// exit all the same. KeyboardModule is the keyboard itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace keyboard {

// The continuous captures, as the keyboard starts and stops them.
enum class ContinuousCapture : uint8_t { kAscii = 1, kVtx = 2, kAddresses = 3 };

// What the keyboard asks of the rest of the program: each seam is named after the function that
// answers it in its own module, and does nothing until the program wires it.
class KeyboardPeers {
 public:
  virtual ~KeyboardPeers() = default;
  // The command menus by their names ("MAIN", "COULEUR", "APLICS", "FORMAT", "SENDMSG",
  // "TCHTEL", "MODEMS").
  virtual void OpenMenu(std::string_view menuName) { (void)menuName; }
  // The modem (connect 10, hang up 14, connection toggle 15).
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  // The timer: a key or a mouse event restarts the screen saver's count.
  virtual void ResetInactivity() {}
  // The macros.
  virtual void SendMacro(int n) { (void)n; }
  virtual void EditMacros() {}
  // The shell.
  virtual void RunProgram() {}
  virtual void OpenShell() {}
  // The directory.
  virtual void OpenDirectory() {}
  // Help and panels.
  virtual void ShowHelp(std::string_view fileName, uint8_t* page) { (void)fileName, (void)page; }
  virtual void DrawSidePanel() {}
  virtual void ResetTerminalScreen() {}
  virtual void ShowInformation() {}
  // Configuration and prices.
  virtual void ToggleScreenWidth() {}
  virtual void ConfigurationScreen() {}
  virtual void EditPrices() {}
  // Captures, replay and prepared texts.
  virtual void CaptureAsciiScreen(bool closing) { (void)closing; }
  virtual void CaptureVtxPage(bool closing) { (void)closing; }
  virtual void CaptureAddresses(bool closing) { (void)closing; }
  virtual void StopContinuous(ContinuousCapture which) { (void)which; }
  virtual void StopContinuousCaptures() {}
  virtual void EmptyPageBuffer() {}
  virtual void AdjustCaptureWindow() {}
  // The ASCII capture window in 0-based columns and rows of the terminal screen.
  virtual void SetCaptureWindow(int left, int top, int right, int bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
  }
  virtual void CaptureNamesDialog(bool asciiOnly) { (void)asciiOnly; }
  virtual void ReplayVtx() {}
  virtual void StartSending() {}
};

class KeyboardPort {
 public:
  KeyboardPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
               serial::ComLink& link, videotex::Terminal& terminal)
      : machine_(machine), state_(state), toolkit_(toolkit), link_(link), terminal_(terminal) {}
  virtual ~KeyboardPort() = default;
  KeyboardPort(const KeyboardPort&) = delete;
  KeyboardPort& operator=(const KeyboardPort&) = delete;

  // Start-up: notes the video mode found and the keyboard and print-screen vectors, for chaining
  // and for giving them back.
  void Start();
  uint8_t StartVideoMode() const { return startVideoMode_; }

  // Takes 09h, and 05h unless hookPrintScreen was cleared (/P-).
  virtual void InstallInterruptHooks() {}
  // The exit routine: the print-screen and keyboard vectors found at start are put back.
  virtual void RemoveInterruptHooks();
  virtual void InstallMouseEventHandler() {}
  virtual void RemoveMouseEventHandler() {}

  // One turn of the keyboard: local commands, menus, or Minitel codes to the line. True when a
  // key was read.
  virtual bool ServeKeyboard();
  // One keystroke to the line in the current mode: ch the character (0 for an extended key), ext
  // the extended code, and whether Shift was held (never for menus, mouse and macros).
  virtual void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
    (void)ch, (void)ext, (void)shiftHeld;
  }
  // The local commands the menus also offer: the next terminal mode, and the quit prompt (true
  // when the user answered yes and the run is to end).
  virtual void NextMode() {}
  virtual bool QuitPrompt() { return false; }

  // Who answers the keyboard's requests; set once by the program before the first turn.
  void SetPeers(KeyboardPeers& peers) { peers_ = &peers; }

 protected:
  static inline KeyboardPeers noPeers;
  KeyboardPeers* peers_ = &noPeers;
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  serial::ComLink& link_;
  videotex::Terminal& terminal_;
  pc::FarPtr savedKeyboardVector_;
  pc::FarPtr savedPrintScreenVector_;
  uint8_t startVideoMode_ = 3;
};

}  // namespace keyboard
