#include "platform/devices/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"

namespace pc {
namespace {

Settings StartingAt(const char* when) {
  Settings s = Settings::ForTest();
  EXPECT_TRUE(ParseClockStart(when, &s.clockStart));
  return s;
}

TEST(TimerTest, CountStartsFromLocalTimeAndRunsAtTheBiosRate) {
  Machine m(StartingAt("2001-03-05T09:00:00"));
  const uint32_t start = bios::GetTicks(m);
  EXPECT_EQ(start, uint32_t(uint64_t{9 * 3600} * bda::kTicksPerDay / 86400));
  int userTicks = 0;
  const FarPtr old = m.GetVector(0x1C);
  m.SetVector(0x1C, m.InstallRoutine([&](Regs& r) {
    ++userTicks;
    m.CallFar(old, r);
  }));
  m.Delay(3600 * 1000);  // one hour of virtual time
  const uint32_t hour = bios::GetTicks(m) - start;
  EXPECT_NEAR(double(hour), 65543.0, 1.0);  // 18.2065 ticks a second
  EXPECT_EQ(uint32_t(userTicks), hour);
}

TEST(TimerTest, MidnightWrapsTheCountAndSetsTheFlagUntilRead) {
  Machine m(StartingAt("2001-03-05T23:59:59"));
  bool midnight = false;
  m.Delay(2000);
  const uint32_t ticks = bios::GetTicks(m, &midnight);
  EXPECT_TRUE(midnight);
  EXPECT_LT(ticks, 30u);
  bios::GetTicks(m, &midnight);
  EXPECT_FALSE(midnight) << "reading the count clears the flag";
}

TEST(TimerTest, ALatchedCountIsHeldLowByteFirstUntilRead) {
  Machine m(Settings::ForTest());
  auto latchAndRead = [&m](bool latch) {
    if (latch) m.Out(0x43, 0x00);  // counter latch, channel 0
    const uint8_t low = m.In(0x40);
    return uint16_t(low | (m.In(0x40) << 8));
  };
  m.Out(0x43, 0x00);
  m.Delay(10);
  m.Out(0x43, 0x00);  // a second latch before the read changes nothing
  const uint16_t held = latchAndRead(false);
  const uint16_t now = latchAndRead(true);
  // The channel counts down 1 193 180 times a second from 65536: 10 ms is about 11 932 counts.
  EXPECT_NEAR(double(uint16_t(held - now)), 11932.0, 20.0);
}

// 1 193 180 = 4 x 298 295, so 298 295 ticks of 65 536 counts last exactly 16 384 s.
constexpr uint64_t kTicksPer16384s = 298'295;
constexpr uint64_t kYearOfTicks = kTicksPer16384s * 1925;  // 31 539 200 s, a year and a few hours
constexpr Nanos kYearNs = Nanos{1925} * 16384 * kNsPerSecond;

TEST(TimerTest, TickPlacementIsExactAfterAYear) {
  EXPECT_EQ(PitCountsToNs(kYearOfTicks * 65536), kYearNs);
  EXPECT_EQ(NsToPitCounts(kYearNs), kYearOfTicks * 65536);
  // The next tick one BIOS period later, to the nanosecond rounded down, and counts still
  // proportional to time within a count.
  EXPECT_EQ(PitCountsToNs((kYearOfTicks + 1) * 65536) - kYearNs, Timer::kTickNs);
  EXPECT_EQ(NsToPitCounts(kYearNs + kNsPerSecond) - NsToPitCounts(kYearNs), kPitHz);
  // A century is still inside the range.
  EXPECT_EQ(PitCountsToNs(kYearOfTicks * 100 * 65536), kYearNs * 100);
}

TEST(TimerTest, AMachineAYearOnKeepsTheBiosRateAndTheCountInPhase) {
  Machine m(Settings::ForTest());
  // Machine time jumps as the real clock does after the host slept: the timer catches up at once
  // instead of running every missed tick.
  m.scheduler().AdvanceTo(kYearNs);
  m.Delay(1);
  std::vector<uint16_t> countsAtTick;
  m.SetVector(0x1C, m.InstallRoutine([&](Regs&) {
    m.Out(0x43, 0x00);
    const uint8_t low = m.In(0x40);
    countsAtTick.push_back(uint16_t(low | (m.In(0x40) << 8)));
  }));
  m.Delay(10'000);
  EXPECT_NEAR(double(countsAtTick.size()), 182.065, 1.0);
  // Read in the tick's own handler, the count has just reloaded: 65 536 (read as 0) or a few
  // counts below it, never somewhere in mid-period.
  for (const uint16_t count : countsAtTick) {
    EXPECT_TRUE(count == 0 || count > 65536 - 100 || count < 2) << count;
  }
}

TEST(TimerTest, UserTickRunsBeforeTheEndOfInterrupt) {
  Machine m(Settings::ForTest());
  bool timerInService = false;
  m.SetVector(0x1C, m.InstallRoutine([&](Regs&) { timerInService = m.pic().isr() & 1; }));
  m.Delay(100);
  EXPECT_TRUE(timerInService);
  EXPECT_EQ(m.pic().isr() & 1, 0);
}

TEST(TimerTest, SpeakerToneIsRecordedWithItsTimesAndNeverBlocks) {
  Machine m(Settings::ForTest());
  const Nanos t0 = m.Now();
  bios::Sound(m, 1000);
  EXPECT_LT(m.Now() - t0, kNsPerMs);
  m.Delay(400);
  bios::NoSound(m);
  ASSERT_EQ(m.speaker().tones().size(), 1u);
  const Speaker::Tone& tone = m.speaker().tones()[0];
  EXPECT_NEAR(double(tone.hertz), 1000.0, 2.0);
  EXPECT_NEAR(double(tone.end - tone.start) / kNsPerMs, 400.0, 1.0);
}

TEST(TimerTest, AYearOfBeepsKeepsOnlyTheLatestTones) {
  Machine m(Settings::ForTest());
  // A beep a minute for a year: the record stays bounded and ends with the last one.
  constexpr int kBeeps = 525'600;
  for (int i = 0; i < kBeeps; ++i) {
    bios::Sound(m, 1000);
    m.scheduler().AdvanceTo(m.Now() + 100 * kNsPerMs);
    bios::NoSound(m);
    m.scheduler().AdvanceTo(m.Now() + 60 * kNsPerSecond);
  }
  const std::vector<Speaker::Tone>& tones = m.speaker().tones();
  EXPECT_GE(tones.size(), Speaker::kTonesKept);
  EXPECT_LE(tones.size(), 2 * Speaker::kTonesKept);
  EXPECT_NEAR(double(tones.back().end - tones.back().start) / kNsPerMs, 100.0, 1.0);
  EXPECT_GT(tones.back().start, Nanos{364} * 24 * 3600 * kNsPerSecond);
}

}  // namespace
}  // namespace pc
