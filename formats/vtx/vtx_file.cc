/*
 * Reads a capture file byte by byte through a sliding window, and appends captures to one. Next
 * and Peek first call Fill, then ask Available how many of the held bytes belong to the stream, so
 * neither depends on where a chunk ends. Open and SeekTo only empty the window and clear the end
 * and error states; the next Next or Peek does the reading.
 */
#include "formats/vtx/vtx_file.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_services.h"

namespace formats {

uint16_t AppendVtx(ui::Toolkit& tk, std::string_view name, std::span<const uint8_t> capture,
                   uint32_t* written) {
  return ui::WriteBuffer(tk, ui::WriteMode::kAppend, name, capture, written);
}

uint16_t VtxReader::Open(std::string_view name) {
  Close();
  base_ = start_ = end_ = 0;
  endOfFile_ = false;
  error_ = 0;
  const uint16_t status = ui::OpenFile(tk_, name);
  if (status != 0) return status;
  open_ = true;
  return 0;
}

void VtxReader::Close() {
  if (!open_) return;
  ui::CloseFiles(tk_);
  open_ = false;
}

uint16_t VtxReader::SeekTo(uint32_t offset) {
  if (!open_) return pc::dos::kInvalidHandle;
  uint32_t position = 0;
  const uint16_t status = tk_.machine.dos().Seek(tk_.files.readHandle, int32_t(offset),
                                                 pc::dos::SeekFrom::kStart, &position);
  if (status != 0) return status;
  base_ = position;
  start_ = end_ = 0;
  endOfFile_ = false;
  error_ = 0;
  return 0;
}

void VtxReader::Fill() {
  // One byte more than the look-ahead: whether the last byte seen is the file's last one (and a
  // Ctrl-Z there the end mark) is known only once the byte after it is known not to exist.
  while (open_ && !endOfFile_ && end_ - start_ <= kLookAhead) {
    // At most 40 bytes are left here, so once they are at the front a whole chunk of 1000 fits in
    // the window's 1041. base_ gains what start_ loses, which keeps Position() unchanged.
    if (start_ > 0) {
      std::memmove(window_.data(), window_.data() + start_, end_ - start_);
      end_ -= start_;
      base_ += start_;
      start_ = 0;
    }
    const uint16_t room = uint16_t(std::min<size_t>(kChunkBytes, window_.size() - end_));
    uint16_t done = 0;
    const uint16_t status =
        tk_.machine.dos().Read(tk_.files.readHandle, window_.data() + end_, room, &done);
    if (status != 0) {
      // Setting the end as well stops the loop. Next and Peek then refuse even bytes still held,
      // until Open or SeekTo clears the error.
      error_ = status;
      endOfFile_ = true;
      return;
    }
    end_ += done;
    // A file of exactly 1000 bytes fills its first read, so its end shows only when a later read
    // gives 0.
    if (done < room) endOfFile_ = true;
  }
}

uint32_t VtxReader::Available() const {
  const uint32_t held = end_ - start_;
  if (endOfFile_ && held > 0 && window_[end_ - 1] == ui::kCtrlZ) return held - 1;
  return held;
}

bool VtxReader::Next(uint8_t* b) {
  Fill();
  if (error_ != 0 || Available() == 0) return false;
  *b = window_[start_++];
  return true;
}

bool VtxReader::Peek(int ahead, uint8_t* b) {
  Fill();
  if (error_ != 0 || ahead < 0 || uint32_t(ahead) >= Available()) return false;
  *b = window_[start_ + uint32_t(ahead)];
  return true;
}

}  // namespace formats
