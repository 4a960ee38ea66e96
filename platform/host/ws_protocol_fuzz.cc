// libFuzzer target: whatever a server answers to the upgrade, whatever frames follow and whatever
// a text message holds is read within its bounds. The first byte picks the reader.
#include <wslay/wslay.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/ws_protocol.h"

namespace {

// The frames as a client configured as the line's reads them, from memory.
struct Frames {
  std::string_view input;
  std::string bytes;  // what reaches the line
};

ssize_t FromInput(wslay_event_context_ptr ws, uint8_t* data, size_t size, int, void* user) {
  auto* frames = static_cast<Frames*>(user);
  if (frames->input.empty()) {
    wslay_event_set_error(ws, WSLAY_ERR_CALLBACK_FAILURE);
    return -1;
  }
  // A few bytes at a time, as a socket may bring them.
  const size_t n = std::min({size, frames->input.size(), size_t(7)});
  frames->input.copy(reinterpret_cast<char*>(data), n);
  frames->input.remove_prefix(n);
  return ssize_t(n);
}

ssize_t Discard(wslay_event_context_ptr, const uint8_t*, size_t size, int, void*) {
  return ssize_t(size);
}

int NoMask(wslay_event_context_ptr, uint8_t* mask, size_t size, void*) {
  for (size_t i = 0; i < size; ++i) mask[i] = uint8_t(i);
  return 0;
}

void OnMessage(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* message, void* user) {
  auto* frames = static_cast<Frames*>(user);
  const std::string_view payload(reinterpret_cast<const char*>(message->msg), message->msg_length);
  if (message->opcode == WSLAY_TEXT_FRAME) pc::host::DecodeTextPayload(payload, &frames->bytes);
  if (message->opcode == WSLAY_BINARY_FRAME) frames->bytes += payload;
}

void ReadFrames(std::string_view input) {
  Frames frames{input, {}};
  const wslay_event_callbacks callbacks = {FromInput, Discard, NoMask,   nullptr,
                                           nullptr,   nullptr, OnMessage};
  wslay_event_context_ptr ws = nullptr;
  if (wslay_event_context_client_init(&ws, &callbacks, &frames) != 0) abort();
  // Small enough that the fuzzer reaches the bound.
  wslay_event_config_set_max_recv_msg_length(ws, 64);
  while (wslay_event_recv(ws) == 0 && !frames.input.empty() && !wslay_event_get_close_sent(ws)) {
    wslay_event_send(ws);
  }
  wslay_event_context_free(ws);
  if (frames.bytes.size() > input.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      const pc::host::UpgradeVerdict verdict =
          pc::host::CheckUpgradeAnswer(input, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
      if (verdict.headerBytes > input.size()) abort();
      if (verdict.reason.size() > 400) abort();  // a notice stays one short line
      break;
    }
    case 1: {
      std::string bytes;
      pc::host::DecodeTextPayload(input, &bytes);
      if (bytes.size() > input.size()) abort();
      std::string back;
      pc::host::DecodeTextPayload(pc::host::EncodeTextPayload(bytes), &back);
      if (back != bytes) abort();
      break;
    }
    default:
      ReadFrames(input);
      break;
  }
  return 0;
}
