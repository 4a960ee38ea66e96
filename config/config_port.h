// The configuration module as QUILMAR sees it: the configuration directory, the configuration
// loaded or chosen at start, and LASTCONF.CNF saved at exit. Until the module is built, the
// defaults of the terminal state stay and nothing is saved.
#pragma once

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace config {

class ConfigPort {
 public:
  ConfigPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  virtual ~ConfigPort() = default;
  ConfigPort(const ConfigPort&) = delete;
  ConfigPort& operator=(const ConfigPort&) = delete;

  // Start-up: the CNFPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked);
  // Loads the named configuration (configFileGiven, configFileName) or lets the user choose one
  // from the configuration directory. The user may quit meanwhile (QuitRequested).
  virtual void LoadConfiguration();
  // LASTCONF.CNF at exit, without a question.
  virtual void SaveConfiguration();
  // Alt-F2 and F2: the other screen width.
  virtual void ToggleScreenWidth() {}
  // Alt-F8 and F8: the configuration screen.
  virtual void ConfigurationScreen() {}

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace config
