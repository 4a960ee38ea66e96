// The timer module's start and end as the exit routine relies on them, before the module itself
// is built: the timer vector is noted at start and put back at exit, and only that one.
#include "timer/timer_port.h"

#include <gtest/gtest.h>

#include "timer/timer_fixture.h"

namespace timer {
namespace {

TEST(TimerPort, GivesBackTheTimerVectorFoundAtStart) {
  TimerParts parts;
  pc::Machine& machine = parts.machine;
  TimerPort port(machine, parts.state, parts.toolkit, parts.link, parts.terminal);
  const pc::FarPtr timerAtStart = machine.GetVector(0x1C);
  port.Start();
  const pc::FarPtr other = machine.InstallRoutine([](pc::Regs&) {});
  for (const uint8_t vector : {0x05, 0x09, 0x1C}) machine.SetVector(vector, other);
  port.RemoveInterruptHooks();
  EXPECT_EQ(machine.GetVector(0x1C), timerAtStart);
  EXPECT_EQ(machine.GetVector(0x09), other);
  EXPECT_EQ(machine.GetVector(0x05), other);
  machine.RemoveRoutine(other);
}

}  // namespace
}  // namespace timer
