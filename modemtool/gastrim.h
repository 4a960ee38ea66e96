// GASTRIM.EXE: the editor of the modem-definition files QUILMAR reads.
#pragma once

#include <string>
#include <string_view>

#include "formats/mdm/modem_definition.h"
#include "modemtool/gastrim_rules.h"
#include "platform/cpu.h"
#include "state/toolkit_flags.h"
#include "ui/toolkit.h"

namespace pc {
class Machine;
}

namespace modemtool {

// How GASTRIM reads a file: the keys as the emulator finds them (so that "RESET=Z0" is the reset
// command QUILMAR will send), and each file from the program's start values.
inline constexpr formats::MdmReadOptions kGastrimReading{.editorKeys = false,
                                                         .freshEndAndEscape = true};

class Gastrim {
 public:
  explicit Gastrim(pc::Machine& machine);
  ~Gastrim();
  Gastrim(const Gastrim&) = delete;
  Gastrim& operator=(const Gastrim&) = delete;

  int Run();

  // The DOS error, or 0; on failure the error box has been shown and the profile is unchanged.
  uint16_t LoadModemFile(std::string_view name);
  uint16_t EditModemFile(std::string_view name);
  uint16_t SaveModemFile(std::string_view name);
  void ShowEditorHelp();

  pc::Machine& machine;
  state::ToolkitFlags flags;
  ui::Toolkit tk;
  GastrimOptions options;
  formats::ModemProfile profile;
  std::string fileTitle;
  bool modified = false;
  volatile bool interrupted = false;
  int currentItem = 1;

 private:
  void DrawEditor(std::string_view shownName);
  void EditItem();
  // The leaving rules after a key: true when the file is to be left.
  bool Leaving(std::string_view name, bool escape);
  // Waits for a key; 0 when interrupted.
  uint8_t WaitKey(bool* extended);
};

int GastrimMain(pc::Machine& machine);

}  // namespace modemtool
