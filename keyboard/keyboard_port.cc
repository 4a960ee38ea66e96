#include "keyboard/keyboard_port.h"

#include "platform/bios/bios.h"
#include "ui/keys.h"

namespace keyboard {

namespace {

constexpr uint8_t kPrintScreenVector = 0x05;
constexpr uint8_t kKeyboardVector = 0x09;

}  // namespace

void KeyboardPort::Start() {
  startVideoMode_ = pc::bios::GetVideoMode(machine_);
  savedKeyboardVector_ = machine_.GetVector(kKeyboardVector);
  savedPrintScreenVector_ = machine_.GetVector(kPrintScreenVector);
}

void KeyboardPort::RemoveInterruptHooks() {
  machine_.SetVector(kPrintScreenVector, savedPrintScreenVector_);
  machine_.SetVector(kKeyboardVector, savedKeyboardVector_);
}

bool KeyboardPort::ServeKeyboard() {
  bool got = false;
  ui::PollKey(toolkit_, &got);
  return got;
}

}  // namespace keyboard
