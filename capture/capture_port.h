// The captures, replay and prepared-texts module as QUILMAR sees it: the capture folder, the
// page, screen and address captures the decoder feeds, and the prepared text the main loop sends
// piece by piece. Until the module is built, nothing is captured, stopping a capture only clears
// its flag, and a prepared text ends at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/len_string.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace capture {

// The capture and sending settings, as the configuration loads and saves them and the
// applications menus set them, at their start-up values. The six names: ASCII, Videotex and
// addresses once, then the same continuous, each current and saved.
struct CaptureSettings {
  static constexpr size_t kNameCount = 6;
  std::array<std::string, kNameCount> names;                 // current
  std::array<std::string, kNameCount> savedNames;            // what kind 20 gives back
  bool overwrite = false;                                    // _ECRASE: existing files overwritten
  uint8_t addressFormat = 1;                                 // _ADRFMT: 1 "RC_LF" .. 4 "ASCII"
  state::LenString<3> addressExtension{3, {'A', 'D', 'R'}};  // of the address files
  uint8_t sendLineEnd = 1;  // a line end of a prepared text: 1 Suite, 2 Envoi, 3 a new line
  // _EOL is the toolkit's CaptureEol, which the menus set too.
  // _LFTCAP, _UPCAP, _RHTCAP, _DNCAP: 0-based columns and rows of the terminal screen.
  uint8_t windowLeft = 0, windowTop = 0, windowRight = 39, windowBottom = 24;
};

// kind 1..6 sets one name to its default in the capture directory (CPTPATH), 10 all six, 0
// empties all six, 20 puts the saved names back; the saved names follow the current ones.
void SetDefaultCaptureName(CaptureSettings& settings, int kind, std::string_view directory);

class CapturePort : public videotex::CaptureHooks {
 public:
  CapturePort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
              videotex::Terminal& terminal)
      : machine_(machine), state_(state), toolkit_(toolkit), terminal_(terminal) {}
  CapturePort(const CapturePort&) = delete;
  CapturePort& operator=(const CapturePort&) = delete;

  // Start-up: the CPTPATH directory and its line (not when help was asked).
  virtual void Start(bool helpAsked) { (void)helpAsked; }

  void FeedPageByte(uint8_t b) override { (void)b; }
  void OnPageChange() override {}
  void CaptureAsciiScreen(bool closing) override { (void)closing; }
  void StopContinuousVtxAndAddresses() override;
  void EmptyPageBuffer() override {}
  // One capture of each kind (continuous: the continuous capture's file).
  virtual void CaptureVtxPage(bool continuous) { (void)continuous; }
  virtual void CaptureAddresses(bool continuous) { (void)continuous; }
  // Stops one continuous capture: 1 ASCII, 2 Videotex, 3 addresses.
  virtual void StopContinuous(int kind);
  // All three continuous captures (the exit routine).
  virtual void StopContinuousCaptures();
  // The interactive editor of the ASCII capture window, and the window set directly (0-based
  // columns and rows of the terminal screen).
  virtual void AdjustCaptureWindow() {}
  virtual void SetCaptureWindow(int left, int top, int right, int bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
  }

  // The next piece of the prepared text being sent; the bytes to echo go to *echo.
  virtual void SendNextMessagePiece(std::string* echo);
  // Starts sending a prepared text chosen by the user.
  virtual void StartSending() {}
  // Replays a captured Videotex page file on the screen.
  virtual void ReplayVtx() {}
  // The dialog of the capture names (only the ASCII ones when asciiOnly).
  virtual void CaptureNamesDialog(bool asciiOnly) { (void)asciiOnly; }

  CaptureSettings settings;

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  videotex::Terminal& terminal_;
};

}  // namespace capture
