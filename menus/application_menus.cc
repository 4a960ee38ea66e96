// The applications menu: captures and their settings, the replay of Videotex files and the
// sending of prepared messages.
#include <string>

#include "menus/menu_tables.h"
#include "menus/menus_module.h"
#include "serial/serial_link.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"

namespace menus {

namespace {

constexpr char kBufferEmpty[] = "Le Buffer d'\202ms EST VIDE!";
constexpr char kBufferPurged[] = "Buffer d'\202mission vid\202.";
constexpr char kSendingStopped[] = "Fin d'\202mission du msg !";
constexpr char kExtensionPrompt[] = "Extension adresses:";
constexpr char kAsciiCaptureOn[] = "Capture ASCII activ\202e";
constexpr char kVtxCaptureOn[] = "Capture VTex activ\202e";
constexpr char kAddressCaptureOn[] = "Capture Adresses activ\202e";

// Each value is the item's 1-based place in kApplicationsMenu, so the two must change together.
// Place 6 is the separator line, hence the jump from 5 to 7.
enum ApplicationItem : int {
  kNames = 1,
  kSaveMode,
  kLineEnd,
  kFormat,
  kCaptureWindow,
  kFirstCapture = 7,  // items 7..15: the capture commands 1..9
  kLastCapture = 15,
  kReplay,
  kSendMessages,
  kPurge,
};

// The items that act in VideoTex only: the address format, the Videotex page and address
// captures, and the continuous Videotex and address captures.
constexpr std::array<int, 6> kVideotexOnlyItems = {kFormat, 8, 9, 12, 14, 16};
// The stop commands, items 13 and 15, are not listed: they stay shown in other modes, so a capture
// begun in VideoTex can still be ended after a mode change.
static_assert(kVideotexOnlyItems.size() == 6);

constexpr uint8_t kAltD = 132, kAltC = 146, kAltM = 150, kAltV = 147;
// ApplicationItemOfKey subtracts kAlt1, so the codes from kAlt1 to kAlt9 must stay consecutive:
// 228 - 220 + 7 gives item 15.
constexpr uint8_t kAlt1 = 220, kAlt9 = 228, kAlt0 = 229;

// Gives a place in the full record, hidden items included, or 0 for a key without a command: '3'
// gives 7 + 2 = 9. Letters match as capitals only.
int ApplicationItemOfKey(uint8_t key) {
  if (key >= '1' && key <= '9') return kFirstCapture + key - '1';
  if (key >= kAlt1 && key <= kAlt9) return kFirstCapture + key - kAlt1;
  switch (key) {
    case '0':
    case kAlt0:
      return kNames;
    case 'O':
      return kSaveMode;
    case 'F':
      return kLineEnd;
    case 'D':
    case kAltD:
      return kFormat;
    case 'C':
    case kAltC:
      return kCaptureWindow;
    case 'R':
      return kReplay;
    case 'M':
    case kAltM:
      return kSendMessages;
    case 'V':
    case kAltV:
      return kPurge;
    default:
      return 0;
  }
}

int SendingItemOfKey(uint8_t key) {
  return key == 'E' ? 1 : key == 'A' ? 2 : 0;
}

int MessageControlItemOfKey(uint8_t key) {
  return key == 'S' ? 1 : key == 'E' ? 2 : key == 'N' ? 3 : 0;
}

int NoKeys(uint8_t) {
  return 0;
}

}  // namespace

// Keeps the first three unaccented letters as capitals, drops everything else and pads with
// blanks: "a1bcd" gives "ABC", "v" gives "V" and two blanks, an empty entry gives three blanks.
std::string AddressExtension(std::string_view typed) {
  std::string extension;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z' && extension.size() < 3) extension.push_back(c);
  }
  extension.resize(3, ' ');
  return extension;
}

bool MenusModule::ApplicationsMenu() {
  int initial = 1;
  for (;;) {
    // A fresh copy on each pass brings back the items hidden on the last one, should the mode have
    // changed in between.
    MenuRecord record = kApplicationsMenu;
    const bool videotex = state_.mode == state::kVideoTex;
    if (!videotex) {
      for (int item : kVideotexOnlyItems) record.items[item - 1].visible = 0;
    }
    const uint8_t answer = Run(record, "APLICS", initial, true);
    if (answer == 0) return Leave();
    const int item = ItemOfAnswer(record, answer, ApplicationItemOfKey);
    // A shortcut can name a hidden item, such as 'R' outside VideoTex; the menu is then shown
    // again.
    if (item == 0 || record.items[item - 1].visible == 0) continue;
    const bool endsChain = RunApplicationsItem(item);
    if (AfterAction(endsChain)) return true;
    // Run is given a place among the shown items, not in the record. Outside VideoTex six items
    // before item 17 are hidden, so after that item the menu reopens on 11.
    initial = 0;
    for (int i = 1, shown = 0; i <= item; ++i) {
      if (record.items[i - 1].visible) ++shown;
      if (i == item) initial = shown;
    }
  }
}

// The result becomes AfterAction's argument: true once a message menu has been shown, false after
// a plain action, and the submenu's own result for the settings menus.
bool MenusModule::RunApplicationsItem(int item) {
  const bool videotex = state_.mode == state::kVideoTex;
  switch (item) {
    case kNames:
      peers().CaptureNamesDialog(!videotex);
      return false;
    case kSaveMode:
      return SaveModeMenu();
    case kLineEnd:
      return LineEndMenu();
    case kFormat:
      return videotex ? FormatMenu() : false;
    case kCaptureWindow:
      peers().AdjustCaptureWindow();
      return false;
    case kReplay:
      if (videotex && !state_.connected) peers().ReplayVtx();
      return false;
    case kSendMessages:
      if (state_.messageSending) {
        SendingMenu();
        return true;
      }
      peers().StartSending();
      // StartSending reports through the flag: still false means nothing began, so there is no
      // control menu to show.
      if (!state_.messageSending) return false;
      MessageControlMenu();
      return true;
    case kPurge:
      PurgeTransmit();
      return false;
    default:
      if (item >= kFirstCapture && item <= kLastCapture)
        RunCaptureCommand(item - kFirstCapture + 1);
      return false;
  }
}

// Commands 1 to 3 capture once; the pairs 4/5, 6/7 and 8/9 start and stop a continuous capture.
// Starting one that already runs does nothing, and no stop depends on the mode.
void MenusModule::RunCaptureCommand(int n) {
  const bool videotex = state_.mode == state::kVideoTex;
  switch (n) {
    case 1:
      peers().CaptureAsciiScreen(false);
      break;
    case 2:
      if (videotex) peers().CaptureVtxPage(false);
      break;
    case 3:
      if (videotex) peers().CaptureAddresses(false);
      break;
    case 4:
      if (!state_.ContinuousAscii) {
        state_.ContinuousAscii = true;
        ui::ShowNotice(toolkit_, kAsciiCaptureOn);
      }
      break;
    case 5:
      peers().StopContinuous(ContinuousCapture::kAscii);
      break;
    case 6:
      if (videotex && !state_.ContinuousVtx) {
        peers().EmptyPageBuffer();
        state_.ContinuousVtx = true;
        ui::ShowNotice(toolkit_, kVtxCaptureOn);
      }
      break;
    case 7:
      peers().StopContinuous(ContinuousCapture::kVtx);
      break;
    case 8:
      // The menu asks which address file the records go to before the first one is taken.
      if (videotex && !state_.ContinuousAddresses && AskAddressExtension()) {
        // Reached only once an extension was accepted: cancelling the question leaves the capture
        // off.
        state_.ContinuousAddresses = true;
        ui::ShowNotice(toolkit_, kAddressCaptureOn);
      }
      break;
    case 9:
      peers().StopContinuous(ContinuousCapture::kAddresses);
      break;
    default:
      break;
  }
}

void MenusModule::PurgeTransmit() {
  // The driver is tested first, so the buffer is not queried without one; both cases give the same
  // notice.
  if (!link_.driverPresent || serial::ComTransmitEmpty(link_)) {
    ui::ShowNotice(toolkit_, kBufferEmpty);
    return;
  }
  serial::ComResetTransmit(link_);
  ui::ShowNotice(toolkit_, kBufferPurged);
}

bool MenusModule::SaveModeMenu() {
  MenuRecord record = kSaveModeMenu;
  // The whole settings are read, one field is changed and all are written back, so the other
  // choices survive.
  CaptureChoices capture = peers().CaptureSettings();
  const int current = capture.overwrite ? 2 : 1;
  MarkOption(record, 1, 2, current, 11);
  const int item = ItemOfAnswer(record, Run(record, "SAVMOD", current, false), NoKeys);
  if (item == 1 || item == 2) {
    capture.overwrite = item == 2;
    peers().SetCaptureSettings(capture);
    return AfterAction(false);
  }
  return Leave();
}

bool MenusModule::LineEndMenu() {
  MenuRecord record = kLineEndMenu;
  // A stored value outside 1 to 3 is shown as 1, but stays as it is until an item is chosen.
  const int current = toolkit_.flags.CaptureEol >= 1 && toolkit_.flags.CaptureEol <= 3
                          ? toolkit_.flags.CaptureEol
                          : 1;
  MarkOption(record, 1, 3, current, 11);
  const int item = ItemOfAnswer(record, Run(record, "ENDLIN", current, false), NoKeys);
  if (item >= 1 && item <= 3) {
    toolkit_.flags.CaptureEol = static_cast<uint8_t>(item);
    return AfterAction(false);
  }
  return Leave();
}

bool MenusModule::FormatMenu() {
  int initial = 0;
  for (;;) {
    MenuRecord record = kFormatMenu;
    CaptureChoices capture = peers().CaptureSettings();
    std::string first(record.items[0].text.view());
    const std::string extension(capture.addressExtension.view());
    // Offset 11 is the first of three blanks: "VTX" gives "Extension: VTX... E". Replacing as many
    // characters as are put in keeps the item 19 wide.
    first.replace(11, extension.size(), extension);
    record.items[0].text = Text<20>(first);
    const int format =
        capture.addressFormat >= 1 && capture.addressFormat <= 4 ? capture.addressFormat : 1;
    MarkOption(record, 2, 5, format + 1, 18);
    const int item = ItemOfAnswer(
        record, Run(record, "FORMAT", initial ? initial : format + 1, false), [](uint8_t key) {
          return key == 'E' ? 1 : key >= '1' && key <= '4' ? key - '0' + 1 : 0;
        });
    if (item == 0) return Leave();
    if (item == 1) {
      // This stores the settings itself, so the copy taken above is then out of date and must not
      // be written back.
      AskAddressExtension();
    } else {
      capture.addressFormat = static_cast<uint8_t>(item - 1);
      peers().SetCaptureSettings(capture);
    }
    if (AfterAction(false)) return true;
    initial = item;
  }
}

bool MenusModule::AskAddressExtension() {
  CaptureChoices capture = peers().CaptureSettings();
  std::string text(capture.addressExtension.view());
  if (!ui::AskText(toolkit_, kExtensionPrompt, 3, 12, 1, false, 3, text)) return false;
  capture.addressExtension.Assign(AddressExtension(text));
  peers().SetCaptureSettings(capture);
  // Takes no argument, so the new extension has to be stored first.
  peers().DeriveAddressFileNames();
  return true;
}

bool MenusModule::SendingMenu() {
  const int item =
      ItemOfAnswer(kSendingMenu, Run(kSendingMenu, "SENDMSG", 1, false), SendingItemOfKey);
  if (item == 1) {
    peers().StopSending();
    peers().StartSending();
    if (state_.messageSending) MessageControlMenu();
  } else if (item == 2) {
    peers().StopSending();
    ui::ShowNotice(toolkit_, kSendingStopped);
  }
  // Clears an Escape that may have closed the menu, so later code does not take it as its own.
  toolkit_.flags.EscapePressed = false;
  return true;
}

bool MenusModule::MessageControlMenu() {
  CaptureChoices capture = peers().CaptureSettings();
  const int item = ItemOfAnswer(kMessageControlMenu,
                                Run(kMessageControlMenu, "MSGCTRL", capture.sendLineEnd, false),
                                MessageControlItemOfKey);
  if (item >= 1 && item <= 3) {
    capture.sendLineEnd = static_cast<uint8_t>(item);
    peers().SetCaptureSettings(capture);
  } else {
    // Leaving without a choice cancels the sending that StartSending had begun.
    state_.messageSending = false;
  }
  toolkit_.flags.EscapePressed = false;
  return true;
}

}  // namespace menus
