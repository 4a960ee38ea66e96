// The host's files and directories as the DOS of the software PC uses them: the state of an
// entry, files by descriptor, directory entries made, removed and renamed, the space of a disk.
// Errors are errno values (0 for none), so the caller decides what each one means to its own
// programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace pc::host {

// What the DOS needs to know of a host entry.
struct EntryStatus {
  enum class Type : uint8_t { kOther, kRegular, kDirectory, kLink };
  Type type = Type::kOther;
  uint32_t permissions = 0;  // the mode's permission bits (07777)
  uint64_t sizeBytes = 0;
  time_t modified = 0;

  bool IsRegular() const { return type == Type::kRegular; }
  bool IsDirectory() const { return type == Type::kDirectory; }
  bool IsLink() const { return type == Type::kLink; }
  // Someone may write it (any of the three write bits).
  bool Writable() const { return (permissions & 0222) != 0; }
};

// The entry a path leads to, every link followed; false when there is none.
bool StatusOf(const std::string& path, EntryStatus* out);
// The directory entry itself: a symbolic link stays a link.
bool LinkStatusOf(const std::string& path, EntryStatus* out);
bool StatusOfOpen(int fd, EntryStatus* out);
// Sets the permission bits of an entry.
int SetPermissions(const std::string& path, uint32_t permissions);

// --- Files by descriptor ------------------------------------------------------------------------
enum class FileAccess : uint8_t { kRead, kWrite, kReadWrite };
enum class FileCreation : uint8_t {
  kExisting,  // the file must exist
  kTruncate,  // an existing file, emptied
  kNew,       // created; fails with EEXIST when the name is taken
};
// Opens a file, close-on-exec, refusing a symbolic link as the last name. Returns the
// descriptor, or minus the errno value.
int OpenFile(const std::string& path, FileAccess access, FileCreation creation);
void CloseFile(int fd);
// Reads up to count bytes, fewer only at the end of the file or on an error.
int ReadFile(int fd, uint8_t* bytes, size_t count, size_t* done);
// Writes count bytes, fewer only on an error (a full disk among them).
int WriteFile(int fd, const uint8_t* bytes, size_t count, size_t* done);
enum class SeekOrigin : uint8_t { kStart, kCurrent, kEnd };
// Moves the file pointer; *position receives where it is now.
int SeekFile(int fd, int64_t offset, SeekOrigin origin, int64_t* position);
// Ends the file at the file pointer.
int TruncateAtPointer(int fd);
// Sets the time of last modification (the time of last access is left as it is).
int SetModifiedTime(int fd, time_t when);
// Puts a file's data (or a directory's entries) on the disk, as far as the host can.
void SyncFile(const std::string& path);
void SyncDirectory(const std::string& path);

// --- Directory entries --------------------------------------------------------------------------
int MakeDirectory(const std::string& path);
int RemoveDirectory(const std::string& path);
// Removes a name: a symbolic link goes, the file it leads to stays.
int RemoveEntry(const std::string& path);
// Renames, replacing an entry of the new name.
int RenameEntry(const std::string& from, const std::string& to);
// Renames without ever replacing an existing entry; EEXIST when one is there.
int RenameNoReplace(const std::string& from, const std::string& to);

// A file whose name ends in .EXE or .COM (any case) becomes executable on the host for whoever may
// read it, as a program DOS created must be startable; other files are left alone.
void MarkProgramExecutable(const std::string& path);

// --- The process's place ------------------------------------------------------------------------
// The current directory of the process, or empty when it cannot be told.
std::string CurrentDirectory();
// The size of the file system that holds `path`, and what an unprivileged user may still use.
bool DiskSpace(const std::string& path, unsigned long long* totalBytes,
               unsigned long long* availableBytes);
// True when `path` is a file this process may execute.
bool IsExecutable(const std::string& path);
// The id of this process (to tell its temporary files from another's).
int ProcessId();
// Whether a process of that id still runs (or may: one we may not signal counts as running).
bool ProcessRuns(int pid);

}  // namespace pc::host
