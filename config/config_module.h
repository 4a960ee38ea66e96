// The configuration module: the settings of the whole program gathered into one record for a
// save, and a file read given back to their owners. Settings whose owner is not there are held
// here, so that every file loaded is saved again whole.
#pragma once

#include <string>
#include <string_view>

#include "config/config_port.h"
#include "config/config_screen.h"
#include "formats/cnf/cnf_file.h"
#include "serial/serial_link.h"
#include "ui/screen.h"
#include "videotex/terminal.h"

namespace config {

// CP437 texts (\212 è, \220 É).
inline constexpr char kAccessError[] = "Erreur d'acc\212s au(x) .CNF";
inline constexpr char kOverwriteQuestion[] = "\220craser l'ancien ?  (O/N)";
inline constexpr char kChooseLabel[] = "Configuration: ";
inline constexpr char kNameLabel[] = "Nom: ";
inline constexpr char kAnyConfiguration[] = "*.CNF";
// Where the name boxes open (40-column coordinates).
inline constexpr int kBoxColumn = 3;
inline constexpr int kBoxRow = 22;
// The exit code of a run that finds no serial port ("Aucun port série accessible !").
inline constexpr uint8_t kNoPortExitCode = 4;
// FIFO use on, transmit bursts of 14, receive trigger code 2.
inline constexpr uint8_t kFifoSetup = 0x8E;

class ConfigModule : public ConfigPort {
 public:
  ConfigModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
               serial::ComLink& link, videotex::Terminal& terminal)
      : ConfigPort(machine, state, toolkit), link_(link), terminal_(terminal) {}

  void Start(bool helpAsked) override;
  void LoadConfiguration() override;
  void SaveConfiguration() override;
  bool LoadConfigurationFile(std::string_view name, bool interactive) override;
  bool SaveConfigurationFile(std::string_view name, bool interactive) override;
  void ConfigurationScreen() override;
  void ToggleScreenWidth() override;

  // The settings as a save would write them now.
  formats::cnf::ConfigRecord CurrentRecord();
  // The name of the last configuration loaded or saved ("*.CNF" before any).
  std::string ConfigurationName() const override { return configName_; }
  const std::string& Directory() const { return directory_; }
  std::string ConfigurationDirectory() const override { return directory_; }
  bool ConfigChanged() const override { return configChanged_; }
  bool LoadConfigurationProposing(std::string_view proposal) override;

 private:
  formats::cnf::ReadContext Context() const;
  int ParallelPorts() const;
  void ReopenLink();
  void Apply(const formats::cnf::ConfigRecord& record, const formats::cnf::ReadResult& read,
             bool interactive);

  // The settings screen (settings_screen.cc).
  StepContext ScreenContext();
  uint8_t RowValue(int row, const formats::cnf::ConfigRecord& record) const;
  void DrawScreen();
  void DrawValues(const formats::cnf::ConfigRecord& record);
  void Step(int row, bool forward);
  void ChangeRow(int row, uint8_t value);
  void ChangeProtocol(formats::cnf::ConfigRecord& record);
  void RestoreFromFile();
  void SaveToFile();
  // What changes the screen under the box: the box closed, the change made, the box drawn again.
  template <typename Change>
  void UnderTheBox(Change change);
  // The record's values taken back by their owners (no follow-ups).
  void Store(const formats::cnf::ConfigRecord& record);

  serial::ComLink& link_;
  videotex::Terminal& terminal_;
  ui::SavedArea box_;
  bool boxOpen_ = false;
  int currentRow_ = 6;
  bool configChanged_ = false;
  formats::cnf::ConfigRecord held_ = formats::cnf::ConfigRecord::Defaults();
  std::string directory_;
  std::string configName_ = kAnyConfiguration;
};

}  // namespace config
