// The options of QUILMAR's command line. Every word is upper-cased and split at each "/"; each
// piece after a "/" must equal an option name exactly, so several options may be glued in one
// word (/R-/S-). Long and short forms are equivalent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct CommandLine {
  bool help = false;               // /AIDE, /?
  bool fromInstall = false;        // /FROM_INSTALL
  bool directCalls = false;        // /COMM_DIRECTE, /CD
  bool noConfiguration = false;    // /CONFIG_BASE, /C-
  bool lastConfiguration = false;  // /DERNIERE_CONFIG, /DC
  std::string configFile;          // /CONFIG=, /C= (upper case, at most 80 characters)
  int mousePort = -1;              // /G1../G4 as 0..3; -1 none
  bool noFlowControl = false;      // /RTSCTS_OFF, /R-
  bool noMouse = false;            // /SOURIS_OFF, /S-
  bool leftHanded = false;         // /SOURIS_GAUCHER, /SG
  uint8_t sensitivity = 0;         // /SENSIBILITE=n, /S=n: 50, 25 or 5; 0 = not given
  bool noBuzzer = false;           // /BUZZER_OFF, /B-
  bool explodingMenus = false;     // /EXPLOSE_ON, /X+
  bool noConnectionCheck = false;  // /HORLOGE_OFF, /H-
  bool leavePrintScreen = false;   // /LAISSE_PRTSC, /P-
  bool noLog = false;              // /ESPION_OFF, /E-
  bool mono = false;               // /MONO, /M
  bool colour = false;             // /COUL, /C (wins over /MONO)
  bool columns40 = false;          // /40
  bool columns80 = false;          // /80 (wins over /40)
};

// Reads the options from the program's arguments (the DOS command tail split at blanks).
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The arguments of a command tail, split at blanks and control characters.
std::vector<std::string> SplitCommandTail(const std::string& tail);

}  // namespace core
