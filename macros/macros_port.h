// The keyboard macros module as QUILMAR sees it: the macro files' folder, loading, editing and
// replaying the macros, and the save at exit when they were changed. The port alone holds no
// macro and never changes one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace macros {

// What the macros ask of the rest of the program: each seam is named after the function that
// answers it in its own module, and does nothing until the program wires it.
class MacrosPeers {
 public:
  virtual ~MacrosPeers() = default;
  // The keyboard: one keystroke to the line in the current mode, as typed (ch the character, 0
  // for an extended key, ext the extended code).
  virtual void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
    (void)ch, (void)ext, (void)shiftHeld;
  }
};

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
  // The exit routine: the changed macros saved, with the overwrite question.
  virtual void SaveMacros();
  // Loads the macro file a configuration names (MAC forced): one that does not open is an
  // access error that keeps the macros. No name, or the mask, loads nothing.
  virtual void LoadMacros(std::string_view name) { (void)name; }
  // The macro file a configuration names, taken as the current one without reading it.
  virtual void SetMacroFileName(std::string_view name) { (void)name; }
  // The current macro file, for a configuration being saved (empty: none held here).
  virtual std::string MacroFileName() const { return {}; }
  virtual void EditMacros() {}
  // Replays macro n (1..10) as typed keys.
  virtual void SendMacro(int n) { (void)n; }

  // Who answers the macros' requests; set once by the program before the first turn.
  void SetPeers(MacrosPeers& peers) { peers_ = &peers; }

 protected:
  static inline MacrosPeers noPeers;
  MacrosPeers* peers_ = &noPeers;
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace macros
