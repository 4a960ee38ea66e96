#include "keyboard/keyboard_module.h"

#include "platform/bios/vectors.h"
#include "serial/serial_link.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/teleinfo_decoder.h"
#include "videotex/videotex_decoder.h"

namespace keyboard {

namespace {

bool IsTeleInfo(uint8_t mode) {
  return mode == state::kTeleInfo40 || mode == state::kTeleInfo80;
}

}  // namespace

KeyboardModule::~KeyboardModule() {
  // Nothing of the module may stay reachable through the vector table or the mouse driver.
  if (!keyboardRoutine_.IsNull()) {
    if (machine_.GetVector(pc::ivt::kKeyboardIrq) == keyboardRoutine_) {
      machine_.SetVector(pc::ivt::kKeyboardIrq, savedKeyboardVector_);
    }
    machine_.RemoveRoutine(keyboardRoutine_);
  }
  if (!mouseRoutine_.IsNull()) {
    if (mouseHandlerInstalled_) ui::RemoveEventHandler(toolkit_, mouseRoutine_);
    machine_.RemoveRoutine(mouseRoutine_);
  }
}

void KeyboardModule::InstallInterruptHooks() {
  if (keyboardRoutine_.IsNull()) {
    keyboardRoutine_ = machine_.InstallRoutine([this](pc::Regs& regs) { KeyboardInterrupt(regs); });
  }
  machine_.SetVector(pc::ivt::kKeyboardIrq, keyboardRoutine_);
  if (state_.hookPrintScreen) printScreen_.Install();
}

void KeyboardModule::RemoveInterruptHooks() {
  printScreen_.Remove();
  KeyboardPort::RemoveInterruptHooks();
  if (!keyboardRoutine_.IsNull()) {
    machine_.RemoveRoutine(keyboardRoutine_);
    keyboardRoutine_ = {};
  }
}

void KeyboardModule::InstallMouseEventHandler() {
  if (mouseRoutine_.IsNull()) {
    mouseRoutine_ = machine_.InstallRoutine([this](pc::Regs&) { MouseEventHandler(); });
  }
  ui::InstallEventHandler(toolkit_, mouseRoutine_, kMouseEventMask);
  mouseHandlerInstalled_ = true;
}

void KeyboardModule::RemoveMouseEventHandler() {
  if (mouseRoutine_.IsNull()) return;
  if (mouseHandlerInstalled_) ui::RemoveEventHandler(toolkit_, mouseRoutine_);
  mouseHandlerInstalled_ = false;
  machine_.RemoveRoutine(mouseRoutine_);
  mouseRoutine_ = {};
}

void KeyboardModule::KeyboardInterrupt(pc::Regs& regs) {
  peers_->ResetInactivity();
  videotex::UnblankScreen(terminal_);
  machine_.CallFar(savedKeyboardVector_, regs);
}

void KeyboardModule::MouseEventHandler() {
  peers_->ResetInactivity();
  videotex::UnblankScreen(terminal_);
  ui::RecordMouseEvent(toolkit_);
}

bool KeyboardModule::KeyboardTurn() {
  bool served = false;
  if (!ui::AltDown(toolkit_)) {
    state_.altArmed = false;
  } else if (!state_.altArmed) {
    state_.altTicks = 0;
    state_.altArmed = true;
  } else if (state_.altTicks > kLongAltTicks) {
    // Disarmed first: a menu closed while Alt is still held must not open again at once.
    state_.altArmed = false;
    peers_->OpenMenu("MAIN");
    served = true;
  }

  bool got = false;
  const uint8_t key = ui::PollKey(toolkit_, &got);
  if (!got) return served;
  // The Shift keys as they were when the key was taken from the buffer.
  const bool shiftHeld = ui::ShiftDown(toolkit_);
  if (state_.ExtendedKey) {
    if (!RunLocalCommand(key)) EncodeKey(0, key, shiftHeld);
  } else {
    EncodeKey(key, 0, shiftHeld);
  }
  state_.altArmed = false;
  return true;
}

KeyContext KeyboardModule::Context(bool shiftHeld) const {
  return KeyContext{state_.mode, state_.keyboardExtended, state_.keyboardC0, state_.insertMode,
                    shiftHeld};
}

void KeyboardModule::EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) {
  const bool teleInfo = IsTeleInfo(state_.mode);
  const KeyContext context = Context(shiftHeld);
  const KeyCodes codes =
      teleInfo ? EncodeTeleInfoKey(ch, ext, context) : EncodeVideotexKey(ch, ext, context);
  if (codes.modemCommand) peers_->ModemCommand(codes.modemCommand, "");
  if (codes.endsPage) EndPage(teleInfo);
  Send(codes);
  Echo(codes);
}

void KeyboardModule::EncodeExtendedKey(uint8_t code) {
  const KeyCodes codes = keyboard::EncodeExtendedKey(code, Context(false));
  Send(codes);
  Echo(codes);
}

void KeyboardModule::Send(const KeyCodes& codes) {
  if (codes.count == 0) return;
  // A Hayes modem without a carrier takes every byte as a command: SEP is XOFF to it, and any
  // byte aborts a dial in progress.
  if (!state_.connected && state_.modemControl == state::kHayesControl) return;
  serial::ComWrite(link_, codes.bytes.data(), codes.count);
}

void KeyboardModule::Echo(const KeyCodes& codes) {
  if (!state_.localEcho || codes.count == 0) return;
  switch (codes.echo) {
    case EchoKind::kNone:
      return;
    case EchoKind::kDecoder:
      for (const uint8_t b : codes.view()) {
        // The status row is always the Videotex decoder's, in every mode.
        if (state_.mode == state::kVideoTex || videotex::GetCursor(terminal_).row == 1) {
          videotex::DecodeVideotex(terminal_, b);
        } else {
          videotex::DecodeTeleInfo(terminal_, b);
        }
      }
      return;
    case EchoKind::kCsi: {
      if (codes.bytes[0] == '\r') {
        videotex::SetCursor(terminal_, 1, videotex::GetCursor(terminal_).row);
        return;
      }
      // The sequence goes to the control-sequence handler as if received, without disturbing a
      // sequence of the line that is still open.
      state::LenString<8>& sequence = terminal_.screen.pendingSequence;
      const state::LenString<8> open = sequence;
      sequence.clear();
      sequence.Append(char(codes.bytes[0]));
      sequence.Append(char(codes.bytes[1]));
      for (const uint8_t b : codes.view().subspan(2)) videotex::HandleCsi(terminal_, b);
      sequence = open;
      return;
    }
  }
}

void KeyboardModule::EndPage(bool teleInfo) {
  if (terminal_.pageFinished) return;
  if (state_.ContinuousAscii) peers_->CaptureAsciiScreen(true);
  if (!teleInfo && state_.ContinuousAddresses) peers_->CaptureAddresses(true);
  terminal_.pageFinished = true;
}

}  // namespace keyboard
