// Where the status-row areas stand for each layout of the page on the screen.
#include "config/status_areas.h"

#include <gtest/gtest.h>

#include "state/terminal_state.h"

namespace config {
namespace {

TEST(StatusAreas, StandWhereTheTimerWritesThem) {
  struct Case {
    uint8_t mode;
    int width;
    int clock, chronometer, alarm, mark;
  };
  const Case cases[] = {
      {state::kVideoTex, 40, 2, 30, 29, 40},  {state::kTeleInfo40, 40, 2, 30, 29, 40},
      {state::kVideoTex, 80, 42, 70, 69, 79}, {state::kTeleInfo40, 80, 42, 70, 69, 79},
      {state::kMixte, 80, 2, 70, 69, 79},     {state::kTeleInfo80, 80, 2, 70, 69, 79},
  };
  const StatusAreas all{true, true, true, true};
  for (const Case& c : cases) {
    const auto cells = StatusCellsFor(all, c.mode, c.width);
    EXPECT_EQ(cells[0].column, c.clock) << int(c.mode) << " " << c.width;
    EXPECT_EQ(cells[1].column, c.chronometer) << int(c.mode) << " " << c.width;
    EXPECT_EQ(cells[2].column, c.alarm) << int(c.mode) << " " << c.width;
    EXPECT_EQ(cells[3].column, c.mark) << int(c.mode) << " " << c.width;
    EXPECT_EQ(cells[0].width, 8);
    EXPECT_EQ(cells[1].width, 8);
    EXPECT_EQ(cells[2].width, 1);
    EXPECT_EQ(cells[3].width, 1);
  }
  const auto none = StatusCellsFor({.chronometer = true}, state::kVideoTex, 40);
  EXPECT_EQ(none[0].width, 0);
  EXPECT_EQ(none[1].width, 8);
  EXPECT_EQ(none[2].width, 0);
  EXPECT_EQ(none[3].width, 0);
}

}  // namespace
}  // namespace config
