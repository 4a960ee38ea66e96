// What the timer writes on the status row (PC row 1) and when, as pure decisions: where each
// indicator stands for a mode and a screen width, the eight cells of a time, the clock's colour,
// the automatic-disconnection mark, and when the hang-up and the alarm are due.
#pragma once

#include <array>
#include <cstdint>

#include "ui/palette.h"
#include "ui/services.h"

namespace timer {

inline constexpr uint8_t kMarkAttribute = 0x70;  // black on white, as the Minitel's own row
inline constexpr uint8_t kAlarmGlyph = 14;       // the musical note of code page 437

// Columns (1-based) of the status-row indicators; the times take eight cells from theirs.
struct StatusColumns {
  int clock;
  int asciiCapture;
  int vtxCapture;
  int addressCapture;
  int alarm;
  int chronometer;
  int connection;
  int autoDisconnect;
  friend constexpr bool operator==(StatusColumns, StatusColumns) = default;
};

// For the emulation mode and the width of the screen (40 or 80): a 40-column page on a
// 40-column screen, an 80-column page (Mixte, TeleInfo80), or a 40-column page on an 80-column
// screen, whose clock moves past the page and whose connection cell stays at the page's end.
StatusColumns StatusColumnsFor(uint8_t mode, int screenWidth);

// hh:mm:ss, two digits each with a leading zero; hours past 99 show their last two digits.
std::array<uint8_t, 8> TimeCells(int hours, int minutes, int seconds);

// The clock's attribute: the information panels' text colour on their background without its
// intensity bit, or black on white on a monochrome screen.
uint8_t ClockAttribute(const ui::Palette& palette, char colourScreen);

// 'Y' (hang up, then redial) or 'X' (hang up) when a maximum connection time is set, 'R' when
// only the redial is on, 0 for no mark.
uint8_t AutoDisconnectMark(uint16_t maxConnectionMinutes, char autoRedial);

// Four seconds before the maximum connection time, then every 15 seconds while the line stays.
bool HangUpDue(const ui::ClockTime& chronometer, uint16_t maxConnectionMinutes);

// The chime: in the first alarmSeconds seconds of every alarmPeriod-th minute of each hour
// (minute 0 never).
bool AlarmDue(int chronoMinutes, int chronoSeconds, uint8_t alarmPeriod, uint8_t alarmSeconds);

// 32.625 Hz x 2^octave x 1.059463^(note - 1), rounded.
uint16_t NoteHertz(int octave, int note);

}  // namespace timer
