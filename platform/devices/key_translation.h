// The translation of set-1 scan codes into BIOS key words (scan code in the high byte, character
// in the low byte), as the AT BIOS with the enhanced-keyboard tables does it. Pure functions: the
// INT 09h handler keeps the shift state and the buffer, these only decide.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/scan_codes.h"

namespace pc::kbd {

// The enhanced BIOS marks the Alt combinations an 84-key keyboard could not type with F0h in
// the character byte ("fill-ins"): functions 10h/11h show them with 00h, 00h/01h drop them.
inline constexpr uint8_t kFillIn = 0xF0;
// Grey (E0-prefixed) cursor keys carry E0h in the character byte for functions 10h/11h.
inline constexpr uint8_t kGreyKey = 0xE0;

// The buffer word a key press makes with the shift flags of 0040:0017, or 0 when the key makes
// none (a combination the BIOS ignores, or a key not in the tables).
uint16_t TranslateKey(uint8_t scan, bool extended, uint8_t shiftFlags);

// What INT 16h functions 00h/01h return for a buffer word: grey keys with 00h, keypad Enter and /
// under their 84-key scan codes; nothing for keys an 84-key keyboard does not have.
std::optional<uint16_t> CompatibleKey(uint16_t word);
// What INT 16h functions 10h/11h return for a buffer word (fill-ins shown with 00h).
uint16_t EnhancedKey(uint16_t word);

// The digit of a keypad key for Alt + keypad entry, or -1.
int KeypadDigit(uint8_t scan);
// Letters follow Caps Lock; no other key does.
bool IsLetterScan(uint8_t scan);

}  // namespace pc::kbd
