// The command menus of QUILMAR: the main menu and every menu reached from it or from the Alt
// keys, each a function that loops on the menu engine and dispatches the choice to the module
// that carries it out. Each menu function returns true when the whole chain of open menus must
// close: after an interruption, after an action that ends the chain, or, with chained menus,
// after any return.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "menus/menu_record.h"
#include "menus/menus_port.h"

namespace menus {

// What a menu's answer asks for: the item of the record (1-based, hidden items counted), 0 for
// nothing.
int ItemOfAnswer(const MenuRecord& record, uint8_t answer, int (*itemOfKey)(uint8_t key));

// The main menu's items by key (letters, function keys and their Alt forms), 0 for none; the
// local-echo toggle (F4, Alt-F4) answers kEchoToggle.
inline constexpr int kEchoToggle = 100;
int MainItemOfKey(uint8_t key);

// The redial item of the modem menu for the last number dialled.
std::string RedialItemText(std::string_view number);

// The extension of the address files from what was typed: letters only, upper-cased, padded
// with blanks to three.
std::string AddressExtension(std::string_view typed);

class MenusModule : public MenusPort {
 public:
  using MenusPort::MenusPort;

  void OpenMenu(std::string_view menuName) override;

  // The menu functions; true: close every open menu.
  bool MainMenu();
  bool FunctionKeyMenu();
  bool KeypadMenu();
  bool ModemMenu();
  bool ColourMenu();
  bool ApplicationsMenu();
  bool FormatMenu();
  // "Extension adresses:" and the address file names derived from the answer; false when
  // cancelled (the extension unchanged).
  bool AskAddressExtension();
  bool SendingMenu();
  bool MessageControlMenu();

 private:
  uint8_t Run(const MenuRecord& record, std::string_view name, int initialItem,
              bool abortOnConnectionChange);
  // The end of a menu function: Esc closes one level with pull-down menus, every level with
  // chained ones; an interruption every level in both styles.
  bool Leave();
  // After one action: the chain closes when the action ended it, on an interruption, or with
  // chained menus.
  bool AfterAction(bool endsChain);

  bool RunMainItem(int item);
  void ToggleEcho();
  bool RunModemItem(int item);
  bool SpeakerMenu();
  bool DiallingMenu();
  bool ModemControlMenu();
  bool ServiceMenu();
  bool RunColourItem(int item);
  void ApplyColourScheme(int scheme);
  void RedrawPanelSeparator();
  bool RunApplicationsItem(int item);
  void RunCaptureCommand(int n);
  bool SaveModeMenu();
  bool LineEndMenu();
  void PurgeTransmit();
};

}  // namespace menus
