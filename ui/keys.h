// The key reader and its codes. One byte per keystroke: a character as read (letters upper-cased
// where the program wants it), an extended key (BIOS character 0 and scan code s) as s + 100,
// Shift held with Ctrl-F1..F10 as 82..91, and 255 for a mouse click.
#pragma once

#include <cstdint>

namespace ui {

struct Toolkit;
struct ToolkitOptions;

inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kKeySpace = 32;  // also what PollKey gives when no key waits
inline constexpr uint8_t kKeyAltX = 145;
inline constexpr uint8_t kKeyF1 = 159;
inline constexpr uint8_t kKeyF10 = 168;
inline constexpr uint8_t kKeyHome = 171;
inline constexpr uint8_t kKeyUp = 172;
inline constexpr uint8_t kKeyPgUp = 173;
inline constexpr uint8_t kKeyLeft = 175;
inline constexpr uint8_t kKeyRight = 177;
inline constexpr uint8_t kKeyEnd = 179;
inline constexpr uint8_t kKeyDown = 180;
inline constexpr uint8_t kKeyPgDn = 181;
inline constexpr uint8_t kKeyIns = 182;
inline constexpr uint8_t kKeyDel = 183;
inline constexpr uint8_t kKeyCtrlLeft = 215;
inline constexpr uint8_t kKeyCtrlRight = 216;
inline constexpr uint8_t kKeyClick = 255;
// Shift + Ctrl-F1..F10: the macro keys.
inline constexpr uint8_t kKeyMacroFirst = 82;
inline constexpr uint8_t kKeyMacroLast = 91;

struct DecodedKey {
  uint8_t code = 0;
  bool extended = false;
};

// The code of a BIOS key word (AH scan code, AL character) with the shift state of that moment.
DecodedKey DecodeKey(uint16_t biosKey, bool shiftHeld, const ToolkitOptions& options);

// Never waits. Clears Interrupted, EscapePressed and ExtendedKey; with no key waiting gives 32
// and got = false; otherwise reads one key, sets EscapePressed for Esc and QuitRequested for
// Alt-X (where the program has it).
uint8_t PollKey(Toolkit& tk, bool* got);

// The keys of the list editors (prices, macros): moving through the lines, editing one, loading
// (E), saving (U), closing.
enum class ListAction : uint8_t {
  kNone,
  kPrevious,
  kNext,
  kFirst,
  kLast,
  kEdit,
  kLoad,
  kSave,
  kClose
};
ListAction ListActionForKey(uint8_t key);

// How a wait ended.
enum class WaitEnd : uint8_t { kKey, kClick, kInterrupted, kMouseEvent };

struct WaitResult {
  uint8_t key = kKeySpace;
  WaitEnd end = WaitEnd::kKey;
};

// Waits, through the machine's idle, for a key, a click (key 255, its cell recorded in
// LastClickColumn and LastClickRow; both main buttons or the middle one also set Interrupted),
// a received byte while MinitelPriority is on, QuitRequested (both set Interrupted), or an event
// reported by the mouse event handler.
WaitResult WaitKeyOrClick(Toolkit& tk);

}  // namespace ui
