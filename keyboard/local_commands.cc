// The local commands of the emulator: extended keys that act here instead of reaching the line.
// Those the keyboard carries out itself are below; the others go to the module that owns them.
#include "keyboard/keyboard_module.h"
#include "serial/serial_link.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "videotex/screen_model.h"

namespace keyboard {

namespace {

// Messages (code page 437).
constexpr char kQuitPrompt[] = "Arr\x88t du programme ?(o/N)";
constexpr char kTransmitPurged[] = "Buffer d'\x82mission vid\x82.";
constexpr char kEchoOn[] = "Echo local activ\x82";
constexpr char kEchoOff[] = "Echo local d\x82sactiv\x82";
constexpr char kStandardKeyboard[] = "Clavier standard activ\x82";
constexpr char kExtendedKeyboard[] = "Clavier \x82tendu activ\x82";
constexpr char kCsiKeyboard[] = "Clavier \x82tendu CSI activ\x82";
constexpr char kC0Keyboard[] = "Clavier \x82tendu C0 activ\x82";
// The literal is split because a hex escape takes every hex digit that follows: joined, \x82e
// would be one oversized escape instead of the accented letter and an e.
constexpr char kAsciiCaptureOn[] =
    "Capture ASCII activ\x82"
    "e";
constexpr char kVtxCaptureOn[] =
    "Capture VTex activ\x82"
    "e";
constexpr char kAddressCaptureOn[] =
    "Capture Adresses activ\x82"
    "e";

constexpr char kHelpFile[] = "QUILMAR.HLP";

}  // namespace

// The result tells whether the code belongs to a local command, not whether anything happened:
// Alt-R while connected does nothing and still returns true. Only codes with no case here return
// false.
bool KeyboardModule::RunLocalCommand(uint8_t code) {
  const bool videoTex = state_.mode == state::kVideoTex;
  if (code >= ui::kKeyMacroFirst && code <= ui::kKeyMacroLast) {
    // Macros are numbered from 1, so kKeyMacroFirst itself sends macro 1.
    peers_->SendMacro(code - ui::kKeyMacroFirst + 1);
    return true;
  }
  switch (code) {
    case 116:  // Alt-Q
      // The answer can be dropped here, because a yes is also kept in quitAfterHangUp.
      QuitPrompt();
      break;
    case 118:  // Alt-E
      peers_->RunProgram();
      break;
    case 119:  // Alt-R
      if (videoTex && !state_.connected) peers_->ReplayVtx();
      break;
    case 124:  // Alt-O
      peers_->EditMacros();
      break;
    case 125:  // Alt-P
      peers_->OpenMenu("COULEUR");
      break;
    case 130:  // Alt-A
      peers_->OpenMenu("APLICS");
      break;
    case 131:  // Alt-S
      peers_->OpenShell();
      break;
    case 132:  // Alt-D
      peers_->OpenMenu("FORMAT");
      break;
    case ui::kKeyAltX:  // the key reader has already asked to quit
      break;
    case 146:  // Alt-C
      peers_->AdjustCaptureWindow();
      break;
    case 147:  // Alt-V
      PurgeTransmit();
      break;
    case 149:  // Alt-N
      if (!state_.connected) peers_->OpenDirectory();
      break;
    case 150:  // Alt-M
      if (state_.messageSending) {
        peers_->OpenMenu("SENDMSG");
      } else {
        peers_->StartSending();
      }
      break;
    case ui::kKeyF10:
      peers_->ShowHelp(kHelpFile, &state_.HelpPage);
      break;
    case ui::kKeyPgUp:
    case ui::kKeyPgDn:
      // The cast wraps the page modulo 256: PgUp on page 0 stores 255, and PgDn on 255 stores 0.
      // The new page is stored before the panel is drawn.
      state_.SidePanelPage = uint8_t(state_.SidePanelPage + (code == ui::kKeyPgUp ? -1 : 1));
      peers_->DrawSidePanel();
      break;
    case 204:  // Alt-F1
      if (!state_.connected) peers_->ResetTerminalScreen();
      break;
    case 205:  // Alt-F2
      if (videoTex || state_.mode == state::kTeleInfo40) peers_->ToggleScreenWidth();
      break;
    case 206:  // Alt-F3
      NextMode();
      break;
    case 207:  // Alt-F4
      ToggleEcho();
      break;
    case 208:  // Alt-F5
      peers_->OpenMenu("TCHTEL");
      break;
    case 209:  // Alt-F6
      if (state_.modemControl == state::kHayesControl) peers_->OpenMenu("MODEMS");
      break;
    case 210:  // Alt-F7
      peers_->ShowInformation();
      break;
    case 211:  // Alt-F8
      peers_->ConfigurationScreen();
      break;
    case 212:  // Alt-F9
      peers_->EditPrices();
      break;
    case 213:  // Alt-F10
      NextKeyboardMode();
      break;
    case 220:  // Alt-1
      peers_->CaptureAsciiScreen(false);
      break;
    case 221:  // Alt-2
      if (videoTex) peers_->CaptureVtxPage(false);
      break;
    case 222:  // Alt-3
      if (videoTex) peers_->CaptureAddresses(false);
      break;
    case 223:  // Alt-4
      StartContinuous(ContinuousCapture::kAscii);
      break;
    case 224:  // Alt-5
      // Stopping is not tied to the mode, unlike starting the VTX and address captures, so a
      // capture begun in VideoTex can still be ended after a mode change.
      peers_->StopContinuous(ContinuousCapture::kAscii);
      break;
    case 225:  // Alt-6
      if (videoTex) StartContinuous(ContinuousCapture::kVtx);
      break;
    case 226:  // Alt-7
      peers_->StopContinuous(ContinuousCapture::kVtx);
      break;
    case 227:  // Alt-8
      if (videoTex) StartContinuous(ContinuousCapture::kAddresses);
      break;
    case 228:  // Alt-9
      peers_->StopContinuous(ContinuousCapture::kAddresses);
      break;
    case 229:  // Alt-0
      // Outside VideoTex the dialog is asked for ASCII names only, matching the captures that can
      // be started there.
      peers_->CaptureNamesDialog(!videoTex);
      break;
    default:
      return false;
  }
  return true;
}

// Any answer but yes leaves captures, flag and line untouched. On yes, quitAfterHangUp is set
// before the hang-up command goes out, and that command is sent only when connected.
bool KeyboardModule::QuitPrompt() {
  if (!ui::AskYesNo(toolkit_, kQuitPrompt)) return false;
  peers_->StopContinuousCaptures();
  state_.quitAfterHangUp = true;
  if (state_.connected) peers_->ModemCommand(14, "");
  return true;
}

// An empty transmit buffer returns without a notice, so the message appears only when there was
// something to discard.
void KeyboardModule::PurgeTransmit() {
  if (serial::ComTransmitEmpty(link_)) return;
  serial::ComResetTransmit(link_);
  ui::ShowNotice(toolkit_, kTransmitPurged);
}

void KeyboardModule::NextMode() {
  // Modes are taken as consecutive numbers from 1 up to kTeleInfo80: the remainder is 0 on the
  // last one, so the next is 1, and any earlier mode simply gains 1.
  const uint8_t next = uint8_t(state_.mode % state::kTeleInfo80 + 1);
  if (next == state::kTeleInfo40 || next == state::kVideoTex) state_.ScreenColumns = 40;
  videotex::SetMode(terminal_, next);
  if (next == state::kVideoTex) terminal_.screen.masked = 0;
  // The window is 0-based while lastColumn counts from 1: 40 gives a right edge of 39, and rows 0
  // to 24 make 25. It is read after SetMode so that the window follows the new mode.
  peers_->SetCaptureWindow(0, 0, terminal_.screen.lastColumn - 1, 24);
  if (state_.ModePanelShown) peers_->ResetTerminalScreen();
}

void KeyboardModule::ToggleEcho() {
  state_.localEcho = !state_.localEcho;
  ui::ShowNotice(toolkit_, state_.localEcho ? kEchoOn : kEchoOff);
}

// Two flags hold the state, and keyboardC0 is set only together with keyboardExtended. In modes
// other than VideoTex and Mixte the key changes nothing and shows no notice.
void KeyboardModule::NextKeyboardMode() {
  if (state_.mode == state::kVideoTex) {
    // standard -> extended CSI -> extended C0 -> standard
    if (!state_.keyboardExtended) {
      state_.keyboardExtended = true;
      state_.keyboardC0 = false;
      ui::ShowNotice(toolkit_, kCsiKeyboard);
    } else if (!state_.keyboardC0) {
      state_.keyboardC0 = true;
      ui::ShowNotice(toolkit_, kC0Keyboard);
    } else {
      state_.keyboardExtended = false;
      state_.keyboardC0 = false;
      ui::ShowNotice(toolkit_, kStandardKeyboard);
    }
  } else if (state_.mode == state::kMixte) {
    state_.keyboardExtended = !state_.keyboardExtended;
    // Mixte has just two steps, standard and extended. Clearing C0 means that an extended keyboard
    // carried from here into VideoTex counts as CSI, and the next press there selects C0.
    state_.keyboardC0 = false;
    ui::ShowNotice(toolkit_, state_.keyboardExtended ? kExtendedKeyboard : kStandardKeyboard);
  }
}

// Raises the flag of one capture and announces it. A capture already running returns early, with
// no second notice.
void KeyboardModule::StartContinuous(ContinuousCapture which) {
  switch (which) {
    case ContinuousCapture::kAscii:
      if (state_.ContinuousAscii) return;
      state_.ContinuousAscii = true;
      ui::ShowNotice(toolkit_, kAsciiCaptureOn);
      return;
    case ContinuousCapture::kVtx:
      if (state_.ContinuousVtx) return;
      // The buffer is emptied only on a real start, after the running check and before the flag
      // goes up; without that check, a second Alt-6 would empty it in the middle of a capture.
      peers_->EmptyPageBuffer();
      state_.ContinuousVtx = true;
      ui::ShowNotice(toolkit_, kVtxCaptureOn);
      return;
    case ContinuousCapture::kAddresses:
      if (state_.ContinuousAddresses) return;
      state_.ContinuousAddresses = true;
      ui::ShowNotice(toolkit_, kAddressCaptureOn);
      return;
  }
}

}  // namespace keyboard
