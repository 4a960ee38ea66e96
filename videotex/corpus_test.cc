// The fuzz corpus and the benchmark's pages kept with the sources, replayed in the ordinary build:
// every stream in them must leave video memory and the decoder's buffers within their bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "videotex/fuzz_harness.h"

namespace videotex {
namespace {

TEST(FuzzCorpus, EveryStreamStaysInBounds) {
  pc::Machine machine(pc::Settings::ForTest());
  int streams = 0;
  // The fuzz corpus, whose first byte chooses the set-up, and the benchmark's pages and streams,
  // whole after a set-up byte of their own.
  std::vector<std::filesystem::path> files;
  for (const char* folder : {VIDEOTEX_CORPUS_DIR, VIDEOTEX_BENCH_PAGES_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".py") files.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (file.extension() == ".vtx" || file.extension() == ".stream") bytes.insert(bytes.begin(), 0);
    // Each stream in all the set-ups its first byte can choose.
    for (int setup = 0; setup < 64; ++setup) {
      std::vector<uint8_t> input = bytes;
      if (input.empty()) input.push_back(0);
      input[0] = uint8_t(setup | (input[0] & 0xC0));
      ASSERT_TRUE(testing::RunDecoderInput(machine, input.data(), input.size()))
          << file << " set-up " << setup;
    }
    ++streams;
  }
  EXPECT_GT(streams, 0) << "the corpus is missing";
}

}  // namespace
}  // namespace videotex
