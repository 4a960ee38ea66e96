#include "ui/keys.h"

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/machine.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

// Extended codes of Ctrl-F1..Ctrl-F10 (scan codes 5Eh..67h, plus 100).
constexpr int kCtrlF1 = 194;
constexpr int kCtrlF10 = 203;
constexpr int kMacroShift = 112;

}  // namespace

DecodedKey DecodeKey(uint16_t biosKey, bool shiftHeld, const ToolkitOptions& options) {
  const uint8_t character = biosKey & 0xFF;
  const uint8_t scan = biosKey >> 8;
  if (character != 0) {
    uint8_t code = character;
    if (options.upperCaseKeys && code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 32);
    return DecodedKey{code, false};
  }
  int code = scan + 100;
  if (options.shiftedFunctionKeys && shiftHeld && code >= kCtrlF1 && code <= kCtrlF10) {
    code -= kMacroShift;
  }
  // Scan codes above 155 do not come from a PC keyboard; they wrap as a byte does.
  return DecodedKey{static_cast<uint8_t>(code), true};
}

uint8_t PollKey(Toolkit& tk, bool* got) {
  state::ToolkitFlags& f = tk.flags;
  f.Interrupted = false;
  f.EscapePressed = false;
  f.ExtendedKey = false;
  if (!pc::bios::KeyAvailable(tk.machine)) {
    if (got) *got = false;
    return kKeySpace;
  }
  const uint16_t biosKey = pc::bios::ReadKey(tk.machine);
  const uint8_t shiftFlags = tk.machine.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags);
  const bool shiftHeld = shiftFlags & (pc::bda::kLeftShift | pc::bda::kRightShift);
  const DecodedKey key = DecodeKey(biosKey, shiftHeld, tk.options);
  f.ExtendedKey = key.extended;
  if (!key.extended && key.code == kKeyEsc) f.EscapePressed = true;
  if (key.extended && key.code == kKeyAltX && tk.options.altXQuits) f.QuitRequested = true;
  if (got) *got = true;
  return key.code;
}

WaitResult WaitKeyOrClick(Toolkit& tk) {
  state::ToolkitFlags& f = tk.flags;
  for (;;) {
    tk.mouse.eventSeen = false;
    bool got = false;
    const uint8_t key = PollKey(tk, &got);
    if (got) return WaitResult{key, WaitEnd::kKey};
    if (f.MousePresent && ClickEvent(tk)) {
      const uint8_t buttons = ReadButtons(tk);
      const bool bothMain =
          (buttons & (kLeftButton | kRightButton)) == (kLeftButton | kRightButton);
      if (bothMain || (buttons & kMiddleButton)) f.Interrupted = true;
      tk.mouse.LastClickColumn = MouseColumn(tk);
      tk.mouse.LastClickRow = MouseRow(tk);
      f.ExtendedKey = true;
      return WaitResult{kKeyClick, WaitEnd::kClick};
    }
    if ((f.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting()) ||
        f.QuitRequested) {
      f.Interrupted = true;
    }
    if (f.Interrupted) return WaitResult{kKeySpace, WaitEnd::kInterrupted};
    if (tk.mouse.eventSeen) return WaitResult{kKeySpace, WaitEnd::kMouseEvent};
    tk.machine.Idle();
  }
}

ListAction ListActionForKey(uint8_t key) {
  switch (key) {
    case ui::kKeyUp:
    case ui::kKeyLeft:
      return ListAction::kPrevious;
    case ui::kKeyDown:
    case ui::kKeyRight:
      return ListAction::kNext;
    case ui::kKeyHome:
    case ui::kKeyPgUp:
      return ListAction::kFirst;
    case ui::kKeyEnd:
    case ui::kKeyPgDn:
      return ListAction::kLast;
    case ui::kKeyEnter:
      return ListAction::kEdit;
    case 'E':
      return ListAction::kLoad;
    case 'U':
      return ListAction::kSave;
    case ui::kKeyEsc:
      return ListAction::kClose;
    default:
      return ListAction::kNone;
  }
}

}  // namespace ui
