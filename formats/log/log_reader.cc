/*
 * Hands out a text line by line from a block that Fill refills through DOS once it is used up. The
 * end of the file, a read error or a 1Ah seen by AtEnd sets ended_, which stops further reads
 * until Open. ReadLine returns 0 with an empty line at the end too, so AtEnd must be asked first.
 */
#include "formats/log/log_reader.h"

#include "formats/log/log_line.h"
#include "platform/dos/dos.h"

namespace formats::log {

namespace {
constexpr uint8_t kEndOfText = 0x1A;
}

uint16_t LogReader::Open(std::string_view path) {
  Close();
  error_ = 0;
  ended_ = false;
  length_ = next_ = 0;
  const uint16_t error = dos_.Open(path, pc::dos::kOpenRead, &handle_);
  if (error != 0) return error;
  open_ = true;
  return 0;
}

void LogReader::Close() {
  if (open_) dos_.Close(handle_);
  open_ = false;
}

bool LogReader::Fill() {
  if (next_ < length_) return true;
  if (!open_ || ended_) return false;
  uint16_t done = 0;
  const uint16_t error = dos_.Read(handle_, block_.data(), kBlockBytes, &done);
  if (error != 0) {
    error_ = error;
    ended_ = true;
    return false;
  }
  length_ = done;
  next_ = 0;
  if (done == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

bool LogReader::AtEnd() {
  if (!Fill()) return true;
  if (block_[next_] == kEndOfText) {
    ended_ = true;
    length_ = next_ = 0;
    return true;
  }
  return false;
}

uint16_t LogReader::ReadLine(std::string* line) {
  line->clear();
  bool pendingCr = false;
  while (Fill()) {
    const uint8_t c = block_[next_];
    // The 1Ah is left unconsumed, so the next AtEnd still finds it.
    if (c == kEndOfText) break;
    ++next_;
    // A CR held in pendingCr is dropped here with its LF.
    if (c == '\n') return 0;
    // A CR is part of the line unless an LF follows it.
    if (pendingCr && line->size() < kMaxLineLength) line->push_back('\r');
    pendingCr = c == '\r';
    if (!pendingCr && line->size() < kMaxLineLength) line->push_back(char(c));
  }
  if (pendingCr && line->size() < kMaxLineLength) line->push_back('\r');
  return error_;
}

}  // namespace formats::log
