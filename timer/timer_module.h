// The timer module: QUILMAR's INT 1Ch handler. At every tick it times the long Alt press and the
// mouse double click, counts the connection and the dialling time and keeps the page's scrolling
// mode on Scroll Lock; once a second it redraws the status row's indicators, watches the
// carrier, hangs up after the maximum connection time, redials, chimes and blanks an idle
// screen. Everything runs inside the interrupt; the rest of the program reads its counters.
#pragma once

#include <cstdint>

#include "timer/timer_port.h"

namespace timer {

// The handler's own counters (zero at load).
struct TimerCounters {
  uint32_t connectionTicks = 0;  // ticks since the connection started, 0 .. kTicksPerDay
  uint8_t connectionDays = 0;    // completed days of connection
  ui::ClockTime chronometer;     // recomputed each second; hours count on past 24
  uint32_t chronoTotalMinutes = 0;
  uint8_t secondTicks = 0;  // ticks since the last per-second pass
  bool perSecondEnabled = true;
  bool inSecondWork = false;  // the slow part of the per-second pass is running
  uint16_t inactivitySeconds = 0;
  // The chronometer second whose hang-up and chime were last looked at: 18 ticks a pass against
  // 18.21 a second, one second a minute is seen by two passes and is acted on once.
  int64_t secondActedOn = -1;
};

// 24 hours of the chronometer's ticks; the count starts again and a day is added.
inline constexpr uint32_t kTicksPerDay = 1'573'040;
// The long-Alt count stops there (about 3 s).
inline constexpr uint8_t kAltTicksLimit = 55;
inline constexpr uint8_t kTicksPerPass = 18;
// Redial once the dial has waited more than this long without a carrier (about 59 s).
inline constexpr uint16_t kRedialTicks = 1080;

class TimerModule : public TimerPort {
 public:
  using TimerPort::TimerPort;
  ~TimerModule() override;

  void InstallInterruptHooks() override;
  void RemoveInterruptHooks() override;
  void SetChainOnly(bool chainOnly) override { chainOnly_ = chainOnly; }
  void ResetInactivity() override { counters.inactivitySeconds = 0; }
  void ZeroChronometer() override;
  ui::BilledTime ConnectionTime() const override;

  // The INT 1Ch handler's body: the steps of every tick, then the per-second pass on every 18th,
  // then the previous handler.
  void TimerTick();

  TimerCounters counters;

 private:
  void PerSecondPass();
  void WriteStatusMarks();
  void WatchCarrier();
  void UpdateChronometer();
  void SlowWork();
  void ShowTime(const ui::ClockTime& time, int column, uint8_t attribute);
  void PutStatusCell(int column, uint8_t character, uint8_t attribute);
  void PlayNote(int octave, int note, uint32_t ms);
  void GiveScreenBack();
  void ChainToPrevious();
  bool StatusWritable() const;

  pc::FarPtr routine_;
  bool chainOnly_ = false;
};

}  // namespace timer
