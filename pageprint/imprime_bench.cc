// IMPRIME end to end on a generated capture: the pages decoded and printed on a file printer with
// /A /S /E=0, headless, on the virtual clock, tempo 0. The figure is VTX bytes a second. The
// capture repeats one page such as the services send (a title, mosaics with repetitions, coloured
// text with accents, cursor positioning), each beginning with its form feed, to 10 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pageprint/imprime.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace pageprint {
namespace {

std::string Page() {
  std::string s =
      "\x0C\x14\x1F\x41\x41\x1B\x4F"
      "GUIDE DES SERVICES";
  for (int row = 3; row <= 5; ++row) {
    s += std::string{'\x1F', char(0x40 + row), '\x41', '\x0E'};
    for (int i = 0; i < 8; ++i) {
      s += std::string{'\x1B',
                       char(0x50 + i),
                       '\x1B',
                       char(0x40 + (i + 3) % 8),
                       char(0x20 + (i * 7) % 32),
                       char(0x60 + (i * 5) % 32),
                       '\x12',
                       '\x42'};
    }
    s += "\x0F";
  }
  for (int row = 7; row <= 22; ++row) {
    s += std::string{'\x1F', char(0x40 + row), '\x41', '\x1B', char(0x40 + row % 8)};
    s += "Consultez les horaires et r\x19\x42"
         "eservez votre place.";
  }
  return s;
}

void BM_PrintTenMegabytes(benchmark::State& state) {
  suite_test::TempDir dir("imprime_bench");
  const std::string page = Page();
  std::string capture;
  while (capture.size() < 10u << 20) capture += page;
  capture += '\x1A';
  std::ofstream(dir.path() + "/BIG.VTX", std::ios::binary) << capture;
  for (auto _ : state) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = dir.path();
    settings.lpt[0] = "file:" + dir.path() + "/LPT1.PRN";
    pc::Machine machine(settings);
    machine.dos().SetCommandTail(" BIG /A /S /E=0");
    Imprime imprime(machine);
    if (imprime.Run() != kDone) state.SkipWithError("the run did not end well");
    std::remove((dir.path() + "/LPT1.PRN").c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(capture.size()));
}
BENCHMARK(BM_PrintTenMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pageprint
