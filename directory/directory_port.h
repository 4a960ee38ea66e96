// The telephone directory module as QUILMAR sees it: the directory files' folder, and the
// question at exit when the directory being edited was changed. Until the module is built, no
// directory is ever changed.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace directory {

class DirectoryPort {
 public:
  DirectoryPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit)
      : machine_(machine), state_(state), toolkit_(toolkit) {}
  virtual ~DirectoryPort() = default;
  DirectoryPort(const DirectoryPort&) = delete;
  DirectoryPort& operator=(const DirectoryPort&) = delete;

  // Start-up: the ANRPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked);
  virtual bool DirectoryModified() const;
  // The exit routine asks whether the changed directory is to be saved.
  virtual void AskSaveDirectory();
  // Alt-N and N: the directory window.
  virtual void OpenDirectory() {}
  // The directory file a configuration names, read when the window next opens.
  virtual void SetDirectoryFileName(std::string_view name) { (void)name; }

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace directory
