// What a keystroke sends to the line in each terminal mode: the Minitel function keys, the
// accented letters and symbols of the Minitel keyboard, and the cursor keys of the extended
// keyboard. Pure decisions on the key and the keyboard state; the keyboard module writes the
// bytes and echoes them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace keyboard {

// Extended key codes (BIOS scan code + 100) read by the key reader.
inline constexpr uint8_t kKeyShiftTab = 115;
inline constexpr uint8_t kKeyF2 = 160;
inline constexpr uint8_t kKeyF3 = 161;
inline constexpr uint8_t kKeyF5 = 163;
inline constexpr uint8_t kKeyF6 = 164;
inline constexpr uint8_t kKeyF7 = 165;
inline constexpr uint8_t kKeyCtrlF1 = 194;
inline constexpr uint8_t kKeyCtrlF10 = 203;
inline constexpr uint8_t kKeyCtrlPgDn = 218;
inline constexpr uint8_t kKeyCtrlHome = 219;
inline constexpr uint8_t kKeyCtrlPgUp = 232;

// The keyboard state a key is encoded with.
struct KeyContext {
  uint8_t mode = 1;  // the EmulationMode
  bool keyboardExtended = false;
  bool keyboardC0 = false;
  bool insertMode = false;
  bool shiftHeld = false;
};

// How the bytes of a key are shown locally when the echo is on.
enum class EchoKind : uint8_t {
  kNone,     // a Minitel function key: never echoed
  kDecoder,  // through the decoder of the mode, as received bytes are
  kCsi,      // a control sequence of the extended keyboard, straight to the CSI handler
};

struct KeyCodes {
  std::array<uint8_t, 4> bytes{};
  uint8_t count = 0;
  EchoKind echo = EchoKind::kDecoder;
  // The connection keys: the modem command to run (10 connect, 14 hang up, 15 toggle), or 0.
  int modemCommand = 0;
  // Tab: the end of the page is signalled to the continuous captures first.
  bool endsPage = false;

  std::span<const uint8_t> view() const { return {bytes.data(), count}; }
};

// The modem command of a connection key (F5, F6, F7), or 0.
int ConnectionCommand(uint8_t ext);

// VideoTex and Mixte: ch is the character read (0 for an extended key), ext the extended code.
KeyCodes EncodeVideotexKey(uint8_t ch, uint8_t ext, const KeyContext& k);
// TeleInfo40 and TeleInfo80.
KeyCodes EncodeTeleInfoKey(uint8_t ch, uint8_t ext, const KeyContext& k);
// The cursor and editing keys of the extended keyboard: C0 controls (VideoTex with keyboardC0)
// or CSI sequences; nothing while the keyboard is standard.
KeyCodes EncodeExtendedKey(uint8_t code, const KeyContext& k);

}  // namespace keyboard
