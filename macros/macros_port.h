// The keyboard macros module as QUILMAR sees it: the macro files' folder, and the save at exit
// when the macros were changed. Until the module is built, no macro is ever changed.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace macros {

class MacrosPort {
 public:
  MacrosPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  virtual ~MacrosPort() = default;
  MacrosPort(const MacrosPort&) = delete;
  MacrosPort& operator=(const MacrosPort&) = delete;

  // Start-up: the MACPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked);
  virtual bool MacrosModified() const;
  virtual void SaveMacros();
  // Loads a macro file: the named one (MAC forced), or one the user chooses.
  virtual void LoadMacros(std::string_view name) { (void)name; }
  virtual void EditMacros() {}
  // Replays macro n (1..10) as typed keys.
  virtual void SendMacro(int n) { (void)n; }

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace macros
