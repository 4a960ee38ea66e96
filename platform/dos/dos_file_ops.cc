// Operations on names: delete, rename, and the safe save (a temporary file that takes the place
// of the old one in a single rename).
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;

namespace {

bool IsLink(const Location& location) {
  return location.entryPath != location.hostPath;
}

bool SameOrBelow(const std::vector<std::string>& ancestor, const std::vector<std::string>& path) {
  if (path.size() < ancestor.size()) return false;
  for (size_t i = 0; i < ancestor.size(); ++i) {
    if (ancestor[i] != path[i]) return false;
  }
  return true;
}

uint16_t RenameErrorOf(int error) {
  switch (error) {
    case EXDEV:
      return dos::kNotSameDevice;
    case ENOENT:
      return dos::kFileNotFound;
    case EROFS:
      return dos::kWriteProtected;
    default:
      return dos::kAccessDenied;
  }
}

}  // namespace

uint16_t Dos::Delete(std::string_view path) {
  impl_->machine.Service();
  const auto temporary = impl_->temporaries.find(Impl::TemporaryKey(path));
  if (temporary != impl_->temporaries.end()) {
    host::EntryStatus st;
    if (host::StatusOf(temporary->second, &st) && host::RemoveEntry(temporary->second) == 0) {
      impl_->FileGrew(temporary->first[0] - 'A', -static_cast<int64_t>(st.sizeBytes));
    }
    impl_->attributes.Remove(temporary->second);
    impl_->temporaries.erase(temporary);
    return dos::kOk;
  }
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return error;
  if (location.device != dos::Device::kNone) return dos::kAccessDenied;
  switch (location.kind) {
    case EntryKind::kMissing:
    case EntryKind::kBlocked:
      return dos::kFileNotFound;
    case EntryKind::kDirectory:
    case EntryKind::kInterpreter:
      return dos::kAccessDenied;
    case EntryKind::kFile:
      break;
  }
  if ((impl_->AttributesOf(location.hostPath, location.st) & dos::kReadOnly) != 0) {
    return dos::kAccessDenied;
  }
  if (impl_->WriteProtected(location.drive)) return dos::kWriteProtected;
  // Deleting a name removes that directory entry: a link goes, the file it leads to stays.
  if (const int error = host::RemoveEntry(location.entryPath)) return RenameErrorOf(error);
  if (!IsLink(location)) {
    impl_->attributes.Remove(location.hostPath);
    impl_->FileGrew(location.drive, -static_cast<int64_t>(location.st.sizeBytes));
  }
  return dos::kOk;
}

uint16_t Dos::Rename(std::string_view from, std::string_view to) {
  impl_->machine.Service();
  Location source;
  if (const uint16_t error = impl_->Locate(from, &source)) return error;
  if (source.device != dos::Device::kNone || source.IsRoot()) return dos::kAccessDenied;
  if (source.kind != EntryKind::kFile && source.kind != EntryKind::kDirectory) {
    return dos::kFileNotFound;
  }
  Location target;
  if (const uint16_t error = impl_->Locate(to, &target)) {
    return error == dos::kFileNotFound ? dos::kAccessDenied : error;
  }
  if (target.drive != source.drive) return dos::kNotSameDevice;
  if (target.device != dos::Device::kNone || target.IsRoot()) return dos::kAccessDenied;
  if (target.kind != EntryKind::kMissing && target.kind != EntryKind::kInterpreter) {
    return dos::kAccessDenied;
  }
  if (source.kind == EntryKind::kDirectory) {
    std::vector<std::string> moved = source.directory;
    moved.push_back(source.name);
    // A directory cannot go inside itself, nor move while it holds a current directory.
    std::vector<std::string> destination = target.directory;
    destination.push_back(target.name);
    if (SameOrBelow(moved, destination)) return dos::kAccessDenied;
    if (SameOrBelow(moved, impl_->drives[source.drive].current)) return dos::kAccessDenied;
  }
  if (impl_->WriteProtected(source.drive)) return dos::kWriteProtected;
  if (const int error = host::RenameNoReplace(source.entryPath, target.hostPath)) {
    return RenameErrorOf(error);
  }
  if (!IsLink(source)) impl_->attributes.Move(source.hostPath, target.hostPath);
  if (source.kind == EntryKind::kFile && !IsLink(source)) {
    host::MarkProgramExecutable(target.hostPath);
  }
  return dos::kOk;
}

uint16_t Dos::ReplaceFile(std::string_view replacement, std::string_view target) {
  impl_->machine.Service();
  Location source;
  const std::string key = Impl::TemporaryKey(replacement);
  const auto temporary = impl_->temporaries.find(key);
  if (temporary != impl_->temporaries.end()) {
    source.drive = static_cast<uint8_t>(key[0] - 'A');
    source.kind = EntryKind::kFile;
    source.hostPath = temporary->second;
    source.entryPath = temporary->second;
    if (!host::StatusOf(source.hostPath, &source.st)) return dos::kFileNotFound;
  } else {
    if (const uint16_t error = impl_->Locate(replacement, &source)) return error;
    if (source.device != dos::Device::kNone) return dos::kAccessDenied;
    if (source.kind == EntryKind::kDirectory) return dos::kAccessDenied;
    if (source.kind != EntryKind::kFile) return dos::kFileNotFound;
  }

  Location destination;
  if (const uint16_t error = impl_->Locate(target, &destination)) {
    return error == dos::kFileNotFound ? dos::kAccessDenied : error;
  }
  if (destination.drive != source.drive) return dos::kNotSameDevice;
  if (destination.device != dos::Device::kNone || destination.IsRoot()) return dos::kAccessDenied;
  uint8_t attributes = dos::kArchive;
  switch (destination.kind) {
    case EntryKind::kDirectory:
    case EntryKind::kBlocked:
      return dos::kAccessDenied;
    case EntryKind::kFile:
      attributes = impl_->AttributesOf(destination.hostPath, destination.st);
      if ((attributes & dos::kReadOnly) != 0) return dos::kAccessDenied;
      attributes |= dos::kArchive;
      break;
    case EntryKind::kMissing:
    case EntryKind::kInterpreter:
      attributes = impl_->AttributesOf(source.hostPath, source.st) | dos::kArchive;
      destination.hostPath = destination.entryPath;
      break;
  }
  if (source.hostPath == destination.hostPath) return dos::kOk;
  if (impl_->WriteProtected(destination.drive)) return dos::kWriteProtected;
  // What the old file held is free again once the new one has its name.
  const uint64_t replacedBytes =
      destination.kind == EntryKind::kFile ? destination.st.sizeBytes : 0;

  // The data first, then the name: after a crash the target is either the old file or the new.
  host::SyncFile(source.hostPath);
  if (!impl_->StoreAttributes(source.hostPath, attributes)) return dos::kAccessDenied;
  // Through a link, the file it leads to is replaced, so the link keeps working.
  std::string into = destination.hostPath;
  if (const int error = host::RenameEntry(source.entryPath, into)) {
    if (error != EXDEV || destination.entryPath == destination.hostPath) {
      return RenameErrorOf(error);
    }
    into = destination.entryPath;
    if (const int again = host::RenameEntry(source.entryPath, into)) return RenameErrorOf(again);
  }
  impl_->attributes.Move(source.hostPath, into);
  host::MarkProgramExecutable(into);
  // A link replaced itself leaves the file it led to, and its bytes, where they were.
  if (into == destination.hostPath) {
    impl_->FileGrew(destination.drive, -static_cast<int64_t>(replacedBytes));
  }
  host::SyncDirectory(host::DirectoryOf(into));
  if (temporary != impl_->temporaries.end()) impl_->temporaries.erase(temporary);
  return dos::kOk;
}

namespace {

constexpr const char* kTemporaryFormat = "~QSAVE-%X-%06X.TMP";

// The process whose temporary file this host name is, 0 when it is none of ours.
int TemporaryOwner(std::string_view name) {
  unsigned pid = 0, serial = 0;
  const std::string text(name);
  if (std::sscanf(text.c_str(), "~QSAVE-%X-%X.", &pid, &serial) != 2) return 0;
  char canonical[40];
  std::snprintf(canonical, sizeof canonical, kTemporaryFormat, pid, serial);
  return text == canonical ? int(pid) : 0;
}

// A save cut short (the program killed, the machine off) leaves its temporary file behind; the
// next save in the same directory removes those whose process is gone. A temporary of a process
// still running is its save under way.
void RemoveDeadTemporaries(const std::string& hostDirectory) {
  std::vector<std::string> dead;
  host::ForEachName(hostDirectory, [&dead](std::string_view name) {
    const int owner = TemporaryOwner(name);
    if (owner != 0 && owner != host::ProcessId() && !host::ProcessRuns(owner)) {
      dead.emplace_back(name);
    }
  });
  for (const std::string& name : dead) host::RemoveEntry(host::JoinPath(hostDirectory, name));
}

}  // namespace

uint16_t Dos::CreateTemporary(std::string_view directory, uint16_t* handle, std::string* name) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(directory.empty() ? "." : directory, &location)) {
    return dos::kPathNotFound;
  }
  if (location.kind != EntryKind::kDirectory || location.device != dos::Device::kNone) {
    return dos::kPathNotFound;
  }
  if (impl_->WriteProtected(location.drive)) return dos::kWriteProtected;
  uint16_t slot;
  if (const uint16_t error = impl_->AllocateHandle(&slot)) return error;
  RemoveDeadTemporaries(location.hostPath);
  static std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<uint32_t>(host::ProcessId()));
  for (int attempt = 0; attempt < 64; ++attempt) {
    // No 8.3 name, so DOS never shows it; the process's id in it tells whose it is.
    char hostName[40];
    std::snprintf(hostName, sizeof hostName, kTemporaryFormat,
                  static_cast<unsigned>(host::ProcessId()),
                  static_cast<unsigned>((random() + impl_->temporarySerial++) & 0xFFFFFF));
    const std::string hostPath = host::JoinPath(location.hostPath, hostName);
    const int fd = host::OpenFile(hostPath, host::FileAccess::kReadWrite, host::FileCreation::kNew);
    if (fd == -EEXIST) continue;
    if (fd < 0) return dos::kAccessDenied;
    dos_internal::OpenHandle& opened = impl_->handles[slot];
    opened = dos_internal::OpenHandle{};
    opened.used = true;
    opened.fd = fd;
    opened.hostPath = hostPath;
    opened.written = true;
    opened.archiveDone = true;
    opened.drive = location.drive;
    std::string dosPath = impl_->DosPathOfLocation(location);
    if (dosPath.back() != '\\') dosPath += '\\';
    dosPath += hostName;
    impl_->temporaries[Impl::TemporaryKey(dosPath)] = hostPath;
    *handle = slot;
    *name = std::move(dosPath);
    return dos::kOk;
  }
  return dos::kAccessDenied;
}

}  // namespace pc
