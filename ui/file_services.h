// Whole-file services shared by every file family: open and create with the DOS error codes,
// reading a file whole into the shared load buffer, and writing a buffer with its Ctrl-Z end
// marker, as a safe save (a temporary file put in the old one's place) or an append.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Toolkit;

inline constexpr uint8_t kCtrlZ = 0x1A;
inline constexpr uint16_t kReadError = 100;   // the run-time library's disk read error
inline constexpr uint16_t kWriteError = 101;  // its disk write error (also: disk full)
inline constexpr uint16_t kNoMemory = 18;     // "Mémoire centrale saturée."
inline constexpr uint32_t kMaxLoadedFile = 65535;

struct FileState {
  // The files of OpenFile and CreateFile, open until CloseFiles.
  bool readOpen = false;
  uint16_t readHandle = 0;
  bool writeOpen = false;
  uint16_t writeHandle = 0;
  // The last file read whole, trailing Ctrl-Z bytes not counted in its size.
  std::vector<uint8_t> LoadedFile;
  // Entries of the last BuildFileList.
  std::vector<std::string> FileList;
  // Where the chooser was left, for programs whose chooser reopens there.
  int chooserFirst = 0;
  int chooserCurrent = 0;
};

// kCreateExact is kCreate without the Ctrl-Z, for files whose last byte is a mark of their own.
enum class WriteMode : uint8_t { kCreate = 1, kAppend = 2, kCreateExact = 3 };

// Opens an existing file (for reading and writing, or for reading when it is read-only); an empty
// name gives 3. It stays open until CloseFiles.
uint16_t OpenFile(Toolkit& tk, std::string_view name);
// Creates or empties a file for writing; an empty name gives 3.
uint16_t CreateFile(Toolkit& tk, std::string_view name);
uint16_t CloseFiles(Toolkit& tk);
uint16_t GetFileSize(Toolkit& tk, std::string_view name, uint32_t* size);

// Reads at most 4096 bytes (and at most the buffer's size) in blocks of 1024; trailing Ctrl-Z
// bytes are not counted in *length.
uint16_t ReadFileInto(Toolkit& tk, std::string_view name, std::span<uint8_t> buffer,
                      uint32_t* length);
// Reads the whole file into LoadedFile in blocks of 1024; 65536 bytes or more give 18.
uint16_t LoadWholeFile(Toolkit& tk, std::string_view name, uint32_t* length);

// Writes the data and one Ctrl-Z. kCreate writes a temporary file in the same directory and puts
// it in the old file's place in one step, so a failed save leaves the old file as it was (a
// read-only file is refused with 5; the old file's attributes are kept). kAppend writes over the
// file's final Ctrl-Z (after its last byte when it has none); a file that does not exist is
// created, any other failure is returned with the file untouched. *written receives the data
// bytes written, the Ctrl-Z not counted.
uint16_t WriteBuffer(Toolkit& tk, WriteMode mode, std::string_view name,
                     std::span<const uint8_t> data, uint32_t* written);
uint16_t WriteBuffer(Toolkit& tk, WriteMode mode, std::string_view name, std::string_view data,
                     uint32_t* written);

// The DOS current drive as a letter, and its current directory as a full path ending in "\"
// ("C:\QUILMAR\", "C:\").
char CurrentDrive(Toolkit& tk);
std::string CurrentDirectory(Toolkit& tk);

}  // namespace ui
