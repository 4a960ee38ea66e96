// The keyboard module as QUILMAR's main loop and start-up see it: one turn of the keyboard, the
// keyboard (09h) and print-screen (05h) interrupt hooks, and the mouse event handler. Until the
// module is built, keys are read and dropped (Alt-X still ends the run, as the toolkit's key
// reader sets QuitRequested) and no hook is taken; the vectors found at start are given back at
// exit all the same.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace keyboard {

class KeyboardPort {
 public:
  KeyboardPort(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
               serial::ComLink& link, videotex::Terminal& terminal)
      : machine_(machine), state_(state), toolkit_(toolkit), link_(link), terminal_(terminal) {}
  virtual ~KeyboardPort() = default;
  KeyboardPort(const KeyboardPort&) = delete;
  KeyboardPort& operator=(const KeyboardPort&) = delete;

  // Start-up: notes the video mode found and the keyboard and print-screen vectors, for chaining
  // and for giving them back.
  void Start();
  uint8_t StartVideoMode() const { return startVideoMode_; }

  // Takes 09h, and 05h unless hookPrintScreen was cleared (/P-).
  virtual void InstallInterruptHooks() {}
  // The exit routine: the print-screen and keyboard vectors found at start are put back.
  virtual void RemoveInterruptHooks();
  virtual void InstallMouseEventHandler() {}
  virtual void RemoveMouseEventHandler() {}

  // One turn of the keyboard: local commands, menus, or Minitel codes to the line. True when a
  // key was read.
  virtual bool ServeKeyboard();

 protected:
  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  serial::ComLink& link_;
  videotex::Terminal& terminal_;
  pc::FarPtr savedKeyboardVector_;
  pc::FarPtr savedPrintScreenVector_;
  uint8_t startVideoMode_ = 3;
};

}  // namespace keyboard
