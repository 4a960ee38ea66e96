// The toolkit's small services: beeps, the keyboard lock state, the printer port, command-line
// option tests, hexadecimal conversion, time arithmetic on timer ticks and the free-memory figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Toolkit;

// Sounds the speaker for that long when SoundEnabled, then silences it.
void Beep(Toolkit& tk, uint16_t hertz, uint32_t milliseconds);

// --- Keyboard lock state (BIOS flags at 0040:0017) ---
bool AltDown(const Toolkit& tk);
bool ShiftDown(const Toolkit& tk);
bool CapsLockOn(const Toolkit& tk);
bool NumLockOn(const Toolkit& tk);
bool ScrollLockOn(const Toolkit& tk);
void SetCapsLock(Toolkit& tk, bool on);
void SetScrollLock(Toolkit& tk, bool on);

// --- Printer on PrinterPort through INT 17h ---
// Ready when the printer is selected (10h) and not busy (80h). Clears PrinterFault.
bool PrinterReady(Toolkit& tk);
// Control characters other than CR and LF go as a space. Returns the failure bits of the status
// (01h time-out, 08h I/O error, 20h out of paper); non-zero sets PrinterFault.
uint8_t PrintChar(Toolkit& tk, uint8_t c);

// --- Command-line options ---
// The program's arguments as the run-time library splits the DOS command tail.
std::vector<std::string> CommandArguments(const Toolkit& tk);
// "/"-introduced words in the arguments (upper-cased, 100 characters each), compared with the
// name upper-cased; several may share an argument, as in /X+/B-.
bool HasOption(const std::vector<std::string>& arguments, std::string_view name);
// The characters after the word, up to a space or "/" (80 at most): /C=NAME gives NAME.
bool OptionValue(const std::vector<std::string>& arguments, std::string_view name,
                 std::string* value);
bool HasOption(const Toolkit& tk, std::string_view name);
bool OptionValue(const Toolkit& tk, std::string_view name, std::string* value);

// --- Hexadecimal ---
std::string HexWord(uint16_t w);               // four upper-case digits
std::string HexDigits(uint16_t value, int n);  // the n low-order digits, most significant first
// 1 to 4 digits of either case; true when the text is not such a number.
bool ParseHex(std::string_view text, uint16_t* value);

// --- Time on timer ticks (18.2 a second) ---
struct ClockTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  friend constexpr bool operator==(ClockTime, ClockTime) = default;
};
ClockTime TicksToTime(uint32_t ticks);
void AddTime(ClockTime& time, int addHours, int addMinutes, int addSeconds);
// A connection's chronometer from its tick count and completed days: the time (hours counting
// on past 24) and the billed minutes, a started minute counting whole.
struct BilledTime {
  ClockTime time;
  uint32_t billedMinutes = 0;
};
BilledTime ComputeBilledMinutes(uint32_t connectionTicks, uint32_t connectionDays);

// --- Memory ---
// The memory figure of the information screen, from the DOS memory arena chain.
uint32_t FreeMemoryKB(Toolkit& tk);

}  // namespace ui
