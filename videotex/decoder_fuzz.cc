// libFuzzer target: any byte stream, in every emulation mode and on 40 and 80 columns, through
// DispatchByte into the Videotex and the TeleInfo decoders. In this build a cell access outside
// the screen traps at once; the buffers and the cursor are checked after each byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "videotex/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pc::Machine machine(pc::Settings::ForTest());
  if (!videotex::testing::RunDecoderInput(machine, data, size)) abort();
  return 0;
}
