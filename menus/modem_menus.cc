// The modem menu and its sub-menus: every action is a numbered modem command.
#include <string>

#include "menus/menu_tables.h"
#include "menus/menus_module.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"

namespace menus {

namespace {

// Numbers 4 to 7 are not named here: SpeakerMenu computes them as its item number plus 3.
constexpr int kCommandText = 0, kInitialise = 1, kMessagesOn = 2, kMessagesOff = 3,
              kSpeakerLevel = 8, kControlMode = 9, kAnswer = 11, kDial = 12, kRedial = 13,
              kHangUp = 14;

constexpr char kCommandPrompt[] = "Commande modem: ";
constexpr char kPrefixPrompt[] = "Pr\202fixe des N\370: ";
constexpr char kNumberPrompt[] = "Num\202ro \205 composer: ";
constexpr char kNoPrefix[] = "Pr\202fixe non d\202fini !";
constexpr int kPromptColumn = 3, kPromptRow = 12;

// Each value is the item's position in kModemMenu counted from 1, so items[value - 1] is its
// entry. The order must follow the table; positions 4 and 11 have no action.
enum ModemItem : int {
  kDriver = 1,
  kTypedCommand,
  kDebug,
  kInitialisation = 5,
  kSpeaker,
  kVolume,
  kDialling,
  kModemOrders,
  kPrefix,
  kServiceCall = 12,
  kNumberCall,
  kRedialItem,
  kAnswerItem,
  kHangUpItem,
};

// Maps a typed letter to its item, 0 when no item has that letter. Only capitals are listed, and
// they must agree with the letters the menu texts show, such as the B of "<B>is".
int ModemItemOfKey(uint8_t key) {
  switch (key) {
    case 'P':
      return kDriver;
    case 'E':
      return kTypedCommand;
    case 'U':
      return kDebug;
    case 'I':
      return kInitialisation;
    case 'H':
      return kSpeaker;
    case 'V':
      return kVolume;
    case 'M':
      return kDialling;
    case 'O':
      return kModemOrders;
    case 'D':
      return kPrefix;
    case 'S':
      return kServiceCall;
    case 'N':
      return kNumberCall;
    case 'B':
      return kRedialItem;
    case 'C':
      return kAnswerItem;
    case 'R':
      return kHangUpItem;
    default:
      return 0;
  }
}

// Items 1 to 4 become modem commands 4 to 7 in SpeakerMenu, so this order fixes which command a
// letter sends.
int SpeakerItemOfKey(uint8_t key) {
  switch (key) {
    case 'J':
      return 1;
    case 'D':
      return 2;
    case 'T':
      return 3;
    case 'R':
      return 4;
    default:
      return 0;
  }
}

// The digit is the item number: '5' gives 5, while '0' gives 0, no item.
int ServiceItemOfKey(uint8_t key) {
  return key >= '1' && key <= '9' ? key - '0' : 0;
}
// For the menus whose items have no letter of their own: no key selects an item directly.
int NoKeys(uint8_t) {
  return 0;
}

// The redial item: "<B>is " and the number when it fits, centred in the item's 20 columns.
std::string RedialText(std::string_view number) {
  // "<B>is " takes 6 columns, so 14 characters are the most that fit in 20. A longer text would
  // make the unsigned subtraction below wrap around.
  std::string text =
      number.size() <= 14 ? "<B>is " + std::string(number) : std::string(kRedialLongText);
  // An odd remainder goes to the right: a 7-character number makes 13 columns, with 3 spaces
  // before and 4 after.
  const size_t left = (20 - text.size()) / 2;
  text = std::string(left, ' ') + text;
  text.resize(20, ' ');
  return text;
}

}  // namespace

// Makes the text available outside this file, since RedialText itself is local to it.
std::string RedialItemText(std::string_view number) {
  return RedialText(number);
}

// Shows the menu again after each action until it is left or AfterAction returns true. The record
// and the settings are taken afresh each round, so the texts follow what the last action changed.
bool MenusModule::ModemMenu() {
  int initial = 1;
  for (;;) {
    MenuRecord record = kModemMenu;
    const ModemChoices modem = peers().ModemSettings();
    record.items[kDebug - 1].text = Text<20>(modem.debug ? kDebugOnText : kDebugOffText);
    std::string volume(record.items[kVolume - 1].text.view());
    // Overwrites the nineteenth of the item's 20 columns, so the table text must be at least 19
    // characters long and keep that place for the level.
    volume[18] = modem.level;
    record.items[kVolume - 1].text = Text<20>(volume);
    // Without a last number there is nothing to redial, so the item is hidden.
    record.items[kRedialItem - 1].visible = modem.lastNumber.empty() ? 0 : 1;
    if (!modem.lastNumber.empty()) {
      record.items[kRedialItem - 1].text = Text<20>(RedialText(modem.lastNumber.view()));
    }
    const uint8_t answer = Run(record, "MODEMS", initial, false);
    if (answer == 0) return Leave();
    const int item = ItemOfAnswer(record, answer, ModemItemOfKey);
    // A letter can name a hidden item, as 'B' does with no last number. Such an answer is ignored
    // and the menu opens again at the same place.
    if (item == 0 || record.items[item - 1].visible == 0) continue;
    const bool endsChain = RunModemItem(item);
    if (AfterAction(endsChain)) return true;
    // The starting position counts visible items only, while item counts all of them. If item 14
    // alone is hidden, choosing item 15 gives 14.
    initial = 0;
    for (int i = 1, shown = 0; i <= item; ++i) {
      if (record.items[i - 1].visible) ++shown;
      if (i == item) initial = shown;
    }
  }
}

// Direct actions return false; the sub-menus return their own result, which ModemMenu passes to
// AfterAction. Changed settings are stored before the command goes out, because commands such as
// the speaker level carry no value and the peer can only find it in the settings.
bool MenusModule::RunModemItem(int item) {
  ModemChoices modem = peers().ModemSettings();
  switch (item) {
    case kDriver:
      peers().SelectModemDriver(true);
      return false;
    case kTypedCommand: {
      std::string text = "AT";
      // The prompt starts with "AT"; a cancelled, emptied or unchanged line sends nothing.
      if (ui::AskText(toolkit_, kCommandPrompt, kPromptColumn, kPromptRow, 1, false, 20, text) &&
          !text.empty() && text != "AT") {
        peers().ModemCommand(kCommandText, text);
      }
      return false;
    }
    case kDebug:
      modem.debug = !modem.debug;
      peers().SetModemSettings(modem);
      peers().ModemCommand(modem.debug ? kMessagesOn : kMessagesOff, "");
      return false;
    case kInitialisation:
      peers().ModemCommand(kInitialise, "");
      return false;
    case kSpeaker:
      return SpeakerMenu();
    case kVolume:
      // Steps '0', '1', '2', '3' and back to '0'. A character outside that range also restarts at
      // '0'.
      modem.level =
          modem.level >= '0' && modem.level < '3' ? static_cast<char>(modem.level + 1) : '0';
      peers().SetModemSettings(modem);
      peers().ModemCommand(kSpeakerLevel, "");
      return false;
    case kDialling:
      return DiallingMenu();
    case kModemOrders:
      return ModemControlMenu();
    case kPrefix: {
      std::string text(modem.dialPrefix.view());
      // An empty answer is accepted here, unlike in the number prompt, so the prefix can be
      // cleared. The 4 equals the capacity of dialPrefix.
      if (ui::AskText(toolkit_, kPrefixPrompt, kPromptColumn, kPromptRow, 1, false, 4, text)) {
        modem.dialPrefix.Assign(text);
        peers().SetModemSettings(modem);
      }
      return false;
    }
    case kServiceCall:
      return ServiceMenu();
    case kNumberCall: {
      std::string text;
      if (ui::AskText(toolkit_, kNumberPrompt, kPromptColumn, kPromptRow, 1, false, 15, text) &&
          !text.empty()) {
        // The number goes out as typed; the dial prefix is not added here.
        peers().ModemCommand(kDial, text);
      }
      return false;
    }
    case kRedialItem:
      // No number is passed: the peer has to know the last one. ModemMenu lets this item through
      // only when lastNumber is not empty.
      peers().ModemCommand(kRedial, "");
      return false;
    case kAnswerItem:
      modem.answerMode = true;
      peers().SetModemSettings(modem);
      peers().ModemCommand(kAnswer, "");
      return false;
    case kHangUpItem:
      peers().ModemCommand(kHangUp, "");
      return false;
    default:
      return false;
  }
}

// Items 1 to 4 stand for speaker commands 4 to 7, so the stored command less 3 is the item to mark
// and start on: the default 5 gives item 2. The stored value must stay within 4 to 7.
bool MenusModule::SpeakerMenu() {
  MenuRecord record = kSpeakerMenu;
  const ModemChoices modem = peers().ModemSettings();
  MarkOption(record, 1, 4, modem.speakerCommand - 3, 14);
  const uint8_t answer = Run(record, "HPETAT", modem.speakerCommand - 3, false);
  const int item = ItemOfAnswer(record, answer, SpeakerItemOfKey);
  if (item >= 1 && item <= 4) {
    ModemChoices changed = modem;
    changed.speakerCommand = static_cast<uint8_t>(item + 3);
    peers().SetModemSettings(changed);
    peers().ModemCommand(item + 3, "");
    return AfterAction(false);
  }
  return Leave();
}

// Item 1 is pulse, item 2 tone. The choice is only stored; no modem command is sent.
bool MenusModule::DiallingMenu() {
  MenuRecord record = kDiallingMenu;
  ModemChoices modem = peers().ModemSettings();
  MarkOption(record, 1, 2, modem.pulse ? 1 : 2, 13);
  const uint8_t answer = Run(record, "NUMROT", modem.pulse ? 1 : 2, false);
  const int item = ItemOfAnswer(record, answer, NoKeys);
  if (item == 1 || item == 2) {
    modem.pulse = item == 1;
    peers().SetModemSettings(modem);
    return AfterAction(false);
  }
  return Leave();
}

bool MenusModule::ModemControlMenu() {
  MenuRecord record = kModemControlMenu;
  ModemChoices modem = peers().ModemSettings();
  MarkOption(record, 1, 2, modem.dtrCommand ? 1 : 2, 12);
  const uint8_t answer = Run(record, "MDMCDE", modem.dtrCommand ? 1 : 2, false);
  const int item = ItemOfAnswer(record, answer, NoKeys);
  // Control by the escape sequence needs the escape character from the modem definition. Without
  // it the choice is refused before anything is stored, so the earlier mode remains.
  if (item == 2 && !modem.escapeDefined) {
    ui::ShowError(toolkit_, kNoPrefix);
    return AfterAction(false);
  }
  if (item == 1 || item == 2) {
    // Stored first, since kControlMode does not say which of the two modes was chosen.
    modem.dtrCommand = item == 1;
    peers().SetModemSettings(modem);
    peers().ModemCommand(kControlMode, "");
    return AfterAction(false);
  }
  return Leave();
}

// The table is used without a copy because no item is marked or rewritten.
bool MenusModule::ServiceMenu() {
  const uint8_t answer = Run(kServiceMenu, "", 1, false);
  const int item = ItemOfAnswer(kServiceMenu, answer, ServiceItemOfKey);
  if (item >= 1 && item <= 9) {
    // The item is the last digit of the number: item 5 dials 3615, and the nine items cover 3611
    // to 3619.
    peers().ModemCommand(kDial, "361" + std::to_string(item));
    return AfterAction(false);
  }
  return Leave();
}

}  // namespace menus
