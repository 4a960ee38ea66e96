/*
 * Pure functions turn a mode, a time and a few settings into what the status row shows and when
 * the timer acts. They share no state beyond a constant table of column layouts. HangUpDue and
 * AlarmDue judge a single chronometer second, so a caller that asks twice within that second gets
 * the same answer twice and must itself avoid acting twice.
 */
#include "timer/status_row.h"

#include <cmath>

#include "state/terminal_state.h"

namespace timer {

namespace {

// The values index kLayouts, so both must keep the same order.
enum Layout : size_t { kNarrowScreen, kWidePage, kNarrowPageOnWideScreen };

constexpr std::array<StatusColumns, 3> kLayouts{{
    // clock  A   V   S  alarm chrono conn  auto
    {2, 25, 26, 27, 29, 30, 39, 40},   // 40-column page on a 40-column screen
    {2, 65, 66, 67, 69, 70, 80, 79},   // Mixte and TeleInfo80
    {42, 65, 66, 67, 69, 70, 39, 79},  // VideoTex and TeleInfo40 on an 80-column screen
}};
static_assert(kLayouts.size() == 3);

}  // namespace

StatusColumns StatusColumnsFor(uint8_t mode, int screenWidth) {
  if (mode == state::kMixte || mode == state::kTeleInfo80) return kLayouts[kWidePage];
  return kLayouts[screenWidth >= 80 ? kNarrowPageOnWideScreen : kNarrowScreen];
}

std::array<uint8_t, 8> TimeCells(int hours, int minutes, int seconds) {
  const auto digits = [](int v, uint8_t* at) {
    at[0] = uint8_t('0' + (v / 10) % 10);
    at[1] = uint8_t('0' + v % 10);
  };
  std::array<uint8_t, 8> cells{};
  digits(hours % 100, &cells[0]);
  cells[2] = ':';
  digits(minutes, &cells[3]);
  cells[5] = ':';
  digits(seconds, &cells[6]);
  return cells;
}

uint8_t ClockAttribute(const ui::Palette& palette, char colourScreen) {
  if (colourScreen == 'N') return kMarkAttribute;
  return ui::Attribute(palette.InUse(ui::Panel::kInfo));
}

uint8_t AutoDisconnectMark(uint16_t maxConnectionMinutes, char autoRedial) {
  if (maxConnectionMinutes > 0) return autoRedial == 'O' ? 'Y' : 'X';
  return autoRedial == 'O' ? 'R' : 0;
}

bool HangUpDue(const ui::ClockTime& chronometer, uint16_t maxConnectionMinutes) {
  if (maxConnectionMinutes == 0) return false;
  // With a limit of 2, 1:56 gives 116 + 4 - 120 = 0 and 2:11 gives 15, both due. The sign is
  // tested below because -15 % 15 is 0 too.
  const int64_t v = chronometer.seconds +
                    60 * (chronometer.minutes + 60 * int64_t{chronometer.hours}) + 4 -
                    60 * int64_t{maxConnectionMinutes};
  return v >= 0 && v % 15 == 0;
}

bool AlarmDue(int chronoMinutes, int chronoSeconds, uint8_t alarmPeriod, uint8_t alarmSeconds) {
  if (alarmPeriod == 0 || chronoMinutes == 0) return false;
  // The bound is inclusive: alarmSeconds 1 takes in seconds 0 and 1.
  return chronoMinutes % alarmPeriod == 0 && chronoSeconds <= alarmSeconds;
}

uint16_t NoteHertz(int octave, int note) {
  return uint16_t(std::lround(32.625 * std::pow(2.0, octave) * std::pow(1.059463, note - 1)));
}

}  // namespace timer
