#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

class ScheduledEventTest : public ::testing::Test {
 protected:
  // Runs everything due up to `t` and returns the names that ran, in order.
  std::vector<std::string> RunTo(Nanos t) {
    ran_.clear();
    queue_.AdvanceTo(t);
    queue_.RunDue();
    return ran_;
  }
  std::function<void()> Log(std::string name) {
    return [this, name] { ran_.push_back(name); };
  }

  Scheduler queue_;
  std::vector<std::string> ran_;
};

TEST_F(ScheduledEventTest, TheHandleOwnsTheEvent) {
  ScheduledEvent kept;
  {
    ScheduledEvent dropped = queue_.ScheduleAt(10, Log("dropped"));
    ScheduledEvent moved = queue_.ScheduleAt(20, Log("moved"));
    kept = std::move(moved);  // the event goes with the handle it was moved to
  }
  ScheduledEvent replaced = queue_.ScheduleAt(30, Log("first"));
  replaced = queue_.ScheduleAt(40, Log("second"));  // replacing cancels the one it held
  ScheduledEvent released = queue_.ScheduleAt(50, Log("released"));
  released.Release();  // let go: it runs although the handle no longer knows it
  ScheduledEvent cancelled = queue_.ScheduleAt(60, Log("cancelled"));
  cancelled.Cancel();
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(RunTo(100), (std::vector<std::string>{"moved", "second", "released"}));
  EXPECT_EQ(queue_.NextDue(), Scheduler::kNever);
}

TEST_F(ScheduledEventTest, CancellingAfterTheEventRanTouchesNoOtherEvent) {
  ScheduledEvent ran = queue_.ScheduleAfter(5, Log("ran"));
  EXPECT_EQ(RunTo(5), (std::vector<std::string>{"ran"}));
  ScheduledEvent later = queue_.ScheduleAfter(5, Log("later"));
  ran.Cancel();
  ran = queue_.ScheduleAfter(1, Log("again"));  // replacing a handle whose event already ran
  EXPECT_EQ(RunTo(20), (std::vector<std::string>{"again", "later"}));
}

TEST_F(ScheduledEventTest, AnEventReschedulesItsOwnHandleFromInside) {
  int count = 0;
  ScheduledEvent tick;
  std::function<void()> step = [&] {
    ++count;
    if (count < 3) tick = queue_.ScheduleAfter(10, step);
  };
  tick = queue_.ScheduleAfter(10, step);
  RunTo(15);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(queue_.NextDue(), 25);  // the new event survives the handle's replacement
  RunTo(25);
  EXPECT_EQ(count, 2);
  RunTo(100);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(queue_.NextDue(), Scheduler::kNever);
}

}  // namespace
}  // namespace pc
