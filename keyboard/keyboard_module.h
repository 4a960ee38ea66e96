// The keyboard of QUILMAR: one keyboard turn of the main loop (the long Alt press, the local
// commands, Minitel codes to the line and their local echo), the keyboard interrupt hook that
// ends screen blanking, and the mouse event handler.
#pragma once

#include <cstdint>

#include "keyboard/key_encoding.h"
#include "keyboard/keyboard_port.h"
#include "keyboard/print_screen.h"

namespace keyboard {

// Ticks of the long-Alt count past which the main menu opens (about 3 s).
inline constexpr uint8_t kLongAltTicks = 54;
// The event mask of the mouse event handler: every movement and button change.
inline constexpr uint16_t kMouseEventMask = 0x7F;

class KeyboardModule : public KeyboardPort {
 public:
  KeyboardModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
                 serial::ComLink& link, videotex::Terminal& terminal)
      : KeyboardPort(machine, state, toolkit, link, terminal),
        printScreen_(machine, state, toolkit) {}
  ~KeyboardModule() override;

  // Takes 09h, and 05h for the page print unless hookPrintScreen was cleared (/P-).
  void InstallInterruptHooks() override;
  void RemoveInterruptHooks() override;
  void InstallMouseEventHandler() override;
  void RemoveMouseEventHandler() override;
  bool ServeKeyboard() override { return KeyboardTurn(); }
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override;

  // One keyboard step of the main loop; true when a key was read.
  bool KeyboardTurn();
  // The INT 09h hook and the mouse driver's event routine.
  void KeyboardInterrupt(pc::Regs& regs);
  void MouseEventHandler();
  // The cursor and editing keys of the extended keyboard, to the line and the echo.
  void EncodeExtendedKey(uint8_t code);

  // Runs the local command of an extended key; false when the key is not one.
  bool RunLocalCommand(uint8_t code);

  void NextMode() override;
  bool QuitPrompt() override;

 private:
  KeyContext Context(bool shiftHeld) const;
  // The sending rule: to the line when connected, or when no Hayes modem waits for a carrier.
  void Send(const KeyCodes& codes);
  void Echo(const KeyCodes& codes);
  void EndPage(bool teleInfo);

  // Local commands.
  void PurgeTransmit();
  void ToggleEcho();
  void NextKeyboardMode();
  void StartContinuous(ContinuousCapture which);

  PrintScreenHook printScreen_;
  pc::FarPtr keyboardRoutine_;
  pc::FarPtr mouseRoutine_;
  bool mouseHandlerInstalled_ = false;
};

}  // namespace keyboard
