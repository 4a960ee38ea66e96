// A timer module on a test machine, hooked on INT 1Ch, with peers that record what it asks and
// helpers that let the virtual clock run tick by tick and read the status row.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/bios_data.h"
#include "platform/devices/timer.h"
#include "timer/timer_fixture.h"
#include "timer/timer_module.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace timer {

struct RecordedCommand {
  int command;
  ui::ClockTime chronometer;  // as the timer saw it when it asked
  pc::Nanos at;
};

struct RecordingPeers : TimerPeers {
  explicit RecordingPeers(const TimerModule*& timer) : timer(timer) {}
  void ModemCommand(int command, std::string_view) override {
    commands.push_back({command, timer->counters.chronometer, machine->Now()});
    if (onCommand) onCommand(command);
  }
  void CarrierWatch() override {
    ++carrierWatches;
    if (onCarrierWatch) onCarrierWatch();
  }
  const TimerModule*& timer;
  pc::Machine* machine = nullptr;
  std::vector<RecordedCommand> commands;
  int carrierWatches = 0;
  std::function<void(int)> onCommand;
  std::function<void()> onCarrierWatch;
};

// Ticks of the chronometer for a time, rounded up to the first tick that shows it.
inline uint32_t TicksAt(int hours, int minutes, int seconds) {
  return uint32_t(hours * 65543 + minutes * 1092 + int(std::ceil(seconds * 18.21)));
}

class TimerRig {
 public:
  explicit TimerRig(uint8_t mode = state::kVideoTex, uint8_t screenColumns = 40) {
    peers.machine = &parts.machine;
    ui::InitToolkit(parts.toolkit);
    parts.state.ScreenColumns = screenColumns;
    videotex::InitScreenModel(parts.terminal);
    videotex::SetMode(parts.terminal, mode);
    videotex::ClearTerminalScreen(parts.terminal);
    timer.SetPeers(peers);
    timer.Start();
    timer.InstallInterruptHooks();
  }

  void Connect() {
    parts.state.connected = true;
    timer.ZeroChronometer();
  }
  uint32_t BiosTicks() {
    return parts.machine.memory().Read32(
        pc::Memory::Linear(pc::bda::kSegment, pc::bda::kTickCount));
  }
  // Lets the clock run until the BIOS has counted that many more ticks.
  void RunTicks(uint32_t ticks) {
    const uint32_t target = BiosTicks() + ticks;
    while (BiosTicks() < target) parts.machine.Idle();
  }
  void RunSeconds(double seconds) { RunTicks(uint32_t(std::lround(seconds * 18.2065))); }
  double SecondsSince(pc::Nanos start, pc::Nanos at) const { return double(at - start) / 1e9; }

  // Row 1 as shown: the characters (255 and 0 as blanks, the alarm's note as '#'), and the
  // attributes as their background digit.
  std::string StatusText() {
    std::string text;
    for (int column = 1; column <= parts.machine.ScreenColumns(); ++column) {
      const uint8_t ch = Shown(column, 1)[0];
      text += ch == 255 || ch == 0 ? ' ' : ch == 14 ? '#' : char(ch);
    }
    return text;
  }
  std::string StatusBackgrounds() {
    std::string text;
    for (int column = 1; column <= parts.machine.ScreenColumns(); ++column) {
      text += char('0' + ((Shown(column, 1)[1] >> 4) & 7));
    }
    return text;
  }
  const uint8_t* Shown(int column, int row) {
    return parts.machine.VideoMemory() +
           2 * ((row - 1) * parts.machine.ScreenColumns() + column - 1);
  }

  TimerParts parts;
  const TimerModule* self = &timer;
  RecordingPeers peers{self};
  TimerModule timer{parts.machine, parts.state, parts.toolkit, parts.link, parts.terminal};
};

}  // namespace timer
