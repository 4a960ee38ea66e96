/*
 * Runs the main, function-key, keypad and colour menus: it fills a menu record from the terminal
 * state, lets RunMenu show it and turns the answer byte into an action. The path goes from Run to
 * ItemOfAnswer, which makes a 1-based record item of a row number or a key code, and then to a
 * dispatcher that calls the peers or opens a sub-menu. A true result climbs through AfterAction
 * and closes the menus above; false lets a pull-down menu be drawn again. EscapePressed is shared
 * through the toolkit, so a menu that ends clears it before its parent goes on. Keys can name
 * hidden items, so the conditions that hide an item are tested again where its action runs.
 */
#include "menus/menus_module.h"

#include "menus/colour_schemes.h"
#include "menus/menu_tables.h"
#include "menus/run_menu.h"
#include "ui/colour_chooser.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace menus {

namespace {

// Extended key codes (BIOS scan code + 100).
constexpr uint8_t kF2 = 160, kF3 = 161, kF4 = 162, kF5 = 163, kF6 = 164, kF7 = 165, kF8 = 166,
                  kF9 = 167;
constexpr uint8_t kAltF1 = 204, kAltF2 = 205, kAltF3 = 206, kAltF4 = 207, kAltF5 = 208,
                  kAltF6 = 209, kAltF7 = 210, kAltF8 = 211, kAltF9 = 212, kAltF10 = 213;
constexpr uint8_t kAltQ = 116, kAltE = 118, kAltO = 124, kAltP = 125, kAltA = 130, kAltS = 131,
                  kAltN = 149;
constexpr uint8_t kShiftTab = 115;
constexpr uint8_t kCtrlF1 = 194, kCtrlF10 = 203;

constexpr char kEchoOn[] = "Echo local activ\202";
constexpr char kEchoOff[] = "Echo local d\202sactiv\202";

// The values are the 1-based positions in kMainMenu with hidden items counted, and MainMenu
// indexes record.items with value - 1. The order here and the order of the table must therefore
// change together.
enum MainItem : int {
  kClearScreen = 1,
  kScreenWidth,
  kNextMode,
  kFunctionKeys,
  kModemControl,
  kDirectory,
  kInformation,
  kConfiguration,
  kPrices,
  kMacros,
  kHelp,
  kPalette,
  kEditor,
  kApplications,
  kShell,
  kQuit,
};

// The Minitel keys of "TCHTEL" items 1..11: the character and the extended code EncodeKey gets.
struct MinitelKey {
  uint8_t ch;
  uint8_t ext;
};
// Item n is at index n - 1. Each entry fills one field and leaves the other 0: a plain character
// such as Enter goes in ch, an extended key in ext.
constexpr std::array<MinitelKey, 11> kFunctionKeySends = {{
    {0, ui::kKeyF1},         // Guide
    {0, kF2},                // Sommaire
    {0, kF3},                // Répétition
    {ui::kKeyEnter, 0},      // Envoi
    {0, kF5},                // Connexion
    {0, kF6},                // Déconnexion
    {0, kF7},                // connexion/Fin
    {ui::kKeyBackspace, 0},  // Correction
    {0, ui::kKeyDel},        // Annulation
    {0, kShiftTab},          // Retour
    {ui::kKeyTab, 0},        // Suite
}};
static_assert(kFunctionKeySends.size() == 11);

// "TCHTEL" by key. S is Suite, as the keys of the Minitel keyboard have it; Sommaire, whose
// text shows the same letter, answers F2, its key on the PC keyboard.
int FunctionKeyItemOfKey(uint8_t key) {
  switch (key) {
    case 'G':
      return 1;
    case kF2:
      return 2;
    case 'R':
      return 3;
    case 'E':
      return 4;
    case 'C':
      return 5;
    case 'D':
      return 6;
    case 'F':
      return 7;
    case 'O':
      return 8;
    case 'A':
      return 9;
    case 'T':
      return 10;
    case 'S':
      return 11;
    // Item 12, the keypad, sends nothing by itself. FunctionKeyMenu accepts it only in the
    // TeleInfo modes, so the key is harmless while the item is hidden.
    case 'U':
      return 12;
    default:
      return 0;
  }
}

// Digits sit one place after their value, because items start at 1 and 0 means no item: '0' gives
// 1 and '9' gives 10.
int DigitItemOfKey(uint8_t key) {
  return key >= '0' && key <= '9' ? key - '0' + 1 : 0;
}

// For a menu without letter choices: a key code that comes back as the answer becomes item 0, and
// the menu is shown again.
int NoKeys(uint8_t) {
  return 0;
}

}  // namespace

// An answer up to kMaxItems is a number among the visible rows, a larger one a key code; this
// works only while the key codes in use lie above kMaxItems. With "clear screen" hidden, answer 1
// in the main menu gives record item 2, the screen width.
int ItemOfAnswer(const MenuRecord& record, uint8_t answer, int (*itemOfKey)(uint8_t key)) {
  if (answer == 0) return 0;
  if (answer <= kMaxItems) return RecordIndexOfVisible(record, answer);
  return itemOfKey(answer);
}

// Looks at the key alone, not at what is shown. F6 gives kModemControl even when that row is
// hidden, and RunMainItem has to refuse it.
int MainItemOfKey(uint8_t key) {
  switch (key) {
    case kAltF1:
      return kClearScreen;
    case kF2:
    case kAltF2:
      return kScreenWidth;
    case kF3:
    case kAltF3:
      return kNextMode;
    case kF4:
    // The echo toggle has no row in the record, so its number, 100, lies beyond the table and must
    // not be used as an index.
    case kAltF4:
      return kEchoToggle;
    case kF5:
    case kAltF5:
      return kFunctionKeys;
    case kF6:
    case kAltF6:
      return kModemControl;
    case 'N':
    case kAltN:
      return kDirectory;
    case kF7:
    case kAltF7:
      return kInformation;
    case kF8:
    case kAltF8:
      return kConfiguration;
    case kF9:
    case kAltF9:
      return kPrices;
    case 'O':
    case kAltO:
      return kMacros;
    case kAltF10:
      return kHelp;
    case 'P':
    case kAltP:
      return kPalette;
    case 'E':
    case kAltE:
      return kEditor;
    case 'A':
    case kAltA:
      return kApplications;
    case 'S':
    case kAltS:
      return kShell;
    case 'Q':
    case kAltQ:
      return kQuit;
    default:
      return 0;
  }
}

// The outermost level: the results of the menu functions are dropped because no menu is left above
// to close. An unknown name, or a menu its condition rules out, opens nothing.
void MenusModule::OpenMenu(std::string_view name) {
  if (name == "MAIN") {
    MainMenu();
  } else if (name == "TCHTEL") {
    FunctionKeyMenu();
  } else if (name == "MODEMS") {
    if (state_.modemControl == state::kHayesControl) ModemMenu();
  } else if (name == "COULEUR") {
    if (toolkit_.flags.ColourScreen != 'N') ColourMenu();
  } else if (name == "APLICS") {
    ApplicationsMenu();
  } else if (name == "FORMAT") {
    if (state_.mode == state::kVideoTex) FormatMenu();
  } else if (name == "SENDMSG") {
    SendingMenu();
  }
  // Cleared whichever branch ran, so that an Esc which closed a menu is not taken for a new one by
  // the caller.
  toolkit_.flags.EscapePressed = false;
}

uint8_t MenusModule::Run(const MenuRecord& record, std::string_view name, int initialItem,
                         bool abortOnConnectionChange) {
  MenuSession session{toolkit_, state_.connected, {}, {}, {}};
  session.menuName.Assign(name);
  session.showItemHelp = [this](std::string_view file) {
    // The page is local to the callback, so help opened from an item starts at page 1 each time
    // and the page reached is forgotten.
    uint8_t page = 1;
    peers().ShowHelp(file, &page);
  };
  session.showMainHelp = [this] { peers().ShowMainHelp(); };
  return RunMenu(session, record, initialItem, abortOnConnectionChange);
}

bool MenusModule::Leave() {
  // Without an interruption the menu style alone decides: chained menus give true, pull-down menus
  // false, which takes the caller back to its own loop.
  const bool all = toolkit_.flags.Interrupted || settings.chainedMenus;
  toolkit_.flags.EscapePressed = false;
  return all;
}

bool MenusModule::AfterAction(bool endsChain) {
  // A pending quit request closes the chain as well, whatever the menu style.
  return endsChain || toolkit_.flags.Interrupted || toolkit_.flags.QuitRequested ||
         settings.chainedMenus;
}

// --- Main menu ---------------------------------------------------------------------------------

bool MenusModule::MainMenu() {
  int initial = 1;
  for (;;) {
    // A fresh copy for each pass: the last action may have changed the mode or the connection, and
    // the edits below must start from the unmodified table.
    MenuRecord record = kMainMenu;
    const bool teleInfo = state_.mode == state::kTeleInfo40 || state_.mode == state::kTeleInfo80;
    record.items[kClearScreen - 1].visible = state_.connected ? 0 : 1;
    record.items[kScreenWidth - 1].visible =
        state_.mode == state::kMixte || state_.mode == state::kTeleInfo80 ? 0 : 1;
    // A mode outside 1 to 4 takes the first text, which keeps the index inside kNextModeTexts:
    // mode 3 reads entry 2, mode 0 or 5 reads entry 0.
    const int mode = state_.mode >= 1 && state_.mode <= 4 ? state_.mode : 1;
    record.items[kNextMode - 1].text = Text<20>(kNextModeTexts[mode - 1]);
    record.items[kFunctionKeys - 1].text =
        Text<20>(teleInfo ? kTerminalKeysText : kMinitelKeysText);
    record.items[kModemControl - 1].visible = state_.modemControl == state::kHayesControl ? 1 : 0;
    // Without colour the palette row turns into a separator instead of being hidden, so the box
    // keeps its height. The P key still maps to the item, and RunMainItem turns it down.
    if (toolkit_.flags.ColourScreen == 'N') {
      record.items[kPalette - 1].text = Text<20>(kMainSeparator);
      record.items[kPalette - 1].helpSuffix.clear();
    }
    const uint8_t answer = Run(record, "MAIN", initial, true);
    if (answer == 0) return Leave();
    const int item = ItemOfAnswer(record, answer, MainItemOfKey);
    // The key belongs to no item: show the menu again with the same row selected.
    if (item == 0) continue;
    const bool endsChain = RunMainItem(item);
    if (AfterAction(endsChain)) return true;
    // The selection stays on the item used: its number among the items shown now.
    initial = 0;
    // Converts the record number back to a row number. Not connected, in VideoTex and without a
    // Hayes modem, item 7 has item 5 hidden before it, so initial becomes 6. The echo toggle is
    // never reached by the loop and leaves 0.
    for (int i = 1, shown = 0; i <= item && i <= kMaxItems; ++i) {
      if (record.items[i - 1].visible) ++shown;
      if (i == item) initial = shown;
    }
  }
}

// Carries out one item and returns true when the menus must close. A false result is not final:
// AfterAction still closes the chain with chained menus or after an interruption.
bool MenusModule::RunMainItem(int item) {
  state::ToolkitFlags& f = toolkit_.flags;
  switch (item) {
    case kClearScreen:
      if (!state_.connected) peers().ResetTerminalScreen();
      return false;
    case kScreenWidth:
      // F2 arrives here in Mixte and TeleInfo-80 too, where the row is hidden, so the mode is
      // checked again.
      if (state_.mode == state::kVideoTex || state_.mode == state::kTeleInfo40) {
        peers().ToggleScreenWidth();
      }
      return false;
    case kNextMode:
      peers().NextMode();
      return false;
    case kEchoToggle:
      ToggleEcho();
      return false;
    case kFunctionKeys:
      FunctionKeyMenu();
      // The chain ends even when the function-key menu was left with Esc.
      return true;
    case kModemControl:
      if (state_.modemControl != state::kHayesControl) return false;
      return ModemMenu();
    case kDirectory:
      peers().OpenDirectory();
      break;
    case kInformation:
      peers().ShowInformation();
      break;
    case kConfiguration:
      peers().ConfigurationScreen();
      break;
    case kPrices:
      peers().EditPrices();
      break;
    case kMacros:
      peers().EditMacros();
      break;
    case kHelp:
      peers().ShowMainHelp();
      return false;
    case kPalette: {
      if (f.ColourScreen == 'N') return false;
      // The result is kept before the flag is cleared: true means the colour menu ended the whole
      // chain, false that only its own level closed.
      const bool all = ColourMenu();
      f.EscapePressed = false;
      return all;
    }
    case kEditor:
      peers().RunProgram();
      break;
    case kApplications:
      return ApplicationsMenu();
    case kShell:
      peers().OpenShell();
      return false;
    case kQuit: {
      const bool quit = peers().QuitPrompt();
      f.EscapePressed = false;
      return quit;
    }
    default:
      return false;
  }
  // The directory, the information and configuration screens, the price and macro editors and
  // the text editor: an Esc that closed them must not close the menu too.
  f.EscapePressed = false;
  return false;
}

void MenusModule::ToggleEcho() {
  // Switched before the notice, which must announce the new state.
  state_.localEcho = !state_.localEcho;
  ui::ShowNotice(toolkit_, state_.localEcho ? kEchoOn : kEchoOff);
}

// --- Function keys -----------------------------------------------------------------------------

bool MenusModule::FunctionKeyMenu() {
  MenuRecord record = kFunctionKeyMenu;
  const bool teleInfo = state_.mode == state::kTeleInfo40 || state_.mode == state::kTeleInfo80;
  record.items[11].visible = teleInfo ? 1 : 0;
  const uint8_t answer = Run(record, "TCHTEL", 1, false);
  const int item = ItemOfAnswer(record, answer, FunctionKeyItemOfKey);
  // Items 1 to 11 read the table at item - 1; item 12 has no entry there and opens the keypad
  // instead.
  if (item >= 1 && item <= 11) {
    const MinitelKey key = kFunctionKeySends[item - 1];
    peers().EncodeKey(key.ch, key.ext, false);
  } else if (item == 12 && teleInfo) {
    KeypadMenu();
  }
  toolkit_.flags.EscapePressed = false;
  // True after a key, an Esc or a key without a meaning alike: this menu is shown once and does
  // not loop.
  return true;
}

bool MenusModule::KeypadMenu() {
  const uint8_t answer = Run(kKeypadMenu, "", 1, false);
  const int item = ItemOfAnswer(kKeypadMenu, answer, DigitItemOfKey);
  // Digit 0 is item 1 and sends Ctrl-F10; digits 1 to 9 follow from Ctrl-F1 on. Digit 5 is item 6,
  // so 194 + 6 - 2 = 198.
  if (item == 1) peers().EncodeKey(0, kCtrlF10, false);
  if (item >= 2 && item <= 10)
    peers().EncodeKey(0, static_cast<uint8_t>(kCtrlF1 + item - 2), false);
  toolkit_.flags.EscapePressed = false;
  return true;
}

// --- Colours -----------------------------------------------------------------------------------

bool MenusModule::ColourMenu() {
  int initial = 1;
  for (;;) {
    const uint8_t answer = Run(kColourMenu, "COULEUR", initial, false);
    if (answer == 0) return Leave();
    const int item = ItemOfAnswer(kColourMenu, answer, NoKeys);
    if (item == 0) continue;
    // The result is not needed: a cancelled chooser and an applied scheme are followed by the same
    // test.
    RunColourItem(item);
    if (AfterAction(false)) return true;
    // No row of this record is hidden, so the record number serves as the row number without the
    // count MainMenu makes.
    initial = item;
  }
}

// Items 1 to 5 are the panels, 7 to 12 the colour schemes and 14 to 18 the Videotex palettes. The
// gaps, 6 and 13, change nothing and return false.
bool MenusModule::RunColourItem(int item) {
  static constexpr std::array<std::string_view, ui::kPanelCount> kTitles = {
      "Panneaux d'infos", "Menu d\202roulant", "Menu r\202pertoires", "Annuaire",
      "Cadre de capture"};
  static_assert(kTitles.size() == ui::kPanelCount);
  ui::Palette& palette = toolkit_.palette;
  if (item >= 1 && item <= 5) {
    ui::ColourPair& pair = palette.configured[item - 1];
    // The chooser works on the configured pair itself. When it is cancelled, the return skips both
    // ApplyPalette and the redraw.
    if (!ui::ChooseColours(toolkit_, kTitles[item - 1], pair.text, pair.background)) return false;
    ui::ApplyPalette(toolkit_);
  } else if (item >= 7 && item <= 12) {
    ApplyColourScheme(item - 7);
  } else if (item >= 14 && item <= 18) {
    if (state_.mode != state::kVideoTex && state_.mode != state::kMixte) return false;
    // Palettes are numbered from 1: item 14 selects 1 and item 18 selects 5. The page is redrawn
    // afterwards, once the new palette is set.
    peers().SelectVideotexPalette(item - 13);
    peers().RedrawPage();
  } else {
    return false;
  }
  RedrawPanelSeparator();
  return true;
}

void MenusModule::ApplyColourScheme(int scheme) {
  // Replaces the pairs of all panels at once; at() throws for an index outside the table.
  // ApplyPalette then brings the configured colours into use.
  toolkit_.palette.configured = kColourSchemes.at(static_cast<size_t>(scheme));
  ui::ApplyPalette(toolkit_);
}

void MenusModule::RedrawPanelSeparator() {
  const bool fortyColumnMode = state_.mode == state::kVideoTex || state_.mode == state::kTeleInfo40;
  if (!fortyColumnMode || ui::ScreenWidth(toolkit_) != 80) return;
  // A cell holds the attribute in its high byte and the character in its low byte. The attribute
  // of row 1 is used for all 25 rows, which keeps the line in one colour.
  const uint8_t attribute = static_cast<uint8_t>(ui::CellAt(toolkit_, 41, 1) >> 8);
  for (int row = 1; row <= 25; ++row) ui::SetCellAt(toolkit_, 41, row, 221, attribute);
}

}  // namespace menus
