// DOS paths on host directories. A path is resolved one DOS name at a time from the drive's
// root: each name is looked up among the host entries whose names have the 8.3 shape (compared
// as DOS upper-cases them), and every symbolic link met on the way must lead inside the drive.
// ".." is taken on the DOS names, never on the host, so it cannot climb above a root: at the root
// it stays there, as on DOS.
#include <algorithm>

#include "platform/dos/dos_internal.h"
#include "platform/host/cp437.h"

namespace pc {

using dos_internal::DirectoryEntry;
using dos_internal::EntryKind;
using dos_internal::Location;

namespace {

// The DOS name of a host entry name, when it has one: valid UTF-8 of CP437 characters only
// (so that the name comes back byte for byte when DOS creates or opens it) in the 8.3 shape.
std::optional<std::string> DosNameOfHostEntry(const std::string& hostName) {
  const std::string cp437 = Utf8ToCp437(hostName);
  if (Cp437StringToUtf8(cp437) != hostName) return std::nullopt;
  return dos::DosNameOfHostName(cp437);
}

// A quick test that rules out most host names before their conversion: an ASCII name can only
// be the DOS name of the same length and letters.
bool MayBeNamed(std::string_view hostName, std::string_view dosName) {
  bool ascii = true;
  for (char c : hostName) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  if (!ascii) return true;
  if (hostName.size() != dosName.size()) return false;
  for (size_t i = 0; i < hostName.size(); ++i) {
    if (dos::UpperCaseChar(static_cast<uint8_t>(hostName[i])) != static_cast<uint8_t>(dosName[i])) {
      return false;
    }
  }
  return true;
}

struct SplitPathResult {
  int drive = 0;
  std::vector<std::string> directory;  // normalised, "." and ".." applied
  std::string last;                    // as given (may be empty, ".", "..", a pattern)
};

// Splits a DOS path into drive, directory names and its last component. Only the directory
// names are checked here; 3 for a bad drive or a bad directory name.
uint16_t SplitPath(const Dos::Impl& dos, std::string_view path, SplitPathResult* out) {
  if (path.empty()) return dos::kPathNotFound;
  out->drive = dos.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    const auto letter = dos::UpperCaseChar(static_cast<uint8_t>(path[0]));
    if (letter < 'A' || letter > 'Z') return dos::kPathNotFound;
    out->drive = letter - 'A';
    path.remove_prefix(2);
  }
  if (!dos.HasDrive(out->drive)) return dos::kPathNotFound;
  const bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  out->directory = absolute ? std::vector<std::string>{} : dos.drives[out->drive].current;

  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    pieces.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::string_view piece = pieces[i];
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!out->directory.empty()) out->directory.pop_back();
      continue;
    }
    std::string name = dos::NormaliseName(piece);
    if (name.empty() || dos::DeviceOfName(name) != dos::Device::kNone) return dos::kPathNotFound;
    out->directory.push_back(std::move(name));
  }
  out->last = std::string(pieces.back());
  return dos::kOk;
}

}  // namespace

EntryKind Dos::Impl::Classify(int drive, const std::string& hostPath, std::string* realPath,
                              host::EntryStatus* st) const {
  if (!host::LinkStatusOf(hostPath, st)) return EntryKind::kMissing;
  *realPath = hostPath;
  if (st->IsLink()) {
    // A link counts only when it leads to something that exists inside the same drive;
    // anything else (outside, dangling, a loop) is neither found nor replaced.
    *realPath = host::RealPath(hostPath);
    if (realPath->empty() || !host::IsInside(drives[drive].root, *realPath))
      return EntryKind::kBlocked;
    if (!host::StatusOf(*realPath, st)) return EntryKind::kBlocked;
  }
  if (st->IsRegular()) return EntryKind::kFile;
  if (st->IsDirectory()) return EntryKind::kDirectory;
  return EntryKind::kBlocked;  // FIFOs, sockets and device nodes would hang or harm a DOS program
}

void Dos::Impl::LookUp(int drive, const std::string& hostDirectory, const std::string& dosName,
                       Location* out) const {
  std::vector<std::string> matches;
  host::ForEachName(hostDirectory, [&](std::string_view hostName) {
    if (!MayBeNamed(hostName, dosName)) return;
    const auto name = DosNameOfHostEntry(std::string(hostName));
    if (name && *name == dosName) matches.emplace_back(hostName);
  });
  out->kind = EntryKind::kMissing;
  out->hostPath = host::JoinPath(hostDirectory, Cp437StringToUtf8(dosName));
  out->entryPath = out->hostPath;
  if (matches.empty()) return;
  out->entryPath = host::JoinPath(hostDirectory, matches.front());
  if (matches.size() > 1) {
    // Names that differ only by case: DOS could tell them apart by no name, so it sees neither.
    out->kind = EntryKind::kBlocked;
    return;
  }
  out->kind = Classify(drive, out->entryPath, &out->hostPath, &out->st);
}

std::vector<DirectoryEntry> Dos::Impl::VisibleEntries(const std::string& hostDirectory) const {
  std::vector<DirectoryEntry> entries;
  for (const std::string& hostName : host::ListNames(hostDirectory)) {
    if (auto name = DosNameOfHostEntry(hostName)) entries.push_back({std::move(*name), hostName});
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.dosName < b.dosName || (a.dosName == b.dosName && a.hostName < b.hostName);
  });
  // Drop every name that two host entries share.
  std::vector<DirectoryEntry> unique;
  for (size_t i = 0; i < entries.size();) {
    size_t j = i + 1;
    while (j < entries.size() && entries[j].dosName == entries[i].dosName) ++j;
    if (j == i + 1) unique.push_back(std::move(entries[i]));
    i = j;
  }
  return unique;
}

uint16_t Dos::Impl::ResolveDirectory(int drive, const std::vector<std::string>& components,
                                     std::string* hostDirectory) const {
  if (!HasDrive(drive)) return dos::kPathNotFound;
  std::string current = drives[drive].root;
  for (const std::string& name : components) {
    Location step;
    LookUp(drive, current, name, &step);
    if (step.kind != EntryKind::kDirectory) return dos::kPathNotFound;
    current = step.hostPath;
  }
  *hostDirectory = current;
  return dos::kOk;
}

uint16_t Dos::Impl::Locate(std::string_view path, Location* out) const {
  SplitPathResult split;
  if (const uint16_t error = SplitPath(*this, path, &split)) return error;
  out->drive = static_cast<uint8_t>(split.drive);
  out->directory = std::move(split.directory);
  std::string last = std::move(split.last);
  if (last == "..") {
    if (!out->directory.empty()) out->directory.pop_back();
    last.clear();
  } else if (last == ".") {
    last.clear();
  }
  // A path that ends at a directory ("C:", "\", "..", "SUB\") names that directory itself.
  if (last.empty() && !out->directory.empty()) {
    last = out->directory.back();
    out->directory.pop_back();
  }
  if (const uint16_t error = ResolveDirectory(out->drive, out->directory, &out->hostDirectory)) {
    return error;
  }
  out->name.clear();
  out->device = dos::Device::kNone;
  if (last.empty()) {
    out->kind = EntryKind::kDirectory;
    out->hostPath = out->hostDirectory;
    out->entryPath = out->hostDirectory;
    host::StatusOf(out->hostPath, &out->st);
    return dos::kOk;
  }
  out->device = dos::DeviceOfName(last);
  if (out->device != dos::Device::kNone) {
    out->name = dos::UpperCase(last);
    out->kind = EntryKind::kFile;
    return dos::kOk;
  }
  out->name = dos::NormaliseName(last);
  if (out->name.empty()) {
    out->kind = EntryKind::kMissing;
    return dos::kFileNotFound;
  }
  LookUp(out->drive, out->hostDirectory, out->name, out);
  if (out->kind == EntryKind::kMissing && out->directory.empty() && out->name == "COMMAND.COM") {
    out->kind = EntryKind::kInterpreter;
  }
  return dos::kOk;
}

uint16_t Dos::Impl::LocatePattern(std::string_view path, Location* directory,
                                  std::string* pattern) const {
  SplitPathResult split;
  if (const uint16_t error = SplitPath(*this, path, &split)) return error;
  directory->drive = static_cast<uint8_t>(split.drive);
  directory->directory = std::move(split.directory);
  directory->name.clear();
  directory->device = dos::Device::kNone;
  directory->kind = EntryKind::kDirectory;
  *pattern = std::move(split.last);
  if (const uint16_t error =
          ResolveDirectory(directory->drive, directory->directory, &directory->hostDirectory)) {
    return error;
  }
  directory->hostPath = directory->hostDirectory;
  directory->entryPath = directory->hostDirectory;
  return dos::kOk;
}

std::string Dos::Impl::DosPathOfLocation(const Location& location) const {
  std::string path = std::string(1, static_cast<char>('A' + location.drive)) + ":";
  for (const std::string& name : location.directory) path += "\\" + name;
  if (!location.name.empty()) path += "\\" + location.name;
  if (location.directory.empty() && location.name.empty()) path += "\\";
  return path;
}

std::string Dos::Impl::DosPathOfHost(std::string_view hostPath) const {
  const std::string real = host::RealPath(std::string(hostPath));
  if (real.empty()) return {};
  // The most specific drive wins when drives nest.
  int best = -1;
  for (int drive = 0; drive < dos_internal::kDriveCount; ++drive) {
    if (!HasDrive(drive) || !host::IsInside(drives[drive].root, real)) continue;
    if (best < 0 || drives[drive].root.size() > drives[best].root.size()) best = drive;
  }
  if (best < 0) return {};
  std::string_view rest = std::string_view(real).substr(drives[best].root.size());
  Location location;
  location.drive = static_cast<uint8_t>(best);
  std::string current = drives[best].root;
  while (!rest.empty()) {
    if (rest[0] == '/') {
      rest.remove_prefix(1);
      continue;
    }
    const size_t slash = rest.find('/');
    const std::string hostName(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    const auto name = DosNameOfHostEntry(hostName);
    if (!name) return {};
    Location step;
    LookUp(best, current, *name, &step);
    if (step.kind != EntryKind::kFile && step.kind != EntryKind::kDirectory) return {};
    if (host::BaseNameOf(step.entryPath) != hostName) return {};
    current = step.hostPath;
    if (!location.name.empty()) location.directory.push_back(location.name);
    location.name = *name;
  }
  return DosPathOfLocation(location);
}

std::string Dos::HostPath(std::string_view dosPath, uint16_t* error) const {
  Location location;
  uint16_t result = impl_->Locate(dosPath, &location);
  if (result == dos::kOk &&
      (location.device != dos::Device::kNone || location.kind == EntryKind::kBlocked)) {
    result = dos::kAccessDenied;
  }
  if (error != nullptr) *error = result;
  return result == dos::kOk ? location.hostPath : std::string();
}

std::string Dos::DosPathOf(std::string_view hostPath) const {
  return impl_->DosPathOfHost(hostPath);
}

}  // namespace pc
