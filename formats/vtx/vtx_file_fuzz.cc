// libFuzzer target: any file through the VTX reader, as the replay and IMPRIME read it: the bytes
// Next hands out are the file's, its last Ctrl-Z left out, and every look-ahead Peek gives is the
// byte that many places on, or nothing past the end; the window never holds a byte from anywhere
// else. The first input byte chooses how far each step looks ahead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/vtx/vtx_file.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/toolkit.h"

namespace {

void Require(bool holds, const char* what, size_t at) {
  if (holds) return;
  std::fprintf(stderr, "VTX: %s at byte %zu\n", what, at);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static suite_test::TempDir drive("vtx_fuzz");
  static pc::Machine machine([] {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = drive.path();
    return settings;
  }());
  static state::ToolkitFlags flags;
  static ui::Toolkit tk(machine, flags);
  if (size == 0) return 0;
  const uint8_t seed = data[0];
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  suite_test::WriteFile(drive / "PAGE.VTX", file);
  // The stream: the file less a Ctrl-Z that is its last byte.
  std::string_view stream = file;
  if (!stream.empty() && stream.back() == '\x1A') stream.remove_suffix(1);

  formats::VtxReader reader(tk);
  Require(reader.Open("C:\\PAGE.VTX") == 0, "the file did not open", 0);
  constexpr int kLookAhead = formats::VtxReader::kLookAhead;
  for (size_t at = 0;; ++at) {
    // One look at a place chosen by the seed, and one at the farthest place allowed.
    for (int ahead : {int((at * 7 + seed) % kLookAhead), kLookAhead - 1}) {
      uint8_t peeked = 0;
      const bool there = reader.Peek(ahead, &peeked);
      const size_t place = at + size_t(ahead);
      Require(there == (place < stream.size()), "a look-ahead past or short of the end", place);
      if (there) Require(peeked == uint8_t(stream[place]), "a look-ahead at another byte", place);
    }
    uint8_t b = 0;
    const bool more = reader.Next(&b);
    Require(more == (at < stream.size()), "the stream ends at another byte", at);
    if (!more) break;
    Require(b == uint8_t(stream[at]), "the stream gives another byte", at);
  }
  Require(reader.error() == 0, "a read failed", 0);
  return 0;
}
