#include "config/status_areas.h"

#include "state/terminal_state.h"
#include "videotex/screen_cells.h"
#include "videotex/videotex_screen.h"

namespace config {

namespace {

// A blank cell of the terminal screen, as a clear leaves it.
constexpr uint8_t kBlankCharacter = 255;
constexpr uint8_t kBlankAttribute = 0x07;
constexpr int kTimeWidth = 8;  // hh:mm:ss

struct AreaColumns {
  int clock, alarm, chronometer, autoDisconnect;
};

enum Layout : size_t { kNarrowScreen, kWidePage, kNarrowPageOnWideScreen };
constexpr std::array<AreaColumns, 3> kLayouts{{
    {2, 29, 30, 40},   // 40-column page on a 40-column screen
    {2, 69, 70, 79},   // Mixte and TeleInfo80
    {42, 69, 70, 79},  // VideoTex and TeleInfo40 on an 80-column screen
}};
static_assert(kLayouts.size() == 3);

}  // namespace

std::array<StatusCells, 4> StatusCellsFor(const StatusAreas& areas, uint8_t mode, int screenWidth) {
  const bool widePage = mode == state::kMixte || mode == state::kTeleInfo80;
  const AreaColumns& at = kLayouts[widePage            ? kWidePage
                                   : screenWidth >= 80 ? kNarrowPageOnWideScreen
                                                       : kNarrowScreen];
  return {{
      {at.clock, areas.clock ? kTimeWidth : 0},
      {at.chronometer, areas.chronometer ? kTimeWidth : 0},
      {at.alarm, areas.alarm ? 1 : 0},
      {at.autoDisconnect, areas.autoDisconnect ? 1 : 0},
  }};
}

void BlankStatusAreas(videotex::Terminal& terminal, const StatusAreas& areas) {
  if (terminal.screen.blanked) return;
  for (const StatusCells& cells :
       StatusCellsFor(areas, terminal.state.mode, videotex::ScreenWidth(terminal))) {
    for (int i = 0; i < cells.width; ++i) {
      videotex::WriteCellAt(terminal, cells.column + i, videotex::kStatusRow, kBlankCharacter,
                            kBlankAttribute);
    }
  }
}

}  // namespace config
