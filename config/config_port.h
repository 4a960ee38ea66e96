// The configuration module as QUILMAR sees it: the configuration directory, the configuration
// loaded or chosen at start, LASTCONF.CNF saved at exit, and loads and saves asked for by name.
// Until the module is built, the defaults of the terminal state stay and nothing is saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cnf/config_record.h"
#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace config {

// What the configuration asks of the modules that hold settings or files it names.
class ConfigPeers {
 public:
  virtual ~ConfigPeers() = default;
  // The settings and names the other modules hold, written into the record before a save.
  virtual void CollectSettings(formats::cnf::ConfigRecord& record) { (void)record; }
  // A configuration read, given to the modules that hold its settings.
  virtual void ApplySettings(const formats::cnf::ConfigRecord& record) { (void)record; }
  // The follow-ups of a load made while not connected, in this order.
  virtual void SetLineParameters() {}  // the port in use, else the first present
  virtual void LoadMacros(std::string_view name) { (void)name; }
  virtual void LoadPriceFile(std::string_view name) { (void)name; }
  virtual void SelectModemDriver() {}  // the configured modem-definition file
  virtual void ResetModem() {}         // interactive loads only
  // What the settings screen changes around it: the empty emulation screen with its mode panel
  // (the line equipment changed), the mode panel alone, the side panel of an 80-column screen, and
  // the service the running call is billed as (0 none, 1..7).
  virtual void ResetTerminalScreen() {}
  virtual void DrawModePanel() {}
  virtual void DrawSidePanel() {}
  virtual void SelectService(uint16_t serviceIndex) { (void)serviceIndex; }
};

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
  // A configuration by name (empty or a directory: the user chooses); false when nothing was
  // loaded.
  virtual bool LoadConfigurationFile(std::string_view name, bool interactive) {
    (void)name, (void)interactive;
    return false;
  }
  // The current settings under a name (empty: asked for); false when nothing was written.
  virtual bool SaveConfigurationFile(std::string_view name, bool interactive) {
    (void)name, (void)interactive;
    return false;
  }
  // The name of the configuration last loaded or saved, as the directory compares an entry's
  // with it, and the configuration directory (both empty when nothing is held here).
  virtual std::string ConfigurationName() const { return {}; }
  virtual std::string ConfigurationDirectory() const { return {}; }
  // Settings were changed on the configuration screen since the last load or save.
  virtual bool ConfigChanged() const { return false; }
  // The "Configuration: " box proposing a name, then the load of the file chosen; on a cancel or
  // a failure the remembered name stays. false when nothing was loaded.
  virtual bool LoadConfigurationProposing(std::string_view proposal) {
    (void)proposal;
    return false;
  }
  // Alt-F2 and F2: the other screen width.
  virtual void ToggleScreenWidth() {}
  // Alt-F8 and F8: the configuration screen.
  virtual void ConfigurationScreen() {}
  // Who answers the configuration's requests; the port's own peers do nothing.
  void SetPeers(ConfigPeers& peers) { peers_ = &peers; }

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  ConfigPeers* peers_ = &noPeers_;

 private:
  ConfigPeers noPeers_;
};

}  // namespace config
