// Host file-system helpers for the DOS of the software PC: where DOS attributes live on a POSIX
// file system, real paths and their confinement to a drive's root, directory listings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host {

// Keeps the DOS attributes of host files and directories (read-only, hidden, system, archive)
// so that they survive the run.
//
// First choice: the extended attribute user.DOSATTRIB holding the attributes as a hexadecimal
// string ("0x21"), the form a file server also reads, so a directory shared with Windows
// machines shows the same attributes. Where the file system takes no user extended attributes
// (or refuses them to this user), a sidecar file in each directory, ".dosattrib", holds one line
// "HH name" per host name. Its name has no 8.3 form, so DOS never lists it.
//
// Paths given here are real paths (no symbolic link anywhere in them).
class AttributeStore {
 public:
  enum class Mode { kAuto, kSidecarOnly };
  static constexpr const char* kXattrName = "user.DOSATTRIB";
  static constexpr const char* kSidecarName = ".dosattrib";

  explicit AttributeStore(Mode mode = Mode::kAuto) : mode_(mode) {}
  void SetMode(Mode mode) { mode_ = mode; }

  // The attributes kept for a path, or nothing when none are kept.
  std::optional<uint8_t> Get(const std::string& hostPath) const;
  // False when they could be kept nowhere.
  bool Set(const std::string& hostPath, uint8_t attributes);
  // The entry is gone: its sidecar record, if any, goes too (so that a new file of the same
  // name does not inherit it).
  void Remove(const std::string& hostPath);
  // The entry was renamed (over `to`, if that existed): the record follows it.
  void Move(const std::string& from, const std::string& to);

 private:
  std::optional<uint8_t> GetSidecar(const std::string& hostPath) const;
  bool SetSidecar(const std::string& hostPath, std::optional<uint8_t> attributes);
  Mode mode_;
};

// Parses the value of user.DOSATTRIB: a hexadecimal string "0x..." at its start (what follows a
// NUL, as a file server may add, is ignored).
std::optional<uint8_t> ParseDosAttribValue(std::string_view value);

// The real path of a host path (every symbolic link resolved), or empty when it does not exist.
std::string RealPath(const std::string& path);
// True when `path` (a real path) is `root` (a real path) or lies below it.
bool IsInside(std::string_view root, std::string_view path);
// The names in a host directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> ListNames(const std::string& hostDirectory, bool* ok = nullptr);
// Calls `visit` with each name of a host directory ("." and ".." left out); false when it
// cannot be read.
bool ForEachName(const std::string& hostDirectory,
                 const std::function<void(std::string_view name)>& visit);
// Joins a directory and a name with one '/'.
std::string JoinPath(std::string_view directory, std::string_view name);
// The directory part and the last name of a host path.
std::string DirectoryOf(std::string_view path);
std::string BaseNameOf(std::string_view path);

}  // namespace pc::host
