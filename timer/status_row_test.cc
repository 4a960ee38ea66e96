// The status row's decisions: where the indicators stand, how a time is written, the marks, and
// when the hang-up and the chime fall due.
#include "timer/status_row.h"

#include <gtest/gtest.h>

#include <string>

#include "state/terminal_state.h"

namespace timer {
namespace {

// The initialisers are positional, so they follow the field order of StatusColumns: clock, three
// captures, alarm, chronometer, connection, automatic disconnection.
TEST(StatusColumns, ForEachModeAndWidth) {
  const StatusColumns narrow{2, 25, 26, 27, 29, 30, 39, 40};
  const StatusColumns wide{2, 65, 66, 67, 69, 70, 80, 79};
  // The clock starts at 42, past the 40-column page, while the connection cell keeps column 39
  // inside it.
  const StatusColumns narrowOnWide{42, 65, 66, 67, 69, 70, 39, 79};
  const struct {
    uint8_t mode;
    int width;
    StatusColumns expected;
  } cases[] = {
      {state::kVideoTex, 40, narrow},
      {state::kTeleInfo40, 40, narrow},
      {state::kVideoTex, 80, narrowOnWide},
      {state::kTeleInfo40, 80, narrowOnWide},
      {state::kMixte, 80, wide},
      {state::kTeleInfo80, 80, wide},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusColumnsFor(c.mode, c.width), c.expected) << int(c.mode) << " " << c.width;
  }
}

// 101 hours is the case that loses a digit: 101 % 100 leaves 1, written as 01.
TEST(TimeCells, TwoDigitsEachWithColons) {
  const struct {
    int h, m, s;
    const char* text;
  } cases[] = {
      {0, 0, 0, "00:00:00"},  {9, 5, 7, "09:05:07"},   {23, 59, 59, "23:59:59"},
      {24, 0, 0, "24:00:00"}, {49, 10, 3, "49:10:03"}, {101, 2, 3, "01:02:03"},
  };
  for (const auto& c : cases) {
    const std::array<uint8_t, 8> cells = TimeCells(c.h, c.m, c.s);
    EXPECT_EQ(std::string(cells.begin(), cells.end()), c.text);
  }
}

TEST(AutoDisconnectMark, HangUpRedialOrBoth) {
  EXPECT_EQ(AutoDisconnectMark(2, 'O'), 'Y');
  EXPECT_EQ(AutoDisconnectMark(2, 'N'), 'X');
  EXPECT_EQ(AutoDisconnectMark(0, 'O'), 'R');
  EXPECT_EQ(AutoDisconnectMark(0, 'N'), 0);
}

// The attribute is the background in the high nibble and the text colour in the low one: {0, 3}
// gives 0x30. For {14, 9} the background 9 loses its intensity bit and becomes 1, hence 0x1E. With
// 'N' the palette is not consulted.
TEST(ClockAttribute, InformationPanelsWithoutIntensityOrMonochrome) {
  ui::Palette palette;
  palette.inUse[int(ui::Panel::kInfo)] = {0, 3};
  EXPECT_EQ(ClockAttribute(palette, 'O'), 0x30);
  palette.inUse[int(ui::Panel::kInfo)] = {14, 9};  // light blue background: intensity dropped
  EXPECT_EQ(ClockAttribute(palette, 'O'), 0x1E);
  EXPECT_EQ(ClockAttribute(palette, 'N'), 0x70);
}

// At 4:15:56 with a limit of 255 the sum is 15356 + 4 - 15300 = 60, the fourth repeat after the
// first hang-up. At 1:00:00 with a limit of 2 it is 3484, which leaves 4 when divided by 15, so
// nothing is due even though the limit is long past.
TEST(HangUpDue, FourSecondsBeforeTheLimitThenEveryFifteen) {
  const struct {
    ui::ClockTime chrono;
    uint16_t maxMinutes;
    bool due;
  } cases[] = {
      {{0, 1, 55}, 2, false}, {{0, 1, 56}, 2, true},  {{0, 1, 57}, 2, false},
      {{0, 2, 10}, 2, false}, {{0, 2, 11}, 2, true},  {{0, 2, 26}, 2, true},
      {{1, 0, 0}, 2, false},  {{0, 9, 56}, 10, true}, {{4, 15, 56}, 255, true},
      {{0, 1, 56}, 0, false},  // never
      {{0, 0, 0}, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HangUpDue(c.chrono, c.maxMinutes), c.due)
        << c.chrono.hours << ":" << c.chrono.minutes << ":" << c.chrono.seconds << " max "
        << c.maxMinutes;
  }
}

// The length is an inclusive last second: with 1, seconds 0 and 1 chime and 2 does not. The last
// case has a period of 0, which must return before the modulo.
TEST(AlarmDue, FirstSecondsOfEveryPeriodWithinTheHour) {
  const struct {
    int minutes, seconds;
    uint8_t period, length;
    bool due;
  } cases[] = {
      {3, 0, 3, 1, true},  {3, 1, 3, 1, true},  {3, 2, 3, 1, false}, {6, 0, 3, 1, true},
      {57, 1, 3, 1, true}, {0, 0, 3, 1, false},  // 1:00:00 and the very start: minute 0
      {4, 0, 3, 1, false}, {5, 4, 5, 5, true},  {5, 6, 5, 5, false}, {7, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlarmDue(c.minutes, c.seconds, c.period, c.length), c.due)
        << c.minutes << ":" << c.seconds << " every " << int(c.period);
  }
}

// Octave 4 starts at 32.625 x 16 = 522 Hz, and note 8 is seven semitone steps higher, 782. Octave
// 0, note 1 is the bare 32.625, rounded to 33.
TEST(NoteHertz, TheChimesNotes) {
  EXPECT_EQ(NoteHertz(4, 8), 782);
  EXPECT_EQ(NoteHertz(4, 3), 586);
  EXPECT_EQ(NoteHertz(4, 1), 522);
  EXPECT_EQ(NoteHertz(0, 1), 33);
  EXPECT_EQ(NoteHertz(5, 10), 1756);
}

}  // namespace
}  // namespace timer
