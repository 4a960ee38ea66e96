#include "platform/host/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>

namespace pc::host {

namespace {

void Fill(const struct stat& st, EntryStatus* out) {
  out->type = S_ISLNK(st.st_mode)   ? EntryStatus::Type::kLink
              : S_ISREG(st.st_mode) ? EntryStatus::Type::kRegular
              : S_ISDIR(st.st_mode) ? EntryStatus::Type::kDirectory
                                    : EntryStatus::Type::kOther;
  out->permissions = st.st_mode & 07777;
  out->sizeBytes = static_cast<uint64_t>(st.st_size);
  out->modified = st.st_mtime;
}

int ErrorOf(int result) {
  return result == 0 ? 0 : errno;
}

}  // namespace

bool StatusOf(const std::string& path, EntryStatus* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  Fill(st, out);
  return true;
}

bool LinkStatusOf(const std::string& path, EntryStatus* out) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  Fill(st, out);
  return true;
}

bool StatusOfOpen(int fd, EntryStatus* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  Fill(st, out);
  return true;
}

int SetPermissions(const std::string& path, uint32_t permissions) {
  return ErrorOf(chmod(path.c_str(), static_cast<mode_t>(permissions & 07777)));
}

int OpenFile(const std::string& path, FileAccess access, FileCreation creation) {
  int flags = access == FileAccess::kRead    ? O_RDONLY
              : access == FileAccess::kWrite ? O_WRONLY
                                             : O_RDWR;
  if (creation == FileCreation::kTruncate) flags |= O_TRUNC;
  if (creation == FileCreation::kNew) flags |= O_CREAT | O_EXCL;
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
  return fd >= 0 ? fd : -errno;
}

void CloseFile(int fd) {
  if (fd >= 0) close(fd);
}

int ReadFile(int fd, uint8_t* bytes, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    const ssize_t n = read(fd, bytes + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteFile(int fd, const uint8_t* bytes, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    const ssize_t n = write(fd, bytes + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // nothing more goes: a short count, never a spin
    *done += static_cast<size_t>(n);
  }
  return 0;
}

int SeekFile(int fd, int64_t offset, SeekOrigin origin, int64_t* position) {
  const int whence = origin == SeekOrigin::kStart     ? SEEK_SET
                     : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                      : SEEK_END;
  const off_t at = lseek(fd, static_cast<off_t>(offset), whence);
  if (at < 0) return errno;
  *position = static_cast<int64_t>(at);
  return 0;
}

int TruncateAtPointer(int fd) {
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0) return errno;
  return ErrorOf(ftruncate(fd, position));
}

int SetModifiedTime(int fd, time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  return ErrorOf(futimens(fd, times));
}

namespace {

void SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void SyncFile(const std::string& path) {
  SyncPath(path, O_RDONLY);
}

void SyncDirectory(const std::string& path) {
  SyncPath(path, O_RDONLY | O_DIRECTORY);
}

int MakeDirectory(const std::string& path) {
  return ErrorOf(mkdir(path.c_str(), 0777));
}

int RemoveDirectory(const std::string& path) {
  return ErrorOf(rmdir(path.c_str()));
}

int RemoveEntry(const std::string& path) {
  return ErrorOf(unlink(path.c_str()));
}

int RenameEntry(const std::string& from, const std::string& to) {
  return ErrorOf(rename(from.c_str(), to.c_str()));
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: the window between the test and the rename is the
  // program's own, since the machine has one thread.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return RenameEntry(from, to);
}

std::string CurrentDirectory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string();
}

bool DiskSpace(const std::string& path, unsigned long long* totalBytes,
               unsigned long long* availableBytes) {
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0) return false;
  *totalBytes = static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize;
  *availableBytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

void MarkProgramExecutable(const std::string& path) {
  if (path.size() < 4 || path[path.size() - 4] != '.') return;
  std::string extension = path.substr(path.size() - 3);
  for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (extension != "EXE" && extension != "COM") return;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Execute wherever read is granted: the umask already chose who may read.
  const mode_t readable = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  chmod(path.c_str(), (st.st_mode & 07777) | (readable >> 2));
}

bool IsExecutable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

int ProcessId() {
  return static_cast<int>(getpid());
}

bool ProcessRuns(int pid) {
  return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

}  // namespace pc::host
