// What each modem command sends, decided from the profile and the settings alone: the Hayes
// command lines (without their end code) and the Minitel's protocol sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/mdm/modem_definition.h"
#include "modem/modem_port.h"
#include "modem/modem_settings.h"

namespace modem {

// A command line (and the number given to a command) never holds more than this.
inline constexpr size_t kMaxCommandLength = 40;

// prefix, blank, [RTSCTS blank], MSG_ON blank ECHOON or MSGOFF blank ECHOFF, [blank SON_HP level
// blank], USEDTR or USEPFX " S2=" code, blank, INITSTR; cut at 40.
std::string InitialisationString(const formats::ModemProfile& profile,
                                 const ModemSettings& settings, bool flowControl);

// prefix, CONNEX, PULSES or M_FREQ, [dial prefix TONALT], the number; cut at 40.
std::string DialCommand(const formats::ModemProfile& profile, const ModemSettings& settings,
                        std::string_view number);

struct HayesFacts {
  bool connected = false;
  bool flowControl = true;
  std::string_view lastDialCommand;
};

// The Hayes command line of a command (empty: nothing to send). Command 15 while connected is
// data, not a command line: it is not given here.
std::string HayesCommandLine(int command, std::string_view text,
                             const formats::ModemProfile& profile, const ModemSettings& settings,
                             const HayesFacts& facts);

// The Minitel's protocol sequence for a command (empty: nothing is sent).
std::string_view MinitelSequence(int command, bool connected);

// The Minitel's Connexion/Fin key, sent as data.
inline constexpr std::string_view kConnectionKeyBytes = "\x13\x49";

}  // namespace modem
