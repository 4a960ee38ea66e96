// The modem module: the modem profile read from the MDM files, the numbered modem commands for
// each kind of line equipment (nothing, a Minitel used as a modem, a Hayes modem), the paced
// sending of Hayes commands with its waiting box, and the carrier watch.
//
// Commands come from the main program and from the timer's interrupt. A paced Hayes command lasts
// seconds; one asked for meanwhile waits in a short queue and goes out whole once the running one
// has gone, so two command lines never mix on the line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/mdm/modem_definition.h"
#include "modem/modem_port.h"
#include "modem/modem_settings.h"
#include "state/len_string.h"
#include "ui/toolkit.h"

namespace modem {

// The silence a Hayes modem wants on each side of its escape sequence: S12's default guard time
// (50 fiftieths of a second) and a margin for the modem's own timer, which counts in fiftieths
// and starts with the stop bit of the character before.
inline constexpr uint32_t kEscapeGuardMs = 1000;
inline constexpr uint32_t kEscapeGuardMarginMs = 250;
// How long the transmit ring may take to empty before the escape is sent all the same.
inline constexpr uint32_t kTransmitDrainLimitMs = 5000;

class ModemModule : public ModemPort {
 public:
  ModemModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
              serial::ComLink& link);

  void Start(bool helpAsked) override;
  // Command 0 with the profile's prefix, a blank and its reset, then command 1.
  void InitialiseModem() override;
  void ModemCommand(int command, std::string_view text) override;
  void CarrierWatch() override;
  void SelectModemDriver(bool ask) override;

  // Reads a modem-definition file into the profile; on failure says so and keeps the profile.
  uint16_t LoadModemProfile(std::string_view name);

  const formats::ModemProfile& profile() const { return profile_; }
  // The MDMPATH directory ("" for the current one).
  const std::string& directory() const { return directory_; }

  // The settings the configuration reads and writes.
  ModemSettings settings;
  // The last command was the answer asked for from the modem menu: the next carrier echoes.
  bool answerMode = false;
  state::LenString<40> lastNumber;
  state::LenString<40> lastDialCommand;
  // Commands being sent, nested ones counted (the box is drawn by the outer one only).
  uint8_t busyBoxDepth = 0;

 private:
  struct Waiting {
    int command = 0;
    state::LenString<40> text;
  };

  void Run(int command, std::string_view text);
  void RunMinitel(int command);
  void RunHayes(int command, std::string_view text);
  void SendHayes(int command, const std::string& line);
  bool SendPaced(std::string_view bytes, bool lowerDtr);
  void WaitForSilence();
  void Queue(int command, std::string_view text);
  void FlushKeys();

  ui::Toolkit& toolkit_;
  formats::ModemProfile profile_;
  std::string directory_;
  bool sending_ = false;
  // Commands asked for during a paced send, in order. The timer asks for one every 15 s at most,
  // so a few places are plenty; one more than that is dropped, the oldest kept.
  std::array<Waiting, 4> waiting_{};
  size_t waitingCount_ = 0;
};

}  // namespace modem
