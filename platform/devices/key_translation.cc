#include "platform/devices/key_translation.h"

#include <array>

#include "platform/bios/bios_data.h"

namespace pc::kbd {

namespace {

// One key of the US layout: the buffer word alone, with Shift, with Ctrl and with Alt. 0 means
// that the combination stores nothing. Values are those of the IBM enhanced-keyboard tables.
struct KeyRow {
  uint16_t normal, shift, ctrl, alt;
};

constexpr KeyRow Letter(uint8_t scan, char lower) {
  const uint16_t high = uint16_t(scan << 8);
  return {uint16_t(high | uint8_t(lower)), uint16_t(high | uint8_t(lower - 0x20)),
          uint16_t(high | uint8_t(lower - 0x60)), high};
}

constexpr KeyRow kNone = {0, 0, 0, 0};

// Indexed by the set-1 scan code of the key (without E0 prefix).
constexpr std::array<KeyRow, 0x59> kKeys = {{
    kNone,                             // 00
    {0x011B, 0x011B, 0x011B, 0x01F0},  // 01 Esc
    {0x0231, 0x0221, 0, 0x7800},       // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},  // 03 2 @ (Ctrl: NUL)
    {0x0433, 0x0423, 0, 0x7A00},       // 04 3 #
    {0x0534, 0x0524, 0, 0x7B00},       // 05 4 $
    {0x0635, 0x0625, 0, 0x7C00},       // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},  // 07 6 ^
    {0x0837, 0x0826, 0, 0x7E00},       // 08 7 &
    {0x0938, 0x092A, 0, 0x7F00},       // 09 8 *
    {0x0A39, 0x0A28, 0, 0x8000},       // 0A 9 (
    {0x0B30, 0x0B29, 0, 0x8100},       // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // 0C - _
    {0x0D3D, 0x0D2B, 0, 0x8300},       // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0x0EF0},  // 0E Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // 0F Tab
    Letter(0x10, 'q'),                 // 10
    Letter(0x11, 'w'),                 // 11
    Letter(0x12, 'e'),                 // 12
    Letter(0x13, 'r'),                 // 13
    Letter(0x14, 't'),                 // 14
    Letter(0x15, 'y'),                 // 15
    Letter(0x16, 'u'),                 // 16
    Letter(0x17, 'i'),                 // 17
    Letter(0x18, 'o'),                 // 18
    Letter(0x19, 'p'),                 // 19
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1AF0},  // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1BF0},  // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},  // 1C Enter
    kNone,                             // 1D Ctrl
    Letter(0x1E, 'a'),                 // 1E
    Letter(0x1F, 's'),                 // 1F
    Letter(0x20, 'd'),                 // 20
    Letter(0x21, 'f'),                 // 21
    Letter(0x22, 'g'),                 // 22
    Letter(0x23, 'h'),                 // 23
    Letter(0x24, 'j'),                 // 24
    Letter(0x25, 'k'),                 // 25
    Letter(0x26, 'l'),                 // 26
    {0x273B, 0x273A, 0, 0x27F0},       // 27 ; :
    {0x2827, 0x2822, 0, 0x28F0},       // 28 ' "
    {0x2960, 0x297E, 0, 0x29F0},       // 29 ` ~
    kNone,                             // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2BF0},  // 2B \ |
    Letter(0x2C, 'z'),                 // 2C
    Letter(0x2D, 'x'),                 // 2D
    Letter(0x2E, 'c'),                 // 2E
    Letter(0x2F, 'v'),                 // 2F
    Letter(0x30, 'b'),                 // 30
    Letter(0x31, 'n'),                 // 31
    Letter(0x32, 'm'),                 // 32
    {0x332C, 0x333C, 0, 0x33F0},       // 33 , <
    {0x342E, 0x343E, 0, 0x34F0},       // 34 . >
    {0x352F, 0x353F, 0, 0x35F0},       // 35 / ?
    kNone,                             // 36 right Shift
    {0x372A, 0x372A, 0x9600, 0x37F0},  // 37 keypad *
    kNone,                             // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},  // 39 Space
    kNone,                             // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // 44 F10
    kNone,                             // 45 Num Lock
    kNone,                             // 46 Scroll Lock
    {0x4700, 0x4737, 0x7700, 0},       // 47 keypad 7 Home
    {0x4800, 0x4838, 0x8D00, 0},       // 48 keypad 8 Up
    {0x4900, 0x4939, 0x8400, 0},       // 49 keypad 9 PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0},  // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, 0},       // 4B keypad 4 Left
    {0x4CF0, 0x4C35, 0x8F00, 0},       // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},       // 4D keypad 6 Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4EF0},  // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, 0},       // 4F keypad 1 End
    {0x5000, 0x5032, 0x9100, 0},       // 50 keypad 2 Down
    {0x5100, 0x5133, 0x7600, 0},       // 51 keypad 3 PgDn
    {0x5200, 0x5230, 0x9200, 0},       // 52 keypad 0 Ins
    {0x5300, 0x532E, 0x9300, 0},       // 53 keypad . Del
    kNone,                             // 54 SysRq
    kNone,                             // 55
    kNone,                             // 56
    {0x8500, 0x8700, 0x8900, 0x8B00},  // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // 58 F12
}};
static_assert(kKeys.size() == 0x59);

// The grey keys of the enhanced keyboard, E0-prefixed.
struct GreyRow {
  uint8_t scan;
  KeyRow codes;
};

constexpr std::array<GreyRow, 12> kGreyKeys = {{
    {0x1C, {0xE00D, 0xE00D, 0xE00A, 0xA600}},  // keypad Enter
    {0x35, {0xE02F, 0xE02F, 0x9500, 0xA400}},  // keypad /
    {0x47, {0x47E0, 0x47E0, 0x77E0, 0x9700}},  // Home
    {0x48, {0x48E0, 0x48E0, 0x8DE0, 0x9800}},  // Up
    {0x49, {0x49E0, 0x49E0, 0x84E0, 0x9900}},  // PgUp
    {0x4B, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},  // Left
    {0x4D, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  // Right
    {0x4F, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},  // End
    {0x50, {0x50E0, 0x50E0, 0x91E0, 0xA000}},  // Down
    {0x51, {0x51E0, 0x51E0, 0x76E0, 0xA100}},  // PgDn
    {0x52, {0x52E0, 0x52E0, 0x92E0, 0xA200}},  // Ins
    {0x53, {0x53E0, 0x53E0, 0x93E0, 0xA300}},  // Del
}};
static_assert(kGreyKeys.size() == 12);

bool IsKeypadNumberKey(uint8_t scan) {
  return KeypadDigit(scan) >= 0 || scan == kScanDelete;
}

uint16_t Pick(const KeyRow& row, bool alt, bool ctrl, bool upper) {
  if (alt) return row.alt;
  if (ctrl) return row.ctrl;
  return upper ? row.shift : row.normal;
}

}  // namespace

bool IsLetterScan(uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32);
}

int KeypadDigit(uint8_t scan) {
  switch (scan) {
    case 0x52:
      return 0;
    case 0x4F:
      return 1;
    case 0x50:
      return 2;
    case 0x51:
      return 3;
    case 0x4B:
      return 4;
    case 0x4C:
      return 5;
    case 0x4D:
      return 6;
    case 0x47:
      return 7;
    case 0x48:
      return 8;
    case 0x49:
      return 9;
    default:
      return -1;
  }
}

uint16_t TranslateKey(uint8_t scan, bool extended, uint8_t shiftFlags) {
  const bool alt = shiftFlags & bda::kAlt;
  const bool ctrl = shiftFlags & bda::kCtrl;
  const bool shift = shiftFlags & (bda::kLeftShift | bda::kRightShift);
  if (extended) {
    for (const GreyRow& grey : kGreyKeys) {
      if (grey.scan == scan) return Pick(grey.codes, alt, ctrl, shift);
    }
    return 0;
  }
  if (scan >= kKeys.size()) return 0;
  bool upper = shift;
  if (IsLetterScan(scan)) upper = shift != bool(shiftFlags & bda::kCapsLock);
  if (IsKeypadNumberKey(scan)) upper = shift != bool(shiftFlags & bda::kNumLock);
  return Pick(kKeys[scan], alt, ctrl, upper);
}

std::optional<uint16_t> CompatibleKey(uint16_t word) {
  const uint8_t scan = word >> 8;
  const uint8_t ch = word & 0xFF;
  if (scan == 0xE0) return uint16_t(((ch == 0x2F ? 0x35 : 0x1C) << 8) | ch);
  if (scan > 0x84) return std::nullopt;
  if (ch == kFillIn) {
    if (scan == 0) return word;  // Alt + keypad 240
    return std::nullopt;
  }
  if (ch == kGreyKey && scan != 0) return uint16_t(scan << 8);
  return word;
}

uint16_t EnhancedKey(uint16_t word) {
  if ((word & 0xFF) == kFillIn && (word >> 8) != 0) return uint16_t(word & 0xFF00);
  return word;
}

}  // namespace pc::kbd
