// The command menus as QUILMAR sees them: a menu opened by its name (the long Alt press and the
// Alt keys open them), the menu style, and what the menus ask of the other modules. The port
// alone opens nothing; MenusModule is the menus themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/len_string.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace menus {

// The continuous captures, as the menus stop them.
enum class ContinuousCapture : uint8_t { kAscii = 1, kVtx = 2, kAddresses = 3 };

// The modem settings the modem menu shows and changes.
struct ModemChoices {
  bool debug = false;
  bool dtrCommand = true;  // control by DTR, else by the escape sequence
  bool pulse = true;       // pulse dialling, else tone
  uint8_t speakerCommand = 5;
  char level = '3';
  state::LenString<4> dialPrefix;
  bool answerMode = false;
  bool escapeDefined = false;  // the modem definition gives an escape character
  state::LenString<40> lastNumber;
};

// The capture and sending settings the applications menus set.
struct CaptureChoices {
  bool overwrite = false;     // existing capture files are overwritten, else appended to
  uint8_t addressFormat = 1;  // 1..4
  state::LenString<3> addressExtension{3, {'A', 'D', 'R'}};
  uint8_t sendLineEnd = 1;  // 1 Suite, 2 Envoi, 3 next line
};

// What the menus ask of the rest of the program: each seam is named after the function that
// answers it in its own module, and does nothing until the program wires it.
class MenusPeers {
 public:
  virtual ~MenusPeers() = default;
  // The modem.
  virtual void ModemCommand(int command, std::string_view text) { (void)command, (void)text; }
  virtual void SelectModemDriver(bool ask) { (void)ask; }
  virtual ModemChoices ModemSettings() { return {}; }
  virtual void SetModemSettings(const ModemChoices& choices) { (void)choices; }
  // The keyboard: one keystroke as typed, the mode cycle, the quit prompt (true: the run ends).
  virtual void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
    (void)ch, (void)ext, (void)shiftHeld;
  }
  virtual void NextMode() {}
  virtual bool QuitPrompt() { return false; }
  // Help and panels.
  virtual void ShowHelp(std::string_view fileName, uint8_t* page) { (void)fileName, (void)page; }
  virtual void ShowMainHelp() {}
  virtual void ResetTerminalScreen() {}
  virtual void ShowInformation() {}
  // Configuration, prices, directory, macros, shell.
  virtual void ToggleScreenWidth() {}
  virtual void ConfigurationScreen() {}
  virtual void EditPrices() {}
  virtual void OpenDirectory() {}
  virtual void EditMacros() {}
  virtual void RunProgram() {}
  virtual void OpenShell() {}
  // The Videotex palettes (1 standard, 2..5 the game sets) and the page drawn again from the
  // page-replay buffer.
  virtual void SelectVideotexPalette(int palette) { (void)palette; }
  virtual void RedrawPage() {}
  // Captures, replay and prepared texts.
  virtual void CaptureNamesDialog(bool asciiOnly) { (void)asciiOnly; }
  virtual void AdjustCaptureWindow() {}
  virtual void CaptureAsciiScreen(bool closing) { (void)closing; }
  virtual void CaptureVtxPage(bool closing) { (void)closing; }
  virtual void CaptureAddresses(bool closing) { (void)closing; }
  virtual void StopContinuous(ContinuousCapture which) { (void)which; }
  virtual void EmptyPageBuffer() {}
  virtual void ReplayVtx() {}
  virtual void StartSending() {}
  virtual void StopSending() {}
  virtual CaptureChoices CaptureSettings() { return {}; }
  virtual void SetCaptureSettings(const CaptureChoices& choices) { (void)choices; }
  // The address file names follow a new extension.
  virtual void DeriveAddressFileNames() {}
};

// The menu style as the configuration loads and saves it (_CHNMNU).
struct MenuSettings {
  bool chainedMenus = true;
};

class MenusPort {
 public:
  MenusPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
            serial::ComLink& link)
      : machine_(machine), state_(state), toolkit_(toolkit), link_(link) {}
  virtual ~MenusPort() = default;
  MenusPort(const MenusPort&) = delete;
  MenusPort& operator=(const MenusPort&) = delete;

  // Opens a menu by its name: "MAIN", "TCHTEL", "MODEMS", "COULEUR", "APLICS", "FORMAT",
  // "SENDMSG". The port opens nothing.
  virtual void OpenMenu(std::string_view menuName) { (void)menuName; }

  // Who answers the menus' requests; set once by the program.
  void SetPeers(MenusPeers& peers) { peers_ = &peers; }

  MenuSettings settings;

 protected:
  MenusPeers& peers() { return *peers_; }

  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  serial::ComLink& link_;

 private:
  static inline MenusPeers noPeers_;
  MenusPeers* peers_ = &noPeers_;
};

}  // namespace menus
