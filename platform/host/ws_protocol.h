// The parts of a WebSocket client that are pure decisions on bytes: the HTTP/1.1 upgrade request
// and the check of its answer, and how the line's bytes become frame payloads and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/serial_far_end.h"

namespace pc::host {

// The most an upgrade answer's status line and headers may take; a server that sends more is
// not a WebSocket server worth waiting for.
inline constexpr size_t kMaxUpgradeAnswerBytes = 8 * 1024;

// The GET that asks the server for the WebSocket protocol, key being the base64 of 16 random
// bytes.
std::string UpgradeRequest(const WsUrl& url, std::string_view key);

// The Sec-WebSocket-Accept a server must give for that key: base64 of the SHA-1 of the key and
// the protocol's fixed GUID.
std::string ExpectedAccept(std::string_view key);

struct UpgradeVerdict {
  enum class Kind { kIncomplete, kAccepted, kRefused };
  Kind kind = Kind::kIncomplete;
  size_t headerBytes = 0;  // kAccepted: where the WebSocket data begins
  std::string reason;      // kRefused: in the user's words
};

// Reads what the server has answered so far (possibly more than its headers).
UpgradeVerdict CheckUpgradeAnswer(std::string_view answer, std::string_view expectedAccept);

// A text message's payload as line bytes: UTF-8 code points below 100h are one byte each; those
// above cannot be line bytes and give nothing; a byte that begins no well-formed sequence is
// taken as itself, so that a server sending raw Latin-1 or Videotex bytes in a text frame still
// reaches the screen. Appends to out.
void DecodeTextPayload(std::string_view payload, std::string* out);

// The line's bytes as a text message's payload: ASCII as it is, 80h..FFh as their two-byte UTF-8
// (the inverse of the decoding above).
std::string EncodeTextPayload(std::string_view bytes);

}  // namespace pc::host
