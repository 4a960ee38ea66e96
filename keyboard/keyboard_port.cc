/*
 * Notes the video mode and two interrupt vectors at start, writes those vectors back on removal,
 * and otherwise reads keys only to discard them; Start must run first, or removal writes vectors
 * never read.
 */
#include "keyboard/keyboard_port.h"

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "ui/keys.h"

namespace keyboard {

void KeyboardPort::Start() {
  startVideoMode_ = pc::bios::GetVideoMode(machine_);
  savedKeyboardVector_ = machine_.GetVector(pc::ivt::kKeyboardIrq);
  savedPrintScreenVector_ = machine_.GetVector(pc::ivt::kPrintScreen);
}

void KeyboardPort::RemoveInterruptHooks() {
  machine_.SetVector(pc::ivt::kPrintScreen, savedPrintScreenVector_);
  machine_.SetVector(pc::ivt::kKeyboardIrq, savedKeyboardVector_);
}

bool KeyboardPort::ServeKeyboard() {
  bool got = false;
  ui::PollKey(toolkit_, &got);
  return got;
}

}  // namespace keyboard
