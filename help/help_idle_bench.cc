// CPU that QUILMAR's help windows use on the real clock while the user reads them: the help viewer
// on a page, the information screen redrawing its live fields, and word pointing following the
// pointer. Each waits for the given number of seconds of wall-clock time before a key (or a click)
// ends it; the figure is the process's CPU time over that time. A wait must block between its
// steps, not spin.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "help/help_module.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "platform/scheduler.h"
#include "state/terminal_state.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/toolkit.h"
#include "videotex/screen_model.h"
#include "videotex/terminal.h"

namespace help {
namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A help file of two pages.
std::string HelpFile() {
  std::string file = "#2\r\n";
  for (int n = 1; n <= 2; ++n) {
    std::string title = "Page " + std::to_string(n);
    title.resize(30, '#');
    file += ".T" + std::to_string(n) + " \"" + title + "\"\r\n.P" + std::to_string(n) + " \"";
    for (int k = 1; k <= 11; ++k) {
      std::string line = "Ligne " + std::to_string(k);
      line.resize(38, ' ');
      file += line + "#\r\n";
    }
    file += "\"\r\n";
  }
  return file + "\x1A";
}

// QUILMAR's screen and help module on the real clock, drive C: in a fresh directory, with a mouse.
struct RealClockHelp {
  static pc::Settings RealClock(const std::string& drive) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.clock = pc::ClockKind::kReal;
    settings.drives[2] = drive;
    return settings;
  }
  explicit RealClockHelp(const std::string& drive)
      : machine(RealClock(drive)),
        toolkit(machine, state),
        terminal(machine, state),
        help(machine, state, toolkit, terminal) {
    ui::InitToolkit(toolkit);
    state.programDirectory.Assign("C:\\");
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, state::kVideoTex);
    videotex::ClearTerminalScreen(terminal);
    ui::MouseInit(toolkit);
    state.MousePresent = toolkit.flags.MousePresent;
    state.connected = true;
  }
  void After(double seconds, std::function<void()> action) {
    machine.scheduler().After(pc::Nanos(seconds * 1e9), std::move(action));
  }
  void KeyAfter(double seconds, const char* name) {
    std::vector<pc::host::KeyEvent> strokes;
    pc::host::KeyStrokesForName(name, &strokes);
    After(seconds, [this, strokes] {
      for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
    });
  }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  videotex::Terminal terminal;
  HelpModule help;
};

// Runs `wait` in a fresh rig, the key Esc coming after the benchmark's seconds.
void MeasureWait(benchmark::State& state, const std::function<void(RealClockHelp&)>& wait) {
  const double seconds = double(state.range(0));
  for (auto _ : state) {
    suite_test::TempDir drive("help_idle");
    suite_test::WriteFile(drive.path() + "/QUILMAR.HLP", HelpFile());
    RealClockHelp rig(drive.path());
    rig.KeyAfter(seconds, "Esc");
    const double before = CpuSeconds();
    wait(rig);
    const double cpu = CpuSeconds() - before;
    state.counters["cpu_seconds"] = cpu;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
  }
}

void BM_HelpViewerWaitingCpu(benchmark::State& state) {
  MeasureWait(state, [](RealClockHelp& rig) {
    int page = 1;
    rig.help.ShowHelp("QUILMAR.HLP", &page);
  });
}

void BM_InformationScreenCpu(benchmark::State& state) {
  MeasureWait(state, [](RealClockHelp& rig) { rig.help.ShowInformation(); });
}

void BM_WordPointingCpu(benchmark::State& state) {
  MeasureWait(state, [](RealClockHelp& rig) {
    // A right click on the page, the button held while the word is shown.
    rig.machine.mouse().HostMouse(pc::host::MouseEvent{5, 2, 2});
    rig.help.ServeMouse();
  });
}

BENCHMARK(BM_HelpViewerWaitingCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_InformationScreenCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WordPointingCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace help
