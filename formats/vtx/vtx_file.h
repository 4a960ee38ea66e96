// Videotex page files (VTX): the byte stream received from the line, unchanged, each page
// beginning with the form feed that cleared the screen, captures simply following one another,
// and one Ctrl-Z after the last byte, which the next capture writes over. The reader hands the
// stream out byte by byte from a window of fixed size, so a file of any length costs the same
// memory, and lets its caller look a few bytes ahead across the chunks it reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/toolkit.h"

namespace formats {

inline constexpr uint8_t kVtxFormFeed = 0x0C;

// Appends one capture to a VTX file (created when it does not exist), over its Ctrl-Z, and ends
// the file with one again. The DOS error code, or 0; *written counts the capture's bytes written.
uint16_t AppendVtx(ui::Toolkit& tk, std::string_view name, std::span<const uint8_t> capture,
                   uint32_t* written);

class VtxReader {
 public:
  // The file is read in chunks of this size.
  static constexpr uint16_t kChunkBytes = 1000;
  // How far ahead Peek may look past the next byte.
  static constexpr uint16_t kLookAhead = 40;

  explicit VtxReader(ui::Toolkit& tk) : tk_(tk) {}
  ~VtxReader() { Close(); }
  VtxReader(const VtxReader&) = delete;
  VtxReader& operator=(const VtxReader&) = delete;

  // Opens the file for reading from its start. The DOS error code, or 0.
  uint16_t Open(std::string_view name);
  void Close();

  // The next byte of the stream; false at its end, or once a read failed (error() says which).
  // A Ctrl-Z that is the file's last byte is its end mark and not part of the stream; a Ctrl-Z
  // anywhere else is a byte like any other.
  bool Next(uint8_t* b);
  // The byte `ahead` places after the next one (0 is the one Next would give), without taking
  // it; false past the end of the stream. ahead < kLookAhead.
  bool Peek(int ahead, uint8_t* b);
  // The DOS error of a failed read, 0 when none.
  uint16_t error() const { return error_; }
  // The file offset of the byte Next would give.
  uint32_t Position() const { return base_ + start_; }
  // Goes back (or on) to a file offset already reached, for paging back through the pages. The
  // DOS error code, or 0.
  uint16_t SeekTo(uint32_t offset);

 private:
  // Reads chunks until the window holds the next byte and kLookAhead more, or the file ends.
  void Fill();
  // The bytes of the window that belong to the stream (the end mark left out).
  uint32_t Available() const;

  ui::Toolkit& tk_;
  std::array<uint8_t, kChunkBytes + kLookAhead + 1> window_{};
  uint32_t base_ = 0;   // the file offset of the window's first byte
  uint32_t start_ = 0;  // the next byte
  uint32_t end_ = 0;    // past the last byte read
  bool open_ = false;
  bool endOfFile_ = false;
  uint16_t error_ = 0;
};

}  // namespace formats
