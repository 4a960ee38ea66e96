// The help and panels module as QUILMAR sees it: the help directory, the emulation screen with
// its mode and side panels, the mouse actions on that screen, and what the screen model asks of
// the toolkit (the error box, the pointer) and of the panels (a layout change). Until the module
// is built, the screen is cleared and reset without panels and a click does nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/services.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace help {

// What the information screen asks of the others: the connection's costs, which the costs module
// keeps, and its time, which the timer's chronometer keeps.
class HelpPeers {
 public:
  virtual ~HelpPeers() = default;
  virtual double RunningCost() { return 0.0; }  // the running connection's cost so far, francs
  virtual double TotalCost() { return 0.0; }    // the run's connections before it, francs
  virtual ui::ClockTime TotalTime() { return {}; }
  virtual ui::BilledTime ConnectionTime() { return {}; }
  // A left click on the emulation screen away from the mode panel's help mention.
  virtual void OpenMainMenu() {}
  // What a pointed word sends: a key as the keyboard encodes it, or a modem command.
  virtual void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
    (void)ch, (void)ext, (void)shiftHeld;
  }
  virtual void ModemCommand(int command) { (void)command; }
};

class HelpPort : public videotex::UiHooks {
 public:
  HelpPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
           videotex::Terminal& terminal)
      : machine_(machine), state_(state), toolkit_(toolkit), terminal_(terminal) {}
  HelpPort(const HelpPort&) = delete;
  HelpPort& operator=(const HelpPort&) = delete;

  // Start-up: the HELPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked) { (void)helpAsked; }

  // The empty emulation screen with its mode panel. Already complete: the screen is cleared and
  // the Videotex state reset (so neither the stream nor the local echo starts masked); only the
  // panel's drawing waits for DrawModePanel.
  virtual void ResetTerminalScreen();
  virtual void DrawModePanel() {}
  virtual void DrawSidePanel() {}
  // One turn of the mouse on the emulation screen; true when a click was served.
  virtual bool ServeMouse() { return false; }
  // The help viewer on a help file; *page is where it opens and where the user left it.
  virtual void ShowHelp(std::string_view fileName, int* page) { (void)fileName, (void)page; }
  virtual void ShowInformation() {}
  // The program's own help file, opened where the user last left it (HelpPage).
  void ShowMainHelp();

  void SetPeers(HelpPeers& peers) { peers_ = &peers; }

  void LayoutChanged() override { DrawSidePanel(); }
  void ShowError(std::string_view cp437) override;
  void HideMouse() override;
  void ShowMouse() override;
  void GetMousePosition(int* column, int* row) override;
  void SetMousePosition(int column, int row) override;
  void SetMouseColumns(int first, int last) override;
  void SetCapsLock(bool on) override;
  void SetScrollLock(bool on) override;

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  videotex::Terminal& terminal_;
  HelpPeers defaultPeers_;
  HelpPeers* peers_ = &defaultPeers_;
};

}  // namespace help
