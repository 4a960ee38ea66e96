// The inside of the DOS: the state one Dos object holds and the helpers its source files share.
// Only platform/dos*.cc include this.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/host/file_system.h"
#include "platform/host/host_files.h"

namespace pc {

namespace dos_internal {

inline constexpr int kDriveCount = 26;
inline constexpr int kHandleCount = 20;  // per program, as the PSP's handle table holds
inline constexpr int kPredefinedHandles = 5;
// DOS keeps a current directory of at most 63 bytes after "X:\" (the 64-byte buffer of the
// get-current-directory call holds it with its NUL).
inline constexpr size_t kMaxDirectoryLength = 63;
inline constexpr size_t kMaxSearches = 32;

// What a directory entry is, as DOS sees it.
enum class EntryKind : uint8_t {
  kMissing,  // no such name: it may be created
  kFile,
  kDirectory,
  kBlocked,      // a host entry DOS may not see or touch: a case collision, a link leading outside
                 // the drive or nowhere, a special file; it is neither found nor created
  kInterpreter,  // the command interpreter of an empty root (see Dos::Exec)
};

// Where a DOS path leads.
struct Location {
  uint8_t drive = 0;                   // 0 = A
  std::vector<std::string> directory;  // the containing directory, as DOS names from the root
  std::string hostDirectory;           // its real host path
  std::string name;                    // the last DOS name; empty for a root
  dos::Device device = dos::Device::kNone;
  EntryKind kind = EntryKind::kMissing;
  std::string hostPath;   // the entry's real host path, or where it would be created
  std::string entryPath;  // the host directory entry itself (a symbolic link stays a link)
  host::EntryStatus st;   // of the entry when it exists
  bool IsRoot() const { return name.empty(); }
};

// One visible entry of a host directory.
struct DirectoryEntry {
  std::string dosName;
  std::string hostName;
};

struct OpenHandle {
  bool used = false;
  dos::Device device = dos::Device::kNone;  // kNone: a file
  int fd = -1;
  uint8_t access = dos::kOpenReadWrite;
  std::string hostPath;
  bool written = false;      // the file changed: write time at close
  bool archiveDone = false;  // the archive bit is already set
  bool timeSet = false;      // the program set the time itself: close writes that one
  time_t setTime = 0;
  uint8_t drive = 0;  // of a file: the drive whose space and protection it is under
};

// A search in progress: the names found at its start, in order, and how far it got.
struct Search {
  uint32_t id = 0;
  uint8_t drive = 0;
  std::string hostDirectory;
  std::string parentHostDirectory;      // for the time of ".."
  std::vector<DirectoryEntry> entries;  // "." and ".." as their own names
  size_t next = 0;
  std::string lastName;  // the name returned last, to tell a copied record that went elsewhere
};

struct EnvironmentEntry {
  std::string dos;   // "NAME=value" in CP437, as the programs see it
  std::string host;  // the host's own string when unchanged, passed on as it was
};

// DOS's free-space fields for a disk of that many bytes (see Dos::GetDiskFree).
dos::DiskFree DiskFreeOf(unsigned long long totalBytes, unsigned long long availableBytes);
// The same for a drive given its free space: clusters as small as that figure allows, so that it
// reads back to the sector, and a disk at least as large as what is free.
dos::DiskFree GivenDiskFreeOf(unsigned long long hostTotalBytes, unsigned long long availableBytes);
// How many of `count` bytes written at `position` of a file of `sizeBytes` fit in `freeBytes`
// (a write past the end grows the file from its end, the gap included).
uint64_t BytesThatFit(uint64_t sizeBytes, uint64_t position, uint64_t count, uint64_t freeBytes);

// The record of the inherited state (dos_inherit.cc): written by the parent before EXEC, or by
// the child at its end (the form SaveInheritedState writes).
bool SaveState(Machine& machine, int fd, bool byChild);
// True when the descriptor holds a record the child wrote back.
bool StateGivenBack(int fd);

// Whether the host file is a program of the suite, wherever it lies: an ELF executable carrying
// the mark every program of the suite links.
bool CarriesSuiteMark(const std::string& hostPath);

}  // namespace dos_internal

struct Dos::Impl {
  explicit Impl(Machine& machine);

  // --- Drives and paths (dos_paths.cc) ---
  struct Drive {
    std::string root;                  // real host path; empty = no such drive
    std::vector<std::string> current;  // current directory, DOS names from the root
    bool writeProtected = false;       // every change fails with 19
    // The free space left to the run, when the drive was given one; files that grow take from
    // it, files deleted or shortened give back.
    std::optional<unsigned long long> freeBytes;
  };
  bool HasDrive(int drive) const { return drive >= 0 && drive < 26 && !drives[drive].root.empty(); }
  // Resolves a path. Errors: 3 for a missing drive or directory part, 2 for a last name that
  // is not valid (bad byte, wildcard). A device name resolves in any existing directory.
  uint16_t Locate(std::string_view path, dos_internal::Location* out) const;
  // Resolves the directory part of a search pattern; *pattern receives the last component.
  uint16_t LocatePattern(std::string_view path, dos_internal::Location* directory,
                         std::string* pattern) const;
  // The real host path of a directory given as DOS names from the root of a drive.
  uint16_t ResolveDirectory(int drive, const std::vector<std::string>& components,
                            std::string* hostDirectory) const;
  // Looks one DOS name up in a host directory.
  void LookUp(int drive, const std::string& hostDirectory, const std::string& dosName,
              dos_internal::Location* out) const;
  // The visible entries of a host directory (unique 8.3 names), sorted by DOS name.
  std::vector<dos_internal::DirectoryEntry> VisibleEntries(const std::string& hostDirectory) const;
  // The entry a visible host name leads to, inside the drive: kFile, kDirectory or kBlocked.
  dos_internal::EntryKind Classify(int drive, const std::string& hostPath, std::string* realPath,
                                   host::EntryStatus* st) const;
  std::string DosPathOfLocation(const dos_internal::Location& location) const;
  std::string DosPathOfHost(std::string_view hostPath) const;
  // Makes a host directory inside a mapped drive the current drive and directory; false (and
  // nothing changed) for one outside every drive.
  bool EnterHostDirectory(std::string_view hostPath);
  // The DOS form of the host's PATH (dos_env.cc).
  std::string DosSearchPath(std::string_view hostPath) const;

  // --- Room on a drive (dos_space.cc) ---
  bool WriteProtected(int drive) const { return HasDrive(drive) && drives[drive].writeProtected; }
  // The free-space figures of a drive (0 = current, 1 = A), as Dos::GetDiskFree gives them.
  uint16_t DiskFreeOfDrive(uint8_t drive, dos::DiskFree* free) const;
  // A file on that drive grew (or shrank, when negative) by that many bytes.
  void FileGrew(int drive, int64_t bytes);
  // Writes through an open file within the drive's free space; *done receives the bytes written.
  // An empty write ends the file at its pointer (as far as the space allows, when that grows it).
  uint16_t WriteWithinSpace(dos_internal::OpenHandle& opened, const uint8_t* bytes, uint16_t count,
                            uint16_t* done);

  // --- Attributes (dos_attributes.cc) ---
  uint8_t AttributesOf(const std::string& hostPath, const host::EntryStatus& st) const;
  bool StoreAttributes(const std::string& hostPath, uint8_t attributes);

  // --- Handles (dos_files.cc) ---
  uint16_t AllocateHandle(uint16_t* handle);
  dos_internal::OpenHandle* HandleOf(uint16_t handle);
  // Closes a handle without being a service point (also from the destructor, when the machine's
  // other devices may already be gone).
  uint16_t CloseHandle(uint16_t handle);
  uint16_t OpenHost(const dos_internal::Location& location, host::FileAccess hostAccess,
                    host::FileCreation creation, uint8_t access, uint16_t* handle);
  uint16_t CreateAt(dos_internal::Location& location, uint8_t attributes, bool mustBeNew,
                    uint16_t* handle);

  // --- INT 21h, the list of lists and the memory arena chain (dos_int21.cc) ---
  void InstallInt21();

  // --- Devices (dos_devices.cc) ---
  uint16_t DeviceRead(dos::Device device, uint8_t* buffer, uint16_t count, uint16_t* done);
  uint16_t DeviceWrite(dos::Device device, const uint8_t* data, uint16_t count, uint16_t* done);

  // --- Environment (dos_env.cc) ---
  void LoadHostEnvironment();
  void RebuildEnvironmentView();
  std::vector<std::string> ChildEnvironment() const;

  // The machine's local time as the host's time_t.
  time_t LocalTimeNow() const;
  // The key of a temporary file's DOS path in `temporaries`.
  static std::string TemporaryKey(std::string_view dosPath);

  Machine& machine;
  std::array<Drive, dos_internal::kDriveCount> drives;
  uint8_t currentDrive = 2;  // C:
  host::AttributeStore attributes;
  std::array<dos_internal::OpenHandle, dos_internal::kHandleCount> handles;
  std::deque<dos_internal::Search> searches;
  uint32_t nextSearchId = 1;
  std::vector<dos_internal::EnvironmentEntry> environment;
  std::vector<std::string> environmentView;  // the "NAME=value" strings of Environment()
  std::string commandTail;
  std::string programPath;
  std::string suiteDirectory;
  std::string consoleLine;  // the rest of the last line read from CON
  // Temporary files of CreateTemporary: their DOS path (upper case) -> real host path.
  std::map<std::string, std::string> temporaries;
  uint32_t temporarySerial = 0;
};

}  // namespace pc
