// Reads a log line by line through DOS in blocks, as DOS text reading does: a line ends at
// CR LF (or a bare LF), the text ends at the first 1Ah byte or at the end of the file, and a line
// longer than 255 characters gives its first 255 and is read to its end. Nothing but the current
// block and the current line is held, whatever the file's size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
class Dos;
}

namespace formats::log {

class LogReader {
 public:
  explicit LogReader(pc::Dos& dos) : dos_(dos) {}
  ~LogReader() { Close(); }
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Opens the file for reading; the DOS error, or 0.
  uint16_t Open(std::string_view path);
  void Close();

  // True once the text is used up (the end of the file or its 1Ah). A read error also ends it,
  // with error() set.
  bool AtEnd();
  // The next line, at most 255 characters; the DOS error, or 0.
  uint16_t ReadLine(std::string* line);
  uint16_t error() const { return error_; }

 private:
  // Refills the block when it is used up; false at the end of the file or on an error.
  bool Fill();

  static constexpr uint16_t kBlockBytes = 8192;
  pc::Dos& dos_;
  bool open_ = false;
  uint16_t handle_ = 0;
  std::array<uint8_t, kBlockBytes> block_{};
  uint16_t length_ = 0;
  uint16_t next_ = 0;
  bool ended_ = false;  // end of file or 1Ah met
  uint16_t error_ = 0;
};

}  // namespace formats::log
