// A prepared text typed to the line: each piece is one character of the text (or one line end,
// however many CR and LF bytes make it) in the bytes the terminal mode expects, from code page
// 437.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace capture {

// What a line end of the text becomes.
enum class SendLineEnd : uint8_t { kSuite = 1, kEnvoi = 2, kNewLine = 3 };

struct SendPiece {
  std::string bytes;  // empty for a character that is skipped
  size_t next = 0;    // where the text goes on
};

// The piece at `at` (< text.size()) of the text in the terminal mode (state::kVideoTex or
// another).
SendPiece EncodeSendPiece(std::span<const uint8_t> text, size_t at, uint8_t mode,
                          SendLineEnd lineEnd);

}  // namespace capture
