// The telephone directory module as QUILMAR sees it: the directory files' folder, and the
// question at exit when the directory being edited was changed. Until the module is built, no
// directory is ever changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace directory {

// What the directory asks of the rest of the program: each seam is named after the function
// that answers it in its own module, and does nothing until the program wires it.
class DirectoryPeers {
 public:
  virtual ~DirectoryPeers() = default;
  // The modem (dial 12, hang up 14).
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  // The help viewer on a help file; *page is where it opens and where the user left it.
  virtual void ShowHelp(std::string_view fileName, int* page) { (void)fileName, (void)page; }
  // The keyboard: one keystroke to the line in the current mode, as typed.
  virtual void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
    (void)ch, (void)ext, (void)shiftHeld;
  }
  // The configuration, which an entry's call may load first: the name and directory it
  // remembers, whether its settings changed since, and the box proposing the entry's file.
  virtual std::string ConfigurationName() { return {}; }
  virtual std::string ConfigurationDirectory() { return {}; }
  virtual bool ConfigChanged() { return false; }
  virtual bool LoadConfigurationProposing(std::string_view proposal) {
    (void)proposal;
    return false;
  }
  // The emulation screen set up again for the mode, width and colours just loaded.
  virtual void SetUpTerminalScreen() {}
};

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
  // The configured directory file, for a configuration being saved (empty: none held here).
  virtual std::string DirectoryFileName() const { return {}; }

  // Who answers the directory's requests; set once by the program before the first turn.
  void SetPeers(DirectoryPeers& peers) { peers_ = &peers; }

 protected:
  static inline DirectoryPeers noPeers;
  DirectoryPeers* peers_ = &noPeers;
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
};

}  // namespace directory
