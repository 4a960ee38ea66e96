// Decoding throughput of DispatchByte into video memory. A folder of page files (by default the
// pages kept in videotex/bench_pages and the fuzz corpus; VIDEOTEX_BENCH_PAGES names other
// folders, separated by ':') is decoded page after page: one figure for every page family (the
// name of a .vtx file up to its first '_' or '.', else the folder) and one for all the .vtx pages
// together, the mix that matters. A .stream file is decoded in the mode its name begins with
// (mixte_, teleinfo40_, teleinfo80_), through the TeleInfo decoder, as a family of that mode. The
// built-in page below is a mix such as the Teletel services send: a title in double size, mosaic
// banners with repetitions, coloured text with serial backgrounds and accents, cursor positioning,
// a status-row message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

struct Page {
  std::string bytes;
  uint8_t mode;
};
using Pages = std::vector<Page>;

// The mode of a stream's family, 0 for a name that is none.
uint8_t ModeOfFamily(const std::string& family) {
  if (family == "mixte") return state::kMixte;
  if (family == "teleinfo40") return state::kTeleInfo40;
  if (family == "teleinfo80") return state::kTeleInfo80;
  return 0;
}

std::vector<std::filesystem::path> PageFolders() {
  std::vector<std::filesystem::path> folders;
  const char* named = std::getenv("VIDEOTEX_BENCH_PAGES");
  if (!named || !*named) return {VIDEOTEX_BENCH_PAGES_DIR, VIDEOTEX_CORPUS_DIR};
  std::string list = named;
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// The pages of every folder by family, read once before any timing.
std::map<std::string, Pages> ReadPages() {
  std::map<std::string, Pages> families;
  for (const std::filesystem::path& folder : PageFolders()) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.is_regular_file() && entry.path().extension() != ".py") files.push_back(entry);
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.empty()) continue;
      const std::string name = file.filename().string();
      // A page file (.vtx) or a stream belongs to the family its name begins with; any other
      // file, such as a fuzz corpus entry, to its folder's.
      std::string family =
          (folder.has_filename() ? folder.filename() : folder.parent_path().filename()).string();
      const bool vtx = file.extension() == ".vtx";
      uint8_t mode = state::kVideoTex;
      if (vtx || file.extension() == ".stream") family = name.substr(0, name.find_first_of("_."));
      if (file.extension() == ".stream") {
        mode = ModeOfFamily(family);
        if (mode == 0) continue;
      }
      families[family].push_back(Page{std::move(bytes), mode});
      if (vtx) families["pages"].push_back(families[family].back());
    }
  }
  return families;
}

void DecodePages(benchmark::State& state, const Pages& pages) {
  testing::TestTerminal tt;
  int64_t bytes = 0;
  for (const Page& page : pages) bytes += int64_t(page.bytes.size());
  for (auto _ : state) {
    for (const Page& page : pages) {
      // Every page starts in its own mode, unmasked, with no sequence open: a stream that
      // switched modes would otherwise send the pages after it to the other decoder.
      Terminal& t = tt.terminal;
      if (t.state.mode != page.mode) SetMode(t, page.mode);
      t.screen.masked = 0;
      t.screen.pendingSequence.clear();
      for (char c : page.bytes) DispatchByte(t, uint8_t(c));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.counters["pages"] = double(pages.size());
  if (tt.terminal.outsideAccesses != 0) state.SkipWithError("a write fell outside the screen");
}

const bool kPagesRegistered = [] {
  static const std::map<std::string, Pages> families = ReadPages();
  for (const auto& [family, pages] : families) {
    benchmark::RegisterBenchmark(("BM_DecodePages/" + family).c_str(), DecodePages, pages);
  }
  return true;
}();

}  // namespace
}  // namespace videotex
