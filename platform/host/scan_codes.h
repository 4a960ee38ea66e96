// Scan codes of set 1 for the keys that are named in code (IBM PC/AT technical reference,
// keyboard scan code table): what the host's input decoders produce, the key script names and
// the keyboard controller and its BIOS act on. An E0-prefixed key has the code of its 84-key
// twin (grey cursor keys, right Ctrl and Alt, keypad Enter and /).
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint8_t kScanEsc = 0x01;
inline constexpr uint8_t kScanBackspace = 0x0E;
inline constexpr uint8_t kScanTab = 0x0F;
inline constexpr uint8_t kScanEnter = 0x1C;  // E0-prefixed: keypad Enter
inline constexpr uint8_t kScanCtrl = 0x1D;   // E0-prefixed: right Ctrl
inline constexpr uint8_t kScanLeftShift = 0x2A;
inline constexpr uint8_t kScanRightShift = 0x36;
inline constexpr uint8_t kScanKeypadStar = 0x37;  // E0-prefixed: PrtSc
inline constexpr uint8_t kScanAlt = 0x38;         // E0-prefixed: right Alt
inline constexpr uint8_t kScanSpace = 0x39;
inline constexpr uint8_t kScanCapsLock = 0x3A;
inline constexpr uint8_t kScanF1 = 0x3B;  // F1..F10 follow one another
inline constexpr uint8_t kScanF10 = 0x44;
inline constexpr uint8_t kScanNumLock = 0x45;
inline constexpr uint8_t kScanScrollLock = 0x46;  // E0-prefixed: Break (with Ctrl)
inline constexpr uint8_t kScanHome = 0x47;
inline constexpr uint8_t kScanUp = 0x48;
inline constexpr uint8_t kScanPageUp = 0x49;
inline constexpr uint8_t kScanLeft = 0x4B;
inline constexpr uint8_t kScanKeypad5 = 0x4C;
inline constexpr uint8_t kScanRight = 0x4D;
inline constexpr uint8_t kScanEnd = 0x4F;
inline constexpr uint8_t kScanDown = 0x50;
inline constexpr uint8_t kScanPageDown = 0x51;
inline constexpr uint8_t kScanInsert = 0x52;
inline constexpr uint8_t kScanDelete = 0x53;
inline constexpr uint8_t kScanF11 = 0x57;
inline constexpr uint8_t kScanF12 = 0x58;

}  // namespace pc
