// Offsets of the BIOS data area (segment 0040h) and other fixed addresses, as the IBM PC/AT
// technical reference lays them out. Programs read and write these bytes directly.
#pragma once

#include <cstdint>

namespace pc::bda {

inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t kComBase = 0x00;         // 4 words: COM1..COM4 I/O bases, 0 = none
inline constexpr uint16_t kLptBase = 0x08;         // 3 words: LPT1..LPT3 I/O bases
inline constexpr uint16_t kEquipment = 0x10;       // word: INT 11h equipment list
inline constexpr uint16_t kMemorySizeKb = 0x13;    // word: INT 12h conventional memory
inline constexpr uint16_t kKeyboardFlags = 0x17;   // byte: shift and lock state
inline constexpr uint16_t kKeyboardFlags2 = 0x18;  // byte: keys held (left Ctrl/Alt, locks held)
inline constexpr uint16_t kAltKeypad = 0x19;       // byte: Alt + keypad digits accumulator
inline constexpr uint16_t kKbdHead = 0x1A;         // word: offset of next key to read
inline constexpr uint16_t kKbdTail = 0x1C;         // word: offset of next free slot
inline constexpr uint16_t kKbdBuffer = 0x1E;       // 16 words: the type-ahead buffer
inline constexpr uint16_t kKbdBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;       // byte: current BIOS video mode
inline constexpr uint16_t kVideoColumns = 0x4A;    // word: columns on screen
inline constexpr uint16_t kVideoPageSize = 0x4C;   // word: bytes per page
inline constexpr uint16_t kVideoPageStart = 0x4E;  // word: offset of the active page
inline constexpr uint16_t kCursorPos = 0x50;       // 8 words: per page, low = column, high = row
inline constexpr uint16_t kCursorShape = 0x60;     // word: low = end line, high = start line
inline constexpr uint16_t kActivePage = 0x62;      // byte
inline constexpr uint16_t kCrtcBase = 0x63;        // word: 3D4h colour, 3B4h mono
inline constexpr uint16_t kCrtMode = 0x65;         // byte: mode control register value
inline constexpr uint16_t kTickCount = 0x6C;       // dword: ticks since midnight
inline constexpr uint16_t kMidnight = 0x70;        // byte: non-zero once midnight has passed
inline constexpr uint16_t kBreakFlag = 0x71;       // byte: bit 7 set by Ctrl-Break
inline constexpr uint16_t kResetFlag = 0x72;       // word
inline constexpr uint16_t kPrinterTimeout = 0x78;  // 4 bytes
inline constexpr uint16_t kComTimeout = 0x7C;      // 4 bytes
inline constexpr uint16_t kKbdBufStart = 0x80;     // word: buffer start offset (AT and later)
inline constexpr uint16_t kKbdBufEnd = 0x82;       // word: buffer end offset
inline constexpr uint16_t kVideoRows = 0x84;       // byte: rows on screen minus one (EGA+)
inline constexpr uint16_t kKeyboardFlags3 = 0x96;  // byte: E0 prefix seen, enhanced keyboard
inline constexpr uint16_t kKeyboardLeds = 0x97;    // byte

// Keyboard flag bits at 0040:0017.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;

// Ticks in a day: 24 h at 1 193 180 / 65 536 Hz, as the BIOS counts them.
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace pc::bda

namespace pc {

inline constexpr uint16_t kColourVideoSegment = 0xB800;
inline constexpr uint16_t kMonoVideoSegment = 0xB000;
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kModelByteOffset = 0xFFFE;

}  // namespace pc
