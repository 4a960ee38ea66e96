#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace pc::host {
namespace {

using SidecarRecords = std::map<std::string, uint8_t>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SidecarRecords ReadSidecar(const std::string& directory) {
  SidecarRecords records;
  const std::string path = JoinPath(directory, AttributeStore::kSidecarName);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return records;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    // "HH name": two hex digits, a blank, the host name (which holds no line feed).
    if (line.size() >= 4 && line[2] == ' ' && HexDigit(line[0]) >= 0 && HexDigit(line[1]) >= 0) {
      records[std::string(line.substr(3))] =
          static_cast<uint8_t>(HexDigit(line[0]) * 16 + HexDigit(line[1]));
    }
    start = end + 1;
  }
  return records;
}

bool WriteSidecar(const std::string& directory, const SidecarRecords& records) {
  const std::string path = JoinPath(directory, AttributeStore::kSidecarName);
  if (records.empty()) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
  }
  std::string text;
  for (const auto& [name, attributes] : records) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", attributes);
    text += hex + name + "\n";
  }
  // Written aside and renamed, so that a crash never leaves half a record file.
  const std::string temporary = path + ".new";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool SidecarExists(const std::string& directory) {
  struct stat st;
  return lstat(JoinPath(directory, AttributeStore::kSidecarName).c_str(), &st) == 0;
}

}  // namespace

std::optional<uint8_t> ParseDosAttribValue(std::string_view value) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  unsigned attributes = 0;
  size_t i = 2;
  for (; i < value.size() && HexDigit(value[i]) >= 0; ++i) {
    attributes = (attributes << 4 | static_cast<unsigned>(HexDigit(value[i]))) & 0xFFFF;
  }
  if (i == 2) return std::nullopt;
  return static_cast<uint8_t>(attributes & 0xFF);
}

std::optional<uint8_t> AttributeStore::Get(const std::string& hostPath) const {
  if (mode_ == Mode::kAuto) {
    char value[256];
    const ssize_t n = getxattr(hostPath.c_str(), kXattrName, value, sizeof value);
    if (n > 0) {
      if (auto parsed = ParseDosAttribValue(std::string_view(value, static_cast<size_t>(n)))) {
        return parsed;
      }
    }
  }
  return GetSidecar(hostPath);
}

bool AttributeStore::Set(const std::string& hostPath, uint8_t attributes) {
  if (mode_ == Mode::kAuto) {
    char value[8];
    const int length = std::snprintf(value, sizeof value, "0x%x", attributes);
    // The terminating NUL is part of the value, as the file server writes it.
    if (setxattr(hostPath.c_str(), kXattrName, value, static_cast<size_t>(length) + 1, 0) == 0) {
      if (SidecarExists(DirectoryOf(hostPath))) SetSidecar(hostPath, std::nullopt);
      return true;
    }
    if (errno == ENOENT) return false;
  }
  return SetSidecar(hostPath, attributes);
}

void AttributeStore::Remove(const std::string& hostPath) {
  if (SidecarExists(DirectoryOf(hostPath))) SetSidecar(hostPath, std::nullopt);
}

void AttributeStore::Move(const std::string& from, const std::string& to) {
  const std::string fromDirectory = DirectoryOf(from);
  const std::string toDirectory = DirectoryOf(to);
  if (!SidecarExists(fromDirectory) && !SidecarExists(toDirectory)) return;
  const std::optional<uint8_t> moved = GetSidecar(from);
  SetSidecar(from, std::nullopt);
  SetSidecar(to, moved);
}

std::optional<uint8_t> AttributeStore::GetSidecar(const std::string& hostPath) const {
  const std::string directory = DirectoryOf(hostPath);
  if (!SidecarExists(directory)) return std::nullopt;
  const SidecarRecords records = ReadSidecar(directory);
  const auto it = records.find(BaseNameOf(hostPath));
  if (it == records.end()) return std::nullopt;
  return it->second;
}

bool AttributeStore::SetSidecar(const std::string& hostPath, std::optional<uint8_t> attributes) {
  const std::string directory = DirectoryOf(hostPath);
  const std::string name = BaseNameOf(hostPath);
  if (name.find('\n') != std::string::npos) return false;
  SidecarRecords records = ReadSidecar(directory);
  if (attributes) {
    auto [it, inserted] = records.try_emplace(name, *attributes);
    if (!inserted && it->second == *attributes) return true;
    it->second = *attributes;
  } else if (records.erase(name) == 0) {
    return true;
  }
  return WriteSidecar(directory, records);
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

bool IsInside(std::string_view root, std::string_view path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  if (path.size() < root.size() || path.substr(0, root.size()) != root) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

std::vector<std::string> ListNames(const std::string& hostDirectory, bool* ok) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostDirectory.c_str());
  if (ok != nullptr) *ok = dir != nullptr;
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

bool ForEachName(const std::string& hostDirectory,
                 const std::function<void(std::string_view name)>& visit) {
  DIR* dir = opendir(hostDirectory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") visit(name);
  }
  closedir(dir);
  return true;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string BaseNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace pc::host
