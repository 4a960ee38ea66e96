// Decoding throughput of DispatchByte into video memory on a mix of pages such as the Teletel
// services send: a title in double size, mosaic banners with repetitions, coloured text with
// serial backgrounds and accents, cursor positioning, and a status-row message.
#include <benchmark/benchmark.h>

#include <string>

#include "videotex/test_terminal.h"

namespace videotex {
namespace {

std::string Us(int row, int column) {
  return std::string{'\x1f', char(0x40 + row), char(0x40 + column)};
}

std::string MosaicBanner(int row) {
  std::string s = Us(row, 1) + "\x0e";
  for (int i = 0; i < 8; ++i) {
    s += "\x1b";
    s += char(0x50 + (i % 8));  // background
    s += "\x1b";
    s += char(0x40 + ((i + 3) % 8));  // foreground
    s += char(0x20 + (i * 7) % 32);
    s += char(0x60 + (i * 5) % 32);
    s += "\x12";
    s += char(0x40 + 2);
  }
  return s + "\x0f";
}

std::string TextPage() {
  std::string s = "\x0c\x14";
  s += Us(1, 1) +
       "\x1b"
       "D\x1b"
       "O"
       "GUIDE DES SERVICES";
  s += MosaicBanner(3) + MosaicBanner(4);
  const char* lines[] = {
      "Consultez les horaires des trains et r\x19"
      "Bes"
      "ervez votre place.",
      "M\x19"
      "Bet\x19"
      "Beo du jour : temps ensoleill\x19"
      "Be sur la c\x19"
      "Cote.",
      "Annuaire : tapez le nom puis ENVOI.",
      "Pour revenir au sommaire, tapez SOMMAIRE.",
  };
  int row = 6;
  for (const char* line : lines) {
    s += Us(row++, 2) +
         "\x1b"
         "T \x1b"
         "G" +
         line;
    s += Us(row++, 2) +
         "\x1b"
         "A\x1b"
         "Z" +
         line +
         "\x1b"
         "Y";
  }
  for (int i = 0; i < 6; ++i) {
    s += Us(15 + i, 1) +
         "\x1b"
         "R \x1b"
         "C" +
         std::to_string(i + 1) +
         " \x1b"
         "]"
         "Rubrique" +
         "\x1b\\ " + "\x12\x45" + "." +
         "\x1b"
         "S page " +
         std::to_string(10 + i);
  }
  s += Us(22, 1) +
       "\x0e\x1b"
       "V" +
       "\x7f\x12\x7f" + "\x0f";
  s += Us(0, 1) + "Connexion 3615" + "\x0a";
  s += Us(24, 1) +
       "\x1b"
       "B\x1b"
       "H"
       "Tapez votre choix puis ENVOI" +
       "\x1b"
       "I";
  return s;
}

void BM_DispatchPages(benchmark::State& state) {
  testing::TestTerminal tt;
  const std::string page = TextPage();
  for (auto _ : state) {
    for (char c : page) DispatchByte(tt.terminal, uint8_t(c));
  }
  benchmark::DoNotOptimize(tt.At(1, 2));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  if (tt.terminal.outsideAccesses != 0) state.SkipWithError("a write fell outside the screen");
}
BENCHMARK(BM_DispatchPages);

void BM_DispatchPlainText(benchmark::State& state) {
  testing::TestTerminal tt;
  std::string text;
  for (int i = 0; i < 24 * 40; ++i) text += char('a' + i % 26);
  text = "\x0c" + text;
  for (auto _ : state) {
    for (char c : text) DispatchByte(tt.terminal, uint8_t(c));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DispatchPlainText);

}  // namespace
}  // namespace videotex
