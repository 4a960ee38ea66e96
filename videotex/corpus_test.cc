// The fuzz corpus kept with the sources, replayed in the ordinary build: every stream in it must
// leave video memory and the decoder's buffers within their bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "videotex/fuzz_harness.h"

namespace videotex {
namespace {

TEST(FuzzCorpus, EveryStreamStaysInBounds) {
  const std::filesystem::path corpus = VIDEOTEX_CORPUS_DIR;
  pc::Machine machine(pc::Settings::ForTest());
  int streams = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Each stream in all the set-ups its first byte can choose.
    for (int setup = 0; setup < 64; ++setup) {
      std::vector<uint8_t> input = bytes;
      if (input.empty()) input.push_back(0);
      input[0] = uint8_t(setup | (input[0] & 0xC0));
      ASSERT_TRUE(testing::RunDecoderInput(machine, input.data(), input.size()))
          << entry.path() << " set-up " << setup;
    }
    ++streams;
  }
  EXPECT_GT(streams, 0) << "the corpus is missing";
}

}  // namespace
}  // namespace videotex
