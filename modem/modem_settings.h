// The settings of the modem driver, held here for the run and read and written by the
// configuration. Their start values are the configuration's defaults.
#pragma once

#include <cstdint>

#include "state/len_string.h"

namespace modem {

// Loudspeaker modes as the modem menu offers them, held as the command that sets them.
inline constexpr uint8_t kSpeakerNever = 4;
inline constexpr uint8_t kSpeakerAtStart = 5;
inline constexpr uint8_t kSpeakerAlways = 6;
inline constexpr uint8_t kSpeakerWhileCalling = 7;

struct ModemSettings {
  bool debug = false;                        // _DEBUG: result messages and echo wanted
  bool dtrCommand = true;                    // _DTRCMD: control by DTR, not by the escape
  bool pulse = true;                         // _PULSE: pulse rather than tone dialling
  state::LenString<3> dialPrefix;            // _PREFIX: put before every number (outside line)
  uint8_t speakerCommand = kSpeakerAtStart;  // _MOD_HP
  char level = '3';                          // _NIVSON: '0'..'3'
  state::LenString<80> fileName;             // the configured modem-definition file
};

inline constexpr char kDefaultModemFile[] = "GENERIC.MDM";

}  // namespace modem
