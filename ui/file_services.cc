/*
 * Moves whole files between DOS and memory, handing DOS error codes back to the caller.
 * WriteBuffer is the way in for writes: it goes either to SafeSave, which fills a temporary file
 * and swaps it in, or to Append, which extends the file in place and undoes a failed write.
 * OpenFile and CreateFile keep one read handle and one write handle in tk.files until CloseFiles,
 * while the size, load and save services open and close handles of their own. LoadWholeFile leaves
 * its result in tk.files.LoadedFile, so each call discards the previous file.
 */
#include "ui/file_services.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_names.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

constexpr uint16_t kBlockSize = 1024;
constexpr uint32_t kReadIntoLimit = 4096;
// Writes go to DOS in pieces its 16-bit count can carry.
constexpr size_t kWriteChunk = 0x8000;

// Hides the cursor and parks it at (1, 3) while a DOS call runs, so that anything DOS prints
// shows at a known place; puts it back afterwards.
class ParkedCursor {
 public:
  // saved_ is filled before the body changes anything, so it holds the caller's cursor. There is
  // no destructor: once one of these exists, the function has to reach Restore, which is why the
  // empty-name returns come before it is built.
  explicit ParkedCursor(Toolkit& tk) : tk_(tk), saved_(pc::bios::GetCursor(tk.machine)) {
    SetCursorSize(tk_, 7);
    // BIOS rows and columns count from 0, so row 2, column 0 is the (1, 3) named above.
    pc::bios::SetCursorPosition(tk_.machine, 2, 0);
  }
  void Restore() {
    pc::bios::SetCursorPosition(tk_.machine, saved_.row, saved_.column);
    pc::bios::SetCursorShape(tk_.machine, saved_.start, saved_.end);
  }

 private:
  Toolkit& tk_;
  pc::bios::CursorInfo saved_;
};

// Only the run of Ctrl-Z at the very end is dropped; one in the middle stays. A file of nothing
// but Ctrl-Z gives 0, and a length of 0 never touches data.
size_t TrimmedLength(const uint8_t* data, size_t length) {
  while (length > 0 && data[length - 1] == kCtrlZ) --length;
  return length;
}

// Writes all of `data`; a short write (disk full) is a write error.
uint16_t WriteAll(pc::Dos& dos, uint16_t handle, std::span<const uint8_t> data) {
  // Empty data makes no DOS call at all. That matters because a DOS write of zero bytes cuts the
  // file at the current position. 70000 bytes go out as 32768, 32768 and 4464.
  while (!data.empty()) {
    const auto count = static_cast<uint16_t>(std::min(data.size(), kWriteChunk));
    uint16_t done = 0;
    const uint16_t error = dos.Write(handle, data.data(), count, &done);
    if (error != pc::dos::kOk) return error;
    // DOS reports a full disk as success with a smaller count, so the count has to be compared as
    // well as the error.
    if (done != count) return kWriteError;
    data = data.subspan(count);
  }
  return pc::dos::kOk;
}

// The marker follows only when all the data went out, so a failed write never gets an end marker
// behind its partial data.
uint16_t WriteWithEnd(pc::Dos& dos, uint16_t handle, std::span<const uint8_t> data) {
  const uint16_t error = WriteAll(dos, handle, data);
  if (error != pc::dos::kOk) return error;
  const uint8_t end = kCtrlZ;
  return WriteAll(dos, handle, std::span<const uint8_t>(&end, 1));
}

// The directory a temporary file for `name` goes in, as DOS takes a directory path: without the
// final "\" except at a root.
std::string TemporaryDirectory(std::string_view name) {
  std::string dir(DirectoryPart(name));
  // "C:\SUB\" becomes "C:\SUB", while "C:\" and "\" keep their backslash because without it they
  // would no longer name the root.
  if (dir.size() > 1 && dir.back() == '\\' && !(dir.size() == 3 && dir[1] == ':') && dir != "\\") {
    dir.pop_back();
  }
  return dir;
}

// A device (PRN, NUL, ...) takes the bytes as they come; nothing to replace.
bool WriteToDevice(pc::Dos& dos, std::string_view name, std::span<const uint8_t> data,
                   uint16_t* error) {
  uint16_t handle = 0;
  // Opening does not create, so a missing name returns false here and leaves nothing on the disk.
  // False means "go on as for a file", and *error is set only when the result is true.
  if (dos.Open(name, pc::dos::kOpenWrite, &handle) != pc::dos::kOk) return false;
  if (!dos.IsDevice(handle)) {
    dos.Close(handle);
    return false;
  }
  *error = WriteWithEnd(dos, handle, data);
  dos.Close(handle);
  return true;
}

// The old file is not touched until the data is written and the temporary closed. Any failure
// before or in the replacement deletes the temporary and returns the first error met.
uint16_t SafeSave(pc::Dos& dos, std::string_view name, std::span<const uint8_t> data,
                  bool withEnd = true) {
  uint16_t error = pc::dos::kOk;
  if (WriteToDevice(dos, name, data, &error)) return error;
  uint8_t attributes = 0;
  error = dos.GetAttributes(name, &attributes);
  // Checked before the temporary is made, because replacing works on the directory entry and the
  // write itself would never meet the old file's read-only bit.
  if (error == pc::dos::kOk && (attributes & (pc::dos::kReadOnly | pc::dos::kDirectory))) {
    return pc::dos::kAccessDenied;
  }
  // A missing file is no error here: the save then creates it. Other failures, such as a bad path,
  // end the save before anything is created.
  if (error != pc::dos::kOk && error != pc::dos::kFileNotFound) return error;

  uint16_t handle = 0;
  std::string temporary;
  error = dos.CreateTemporary(TemporaryDirectory(name), &handle, &temporary);
  if (error != pc::dos::kOk) return error;
  error = withEnd ? WriteWithEnd(dos, handle, data) : WriteAll(dos, handle, data);
  // The handle is closed even after a failed write, since the file must be closed before it is
  // renamed or deleted. A close error counts only if the writing went well.
  const uint16_t closeError = dos.Close(handle);
  if (error == pc::dos::kOk) error = closeError;
  if (error == pc::dos::kOk) error = dos.ReplaceFile(temporary, name);
  if (error != pc::dos::kOk) dos.Delete(temporary);
  return error;
}

// Finds where the data starts, writes data and marker from there, and rolls back if that fails.
// With "OLD" and a Ctrl-Z the size is 4 and start is 3, so appending "NEW" gives "OLDNEW" and one
// Ctrl-Z.
uint16_t Append(pc::Dos& dos, std::string_view name, std::span<const uint8_t> data) {
  uint16_t handle = 0;
  uint16_t error = dos.Open(name, pc::dos::kOpenReadWrite, &handle);
  // Only a file that does not exist is created; a read-only or locked one keeps its history.
  if (error == pc::dos::kFileNotFound) return SafeSave(dos, name, data);
  if (error != pc::dos::kOk) return error;
  // A device has no size or end to seek to, so it skips the search for the old marker.
  if (dos.IsDevice(handle)) {
    error = WriteWithEnd(dos, handle, data);
    dos.Close(handle);
    return error;
  }
  uint32_t size = 0;
  error = dos.Seek(handle, 0, pc::dos::SeekFrom::kEnd, &size);
  uint32_t start = size;
  bool overEnd = false;
  // An empty file has no last byte; size - 1 would wrap around.
  if (error == pc::dos::kOk && size > 0) {
    uint32_t position = 0;
    uint8_t last = 0;
    uint16_t done = 0;
    error = dos.Seek(handle, static_cast<int32_t>(size - 1), pc::dos::SeekFrom::kStart, &position);
    if (error == pc::dos::kOk) error = dos.Read(handle, &last, 1, &done);
    // The previous write's Ctrl-Z is written over; a file without one keeps its last byte.
    if (error == pc::dos::kOk && done == 1 && last == kCtrlZ) {
      start = size - 1;
      overEnd = true;
    }
  }
  if (error == pc::dos::kOk) {
    uint32_t position = 0;
    // Needed in both cases: reading the last byte left the position at the end, one past a marker
    // that is to be overwritten.
    error = dos.Seek(handle, static_cast<int32_t>(start), pc::dos::SeekFrom::kStart, &position);
  }
  if (error == pc::dos::kOk) {
    error = WriteWithEnd(dos, handle, data);
    if (error != pc::dos::kOk) {
      // Give the file back as it was: its end marker again, and nothing after it.
      uint32_t position = 0;
      uint16_t done = 0;
      const uint8_t end = kCtrlZ;
      // The failed write left the position somewhere inside the new data, so go back to where it
      // began.
      dos.Seek(handle, static_cast<int32_t>(start), pc::dos::SeekFrom::kStart, &position);
      if (overEnd) dos.Write(handle, &end, 1, &done);
      // Writing zero bytes makes DOS cut the file at the current position. That is start + 1 after
      // the marker was rewritten, or start when there was none; both equal the old size.
      dos.Write(handle, &end, 0, &done);
    }
  }
  const uint16_t closeError = dos.Close(handle);
  return error != pc::dos::kOk ? error : closeError;
}

}  // namespace

uint16_t OpenFile(Toolkit& tk, std::string_view name) {
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  ParkedCursor parked(tk);
  // The previous file is closed before the new one is tried, so a failed open leaves no read file
  // open. An empty name returns earlier and leaves the previous file as it was.
  if (tk.files.readOpen) {
    dos.Close(tk.files.readHandle);
    tk.files.readOpen = false;
  }
  uint16_t handle = 0;
  uint16_t error = dos.Open(name, pc::dos::kOpenReadWrite, &handle);
  // A read-only file still opens for reading.
  if (error == pc::dos::kAccessDenied) error = dos.Open(name, pc::dos::kOpenRead, &handle);
  if (error == pc::dos::kOk) {
    tk.files.readOpen = true;
    tk.files.readHandle = handle;
  }
  parked.Restore();
  return error;
}

uint16_t CreateFile(Toolkit& tk, std::string_view name) {
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  ParkedCursor parked(tk);
  // The write slot is separate from the read slot, so a file from OpenFile stays open alongside
  // this one.
  if (tk.files.writeOpen) {
    dos.Close(tk.files.writeHandle);
    tk.files.writeOpen = false;
  }
  uint16_t handle = 0;
  const uint16_t error = dos.Create(name, 0, &handle);
  if (error == pc::dos::kOk) {
    tk.files.writeOpen = true;
    tk.files.writeHandle = handle;
  }
  parked.Restore();
  return error;
}

// Both slots are closed even if the first close fails, and the first error is the one returned.
// With nothing open it returns kOk, so an extra call does no harm.
uint16_t CloseFiles(Toolkit& tk) {
  pc::Dos& dos = tk.machine.dos();
  ParkedCursor parked(tk);
  uint16_t error = pc::dos::kOk;
  if (tk.files.readOpen) {
    error = dos.Close(tk.files.readHandle);
    tk.files.readOpen = false;
  }
  if (tk.files.writeOpen) {
    const uint16_t e = dos.Close(tk.files.writeHandle);
    if (error == pc::dos::kOk) error = e;
    tk.files.writeOpen = false;
  }
  parked.Restore();
  return error;
}

// Gives the raw size, trailing Ctrl-Z included, unlike the lengths from the two read functions.
// *size is left alone on failure, and size may be null.
uint16_t GetFileSize(Toolkit& tk, std::string_view name, uint32_t* size) {
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  ParkedCursor parked(tk);
  uint16_t handle = 0;
  uint16_t error = dos.Open(name, pc::dos::kOpenRead, &handle);
  if (error == pc::dos::kOk) {
    uint32_t end = 0;
    error = dos.Seek(handle, 0, pc::dos::SeekFrom::kEnd, &end);
    if (error == pc::dos::kOk && size) *size = end;
    dos.Close(handle);
  }
  parked.Restore();
  return error;
}

uint16_t ReadFileInto(Toolkit& tk, std::string_view name, std::span<uint8_t> buffer,
                      uint32_t* length) {
  if (length) *length = 0;
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  uint16_t handle = 0;
  uint16_t error = dos.Open(name, pc::dos::kOpenRead, &handle);
  if (error != pc::dos::kOk) return error;
  // With an 8000-byte buffer and a 5000-byte file this allows four blocks of 1024; with a 10-byte
  // buffer, a single read of 10.
  const size_t limit = std::min<size_t>(buffer.size(), kReadIntoLimit);
  size_t total = 0;
  while (total < limit) {
    const auto count = static_cast<uint16_t>(std::min<size_t>(kBlockSize, limit - total));
    uint16_t done = 0;
    error = dos.Read(handle, buffer.data() + total, count, &done);
    if (error != pc::dos::kOk) break;
    total += done;
    // A short read means the end of the file was reached.
    if (done < count) break;
  }
  dos.Close(handle);
  // *length is still 0 here, though the buffer may already hold some blocks.
  if (error != pc::dos::kOk) return error;
  if (length) *length = static_cast<uint32_t>(TrimmedLength(buffer.data(), total));
  return pc::dos::kOk;
}

uint16_t LoadWholeFile(Toolkit& tk, std::string_view name, uint32_t* length) {
  if (length) *length = 0;
  std::vector<uint8_t>& loaded = tk.files.LoadedFile;
  loaded.clear();
  // clear alone keeps the capacity; this asks for the old file's memory to be released before the
  // next one is loaded.
  loaded.shrink_to_fit();
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  uint16_t handle = 0;
  uint16_t error = dos.Open(name, pc::dos::kOpenRead, &handle);
  if (error != pc::dos::kOk) return error;
  uint32_t size = 0;
  uint32_t position = 0;
  error = dos.Seek(handle, 0, pc::dos::SeekFrom::kEnd, &size);
  // Measuring the size moved the position to the end, so reading must start over from 0.
  if (error == pc::dos::kOk) error = dos.Seek(handle, 0, pc::dos::SeekFrom::kStart, &position);
  // Tested before the resize, so an oversized file is never allocated. The largest accepted, 65535
  // bytes, reads as 63 full blocks and one of 1023.
  if (error == pc::dos::kOk && size > kMaxLoadedFile) error = kNoMemory;
  if (error == pc::dos::kOk) {
    loaded.resize(size);
    size_t total = 0;
    while (total < size) {
      const auto count = static_cast<uint16_t>(std::min<size_t>(kBlockSize, size - total));
      uint16_t done = 0;
      error = dos.Read(handle, loaded.data() + total, count, &done);
      if (error != pc::dos::kOk) break;
      total += done;
      if (done < count) break;  // the file shrank meanwhile
    }
    loaded.resize(total);
  }
  dos.Close(handle);
  if (error != pc::dos::kOk) {
    // A partly read file is dropped, so LoadedFile is empty after any error.
    loaded.clear();
    return error;
  }
  loaded.resize(TrimmedLength(loaded.data(), loaded.size()));
  if (length) *length = static_cast<uint32_t>(loaded.size());
  return pc::dos::kOk;
}

uint16_t WriteBuffer(Toolkit& tk, WriteMode mode, std::string_view name,
                     std::span<const uint8_t> data, uint32_t* written) {
  if (written) *written = 0;
  if (name.empty()) return pc::dos::kPathNotFound;
  pc::Dos& dos = tk.machine.dos();
  HidePointer(tk);
  // kCreate and kCreateExact share SafeSave and differ only in the withEnd argument.
  const uint16_t error = mode == WriteMode::kAppend
                             ? Append(dos, name, data)
                             : SafeSave(dos, name, data, mode == WriteMode::kCreate);
  ShowPointer(tk);
  // *written was zeroed at the start, so a caller sees either the full data size or 0, never a
  // partial count.
  if (error == pc::dos::kOk && written) *written = static_cast<uint32_t>(data.size());
  return error;
}

uint16_t WriteBuffer(Toolkit& tk, WriteMode mode, std::string_view name, std::string_view data,
                     uint32_t* written) {
  return WriteBuffer(
      tk, mode, name,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
      written);
}

char CurrentDrive(Toolkit& tk) {
  // DOS counts drives from 0 for A, so 2 gives 'C'.
  return static_cast<char>('A' + tk.machine.dos().GetCurrentDrive());
}

std::string CurrentDirectory(Toolkit& tk) {
  std::string path;
  // Drive 0 means the current drive in this call, and DOS gives the path without drive or leading
  // backslash. At the root it is empty, so "C:\" already ends in a backslash and gets no second
  // one.
  tk.machine.dos().GetCurrentDirectory(0, &path);
  std::string full = std::string(1, CurrentDrive(tk)) + ":\\" + path;
  if (full.back() != '\\') full.push_back('\\');
  return full;
}

}  // namespace ui
