// The interrupt vectors of the PC, BIOS and DOS that the platform installs or calls, by name.
#pragma once

#include <cstdint>

namespace pc::ivt {

inline constexpr uint8_t kPrintScreen = 0x05;    // INT 05h: print the screen
inline constexpr uint8_t kMasterIrqBase = 0x08;  // IRQ 0-7 as the POST programs the 8259s
inline constexpr uint8_t kTimerIrq = 0x08;       // IRQ 0: the PIT's tick
inline constexpr uint8_t kKeyboardIrq = 0x09;    // IRQ 1: the keyboard controller
inline constexpr uint8_t kVideo = 0x10;
inline constexpr uint8_t kEquipment = 0x11;
inline constexpr uint8_t kMemorySize = 0x12;
inline constexpr uint8_t kSerial = 0x14;
inline constexpr uint8_t kSystem = 0x15;  // AH=4Fh: the keyboard intercept
inline constexpr uint8_t kKeyboard = 0x16;
inline constexpr uint8_t kPrinter = 0x17;
inline constexpr uint8_t kClock = 0x1A;
inline constexpr uint8_t kCtrlBreak = 0x1B;  // called by the keyboard handler on Ctrl-Break
inline constexpr uint8_t kUserTick = 0x1C;   // called by the timer handler at every tick
inline constexpr uint8_t kDos = 0x21;
inline constexpr uint8_t kDosCtrlC = 0x23;
inline constexpr uint8_t kDosCriticalError = 0x24;
inline constexpr uint8_t kMouse = 0x33;
inline constexpr uint8_t kSlaveIrqBase = 0x70;  // IRQ 8-15

}  // namespace pc::ivt
