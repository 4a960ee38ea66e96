// libFuzzer target: whatever a server answers to the upgrade, and whatever a text message holds,
// is read within its bounds. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/ws_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    const pc::host::UpgradeVerdict verdict =
        pc::host::CheckUpgradeAnswer(input, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    if (verdict.headerBytes > input.size()) abort();
    if (verdict.reason.size() > 400) abort();  // a notice stays one short line
  } else {
    std::string bytes;
    pc::host::DecodeTextPayload(input, &bytes);
    if (bytes.size() > input.size()) abort();
    std::string back;
    pc::host::DecodeTextPayload(pc::host::EncodeTextPayload(bytes), &back);
    if (back != bytes) abort();
  }
  return 0;
}
