// What the terminal renderer costs: bytes sent for one changed cell against a whole changed
// screen, and the time to find that nothing changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/host/tty_display.h"

namespace pc::host {
namespace {

struct Screen {
  explicit Screen(int columns = 80) : cells(static_cast<size_t>(columns) * 25 * 2) {
    Fill('a', 0x07);
    frame.cells = cells.data();
    frame.columns = columns;
    frame.videoMode = columns == 40 ? 1 : 3;
  }
  // Text with a new colour every 8 cells, as a busy page looks.
  void Fill(uint8_t first, uint8_t attribute) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = static_cast<uint8_t>(first + (i / 2) % 26);
      cells[i + 1] = static_cast<uint8_t>(attribute + (i / 16) % 7);
    }
  }
  std::vector<uint8_t> cells;
  ScreenFrame frame;
};

void BM_PresentUnchangedFrame(benchmark::State& state) {
  TtyRenderer renderer(80, 25);
  Screen screen;
  std::string out;
  renderer.Render(screen.frame, &out);
  for (auto _ : state) {
    out.clear();
    renderer.Render(screen.frame, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PresentUnchangedFrame);

void BM_PresentOneCellChange(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  TtyRenderer renderer(80, 25);
  Screen screen(columns);
  std::string out;
  renderer.Render(screen.frame, &out);
  size_t bytes = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    uint8_t& cell = screen.cells[(12 * columns + 20) * 2];
    cell = cell == 'X' ? 'Y' : 'X';
    out.clear();
    renderer.Render(screen.frame, &out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_PresentOneCellChange)->Arg(80)->Arg(40);

void BM_PresentFullScreenChange(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  TtyRenderer renderer(80, 25);
  Screen screen(columns);
  std::string out;
  renderer.Render(screen.frame, &out);
  size_t bytes = 0;
  int64_t frames = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    screen.Fill(flip ? 'A' : 'a', flip ? 0x10 : 0x07);
    out.clear();
    renderer.Render(screen.frame, &out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_PresentFullScreenChange)->Arg(80)->Arg(40);

}  // namespace
}  // namespace pc::host
