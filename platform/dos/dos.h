// DOS as the programs call it: files, directories, drives, find first and next, the environment,
// the command tail, EXEC, date and time. Every call is a service point. Results are DOS error
// codes (0 = success) exactly as DOS 3.3 returns them; INT 24h is never raised.
//
// Names are CP437 bytes and DOS paths ("C:\QUILMAR\INIT.CNF", "..\X.TXT", "NUL"); each drive is
// a host directory, and nothing resolves outside a drive's root.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Machine;

namespace dos {
// DOS error codes (INT 21h, AX with carry set).
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kInsufficientMemory = 8;
inline constexpr uint16_t kInvalidEnvironment = 10;
inline constexpr uint16_t kInvalidFormat = 11;
inline constexpr uint16_t kInvalidAccessCode = 12;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kRemoveCurrentDirectory = 16;
inline constexpr uint16_t kNotSameDevice = 17;
inline constexpr uint16_t kNoMoreFiles = 18;
inline constexpr uint16_t kWriteProtected = 19;
inline constexpr uint16_t kDriveNotReady = 21;
inline constexpr uint16_t kSeekError = 25;
inline constexpr uint16_t kPrinterOutOfPaper = 28;
inline constexpr uint16_t kWriteFault = 29;
inline constexpr uint16_t kReadFault = 30;
inline constexpr uint16_t kGeneralFailure = 31;
inline constexpr uint16_t kSharingViolation = 32;
inline constexpr uint16_t kFileExists = 80;

// File attributes.
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeLabel = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;

// Open modes (access in bits 0-2).
inline constexpr uint8_t kOpenRead = 0;
inline constexpr uint8_t kOpenWrite = 1;
inline constexpr uint8_t kOpenReadWrite = 2;

enum class SeekFrom : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// The DTA record of find first / next, as DOS fills it.
struct FindData {
  uint8_t attributes = 0;
  uint16_t time = 0;  // DOS packed time and date of the last write
  uint16_t date = 0;
  uint32_t size = 0;
  std::string name;  // 8.3 upper case, "NAME.EXT" or "NAME"
  // Search state, private to the DOS implementation. Like DOS's own DTA it needs no closing:
  // a search that is abandoned costs nothing, and a copy of the record continues on its own.
  uint32_t searchId = 0;
  std::string searchDirectory;  // absolute DOS directory of the search ("C:\QUILMAR")
  std::string searchPattern;    // the 11-byte name pattern ('?' for any character)
  uint8_t searchAttributes = 0;
};

struct DiskFree {
  uint16_t sectorsPerCluster = 0;
  uint16_t availableClusters = 0;
  uint16_t bytesPerSector = 0;
  uint16_t totalClusters = 0;
};

struct Date {
  uint16_t year;
  uint8_t month, day, dayOfWeek;
};
struct Time {
  uint8_t hour, minute, second, hundredths;
};
}  // namespace dos

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();

  // --- Files (handles 0..4 are the standard devices) ---
  uint16_t Open(std::string_view path, uint8_t mode, uint16_t* handle);
  uint16_t Create(std::string_view path, uint8_t attributes, uint16_t* handle);  // truncates
  uint16_t CreateNew(std::string_view path, uint8_t attributes,
                     uint16_t* handle);  // 80 if it exists
  uint16_t Close(uint16_t handle);
  uint16_t Read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
  // A write of 0 bytes truncates the file at the current position, as on DOS.
  uint16_t Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
  uint16_t Seek(uint16_t handle, int32_t offset, dos::SeekFrom from, uint32_t* position);
  uint16_t Delete(std::string_view path);
  uint16_t Rename(std::string_view from, std::string_view to);
  uint16_t GetAttributes(std::string_view path, uint8_t* attributes);
  uint16_t SetAttributes(std::string_view path, uint8_t attributes);
  uint16_t GetFileTime(uint16_t handle, uint16_t* time, uint16_t* date);
  uint16_t SetFileTime(uint16_t handle, uint16_t time, uint16_t date);
  // Puts `replacement` in the place of `target` in one step (the toolkit's safe save): the old
  // file's attributes carry over (with the archive bit, as the content changed); a read-only
  // target is refused with 5, a directory with 5, another drive with 17. When the target does
  // not exist yet the replacement simply takes its name. The data reach the disk before the
  // name changes, so a crash leaves either the old file or the new one, never a mix.
  uint16_t ReplaceFile(std::string_view replacement, std::string_view target);
  // Creates an empty file for a safe save in `directory` (a DOS directory path, empty = the
  // current directory) under a host name that is not 8.3, so that no listing, find or open by a
  // program ever sees it, and opens it for reading and writing. *name receives the DOS path by
  // which ReplaceFile (and Delete, to give up) know it, e.g. "C:\QUILMAR\~QSAVE-1F4A-00A3F2.TMP"
  // (the process's id, then a serial); only those two calls accept that name. The temporary
  // files a process that no longer runs left in the directory are removed first. The usual
  // sequence is CreateTemporary, Write, Close, ReplaceFile(name, target).
  uint16_t CreateTemporary(std::string_view directory, uint16_t* handle, std::string* name);
  // True when the handle is a character device (NUL, CON, PRN, ...).
  bool IsDevice(uint16_t handle) const;

  // --- Find first / next, in a fixed order (by name) ---
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes, dos::FindData* data);
  uint16_t FindNext(dos::FindData* data);

  // --- Directories and drives (drive numbers 0 = A) ---
  uint16_t MakeDirectory(std::string_view path);
  uint16_t RemoveDirectory(std::string_view path);
  uint16_t ChangeDirectory(std::string_view path);
  // drive 0 = current, 1 = A, ...; the path without drive and leading backslash ("QUILMAR").
  uint16_t GetCurrentDirectory(uint8_t drive, std::string* path);
  uint8_t GetCurrentDrive() const;
  // Returns the number of drive letters (LASTDRIVE), as DOS's select-disk call does.
  uint8_t SetCurrentDrive(uint8_t drive);
  bool DriveExists(uint8_t drive) const;
  // The free space left to the run on a drive given one (PC_DRIVE_x_FREE; drive 0 = A), none
  // for a drive that has the host's own.
  std::optional<unsigned long long> GivenFreeBytes(uint8_t drive) const;
  // Takes over what a child of the suite left of it at its end.
  void SetGivenFreeBytes(uint8_t drive, unsigned long long bytes);
  uint16_t GetDiskFree(uint8_t drive, dos::DiskFree* free);  // drive 0 = current, 1 = A

  // --- Process ---
  // The environment as DOS holds it ("NAME=value" strings in CP437).
  const std::vector<std::string>& Environment() const;
  // Value of a variable (names compared case-sensitively as DOS stores them upper case), or empty.
  std::string GetEnv(std::string_view name) const;
  void SetEnv(std::string_view name, std::string_view value);
  // The command tail (at most 126 bytes, CP437, with its leading blank as DOS gives it).
  const std::string& CommandTail() const;
  void SetCommandTail(std::string tail);
  // The program's own full DOS path ("C:\QUILMAR\QUILMAR.EXE"): settings().programPath when
  // given, else where the running executable lies inside a mapped drive, else the root of C:.
  const std::string& ProgramPath() const;
  void SetProgramPath(std::string path);
  // EXEC: runs a program with a command tail and waits for it; the machine keeps running
  // (interrupts go on) while the child holds the terminal. exitCode receives its return code.
  //
  // The program is the full DOS path of a host executable on a mapped drive (no search and no
  // default extension, as DOS's EXEC itself does none). It is started directly, never through
  // a shell: its arguments are the tail split at blanks, converted to UTF-8; its working
  // directory is the host directory of the current DOS directory; its environment is this DOS
  // environment plus PC_DRIVE_x for every mapped drive and PC_PROGRAM naming it. A program of
  // the suite (one lying in the directory of the running executable, see SetSuiteDirectory)
  // also receives PC_INHERIT_FD, the descriptor of a record holding the BIOS data area, the
  // screen, the video mode and the current drive and directories (SaveInheritedState); what
  // it writes back at its exit is loaded again here. For any other program an argument naming
  // an existing DOS file is passed as its host path, and the display redraws the whole screen
  // afterwards.
  //
  // The command interpreter: COMSPEC names "C:\COMMAND.COM" unless the host environment sets
  // it. When no host file of that name lies in the root of a drive, that root still holds the
  // interpreter as a read-only, hidden, system file that opens (empty) and that EXEC runs as the
  // host's $SHELL (else /bin/sh), interactively: its command tail is not passed on, since a
  // command string would be run through a shell.
  //
  // Results: 2 program missing, 3 path missing, 5 a directory or a device, 11 not executable
  // (or not a format the host runs), 8 the host could not start a process, 10 the environment
  // is too large. A child ended by a signal returns 128 + the signal number, as shells report.
  uint16_t Exec(std::string_view program, std::string_view tail, uint8_t* exitCode);
  // The host directory whose executables are programs of the suite (default: the directory of
  // the running executable).
  void SetSuiteDirectory(std::string hostDirectory);

  // --- Date and time (local time of the machine's clock) ---
  dos::Date GetDate() const;
  dos::Time GetTime() const;

  // --- Host mapping, for the platform and tests ---
  // The host path of a DOS path, or empty with *error set when it cannot be resolved. A name
  // that does not exist yet resolves to where it would be created.
  std::string HostPath(std::string_view dosPath, uint16_t* error) const;
  // The DOS path of a host file or directory lying inside a mapped drive, every component a
  // visible 8.3 name; empty otherwise.
  std::string DosPathOf(std::string_view hostPath) const;
  // Keeps attributes in the per-directory sidecar files only, never in extended attributes
  // (for file systems whose extended attributes should stay untouched, and for tests).
  void SetAttributeSidecarOnly(bool sidecarOnly);

  // The implementation's state, opaque outside platform/dos*.cc.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The state a program of the suite hands to the one it starts through EXEC and gets back at its
// end (PC_INHERIT_FD): the BIOS data area (0040:0000-00FF), the 4000 bytes of the screen, the
// video mode, the current drive, the current directory of each drive and the free space left on
// each drive given one. A child loads it at
// start and saves it again at its exit; the parent loads what the child saved, except the tick
// count and the midnight flag, which its own timer kept counting meanwhile.
// Both return false when the descriptor cannot be written or holds no such record.
bool SaveInheritedState(Machine& machine, int fd);
bool LoadInheritedState(Machine& machine, int fd);
// The size of that record, for whoever maps it.
inline constexpr size_t kInheritedStateSize = 6139;

}  // namespace pc
