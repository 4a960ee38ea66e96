// Directories and drives: make, remove and change directory, the current drive and directory,
// free space.

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;

namespace {

// The length of a directory's path after "X:\", as DOS counts it against its 63-byte limit.
size_t PathLength(const Location& location) {
  size_t length = location.name.size();
  for (const std::string& name : location.directory) length += name.size() + 1;
  return length;
}

std::vector<std::string> ComponentsOf(const Location& location) {
  std::vector<std::string> components = location.directory;
  if (!location.name.empty()) components.push_back(location.name);
  return components;
}

}  // namespace

namespace dos_internal {

dos::DiskFree DiskFreeOf(unsigned long long totalBytes, unsigned long long availableBytes) {
  // The fields are 16-bit and programs multiply them in 32-bit signed arithmetic: clusters of
  // at most 64 sectors of 512 bytes and at most 65 535 of them keep every product below 2 GiB,
  // as a FAT16 disk reports them.
  constexpr unsigned kBytesPerSector = 512;
  constexpr unsigned long long kMaxClusters = 0xFFFF;
  unsigned sectorsPerCluster = 1;
  while (sectorsPerCluster < 64 &&
         totalBytes / (sectorsPerCluster * kBytesPerSector) > kMaxClusters) {
    sectorsPerCluster *= 2;
  }
  const unsigned long long clusterBytes = sectorsPerCluster * kBytesPerSector;
  const auto totalClusters = std::min(totalBytes / clusterBytes, kMaxClusters);
  const auto freeClusters = std::min(availableBytes / clusterBytes, totalClusters);
  dos::DiskFree free;
  free.bytesPerSector = kBytesPerSector;
  free.sectorsPerCluster = static_cast<uint16_t>(sectorsPerCluster);
  free.totalClusters = static_cast<uint16_t>(totalClusters);
  free.availableClusters = static_cast<uint16_t>(freeClusters);
  return free;
}

}  // namespace dos_internal

uint16_t Dos::MakeDirectory(std::string_view path) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return dos::kPathNotFound;
  if (location.device != dos::Device::kNone || location.IsRoot()) return dos::kAccessDenied;
  if (location.kind != EntryKind::kMissing && location.kind != EntryKind::kInterpreter) {
    return dos::kAccessDenied;
  }
  // A directory deeper than DOS can name as a current directory could never be entered.
  if (PathLength(location) > dos_internal::kMaxDirectoryLength) return dos::kPathNotFound;
  if (impl_->WriteProtected(location.drive)) return dos::kWriteProtected;
  if (const int error = host::MakeDirectory(location.hostPath)) {
    return error == EROFS ? dos::kWriteProtected : dos::kAccessDenied;
  }
  return dos::kOk;
}

uint16_t Dos::RemoveDirectory(std::string_view path) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return dos::kPathNotFound;
  if (location.device != dos::Device::kNone || location.kind != EntryKind::kDirectory) {
    return dos::kPathNotFound;
  }
  if (ComponentsOf(location) == impl_->drives[location.drive].current) {
    return dos::kRemoveCurrentDirectory;
  }
  if (location.IsRoot()) return dos::kAccessDenied;
  if (location.entryPath != location.hostPath)
    return dos::kAccessDenied;  // a link, not a directory
  if ((impl_->AttributesOf(location.hostPath, location.st) & dos::kReadOnly) != 0) {
    return dos::kAccessDenied;
  }
  // Empty to DOS is not enough: a host entry DOS cannot see is still the user's, and stays.
  // Only the directory's own attribute records may go with it.
  for (const std::string& name : host::ListNames(location.hostPath)) {
    if (name != host::AttributeStore::kSidecarName) return dos::kAccessDenied;
  }
  if (impl_->WriteProtected(location.drive)) return dos::kWriteProtected;
  host::RemoveEntry(host::JoinPath(location.hostPath, host::AttributeStore::kSidecarName));
  if (const int error = host::RemoveDirectory(location.hostPath)) {
    return error == EBUSY ? dos::kRemoveCurrentDirectory : dos::kAccessDenied;
  }
  impl_->attributes.Remove(location.hostPath);
  return dos::kOk;
}

uint16_t Dos::ChangeDirectory(std::string_view path) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return dos::kPathNotFound;
  if (location.device != dos::Device::kNone || location.kind != EntryKind::kDirectory) {
    return dos::kPathNotFound;
  }
  if (PathLength(location) > dos_internal::kMaxDirectoryLength) return dos::kPathNotFound;
  // As on DOS, a drive letter in the path changes that drive's directory, not the current drive.
  impl_->drives[location.drive].current = ComponentsOf(location);
  return dos::kOk;
}

uint16_t Dos::GetCurrentDirectory(uint8_t drive, std::string* path) {
  impl_->machine.Service();
  const int index = drive == 0 ? impl_->currentDrive : drive - 1;
  if (!impl_->HasDrive(index)) return dos::kInvalidDrive;
  path->clear();
  for (const std::string& name : impl_->drives[index].current) {
    if (!path->empty()) *path += '\\';
    *path += name;
  }
  return dos::kOk;
}

uint8_t Dos::GetCurrentDrive() const {
  return impl_->currentDrive;
}

uint8_t Dos::SetCurrentDrive(uint8_t drive) {
  impl_->machine.Service();
  if (impl_->HasDrive(drive)) impl_->currentDrive = drive;
  // DOS answers with LASTDRIVE, at least E:.
  int last = 5;
  for (int i = 0; i < dos_internal::kDriveCount; ++i) {
    if (impl_->HasDrive(i)) last = std::max(last, i + 1);
  }
  return static_cast<uint8_t>(last);
}

bool Dos::DriveExists(uint8_t drive) const {
  return impl_->HasDrive(drive);
}

uint16_t Dos::GetDiskFree(uint8_t drive, dos::DiskFree* free) {
  impl_->machine.Service();
  return impl_->DiskFreeOfDrive(drive, free);
}

uint16_t Dos::Impl::DiskFreeOfDrive(uint8_t drive, dos::DiskFree* free) const {
  const int index = drive == 0 ? currentDrive : drive - 1;
  if (!HasDrive(index)) return dos::kInvalidDrive;
  unsigned long long total = 0;
  unsigned long long available = 0;
  const bool known = host::DiskSpace(drives[index].root, &total, &available);
  if (const auto given = drives[index].freeBytes) {
    *free = dos_internal::GivenDiskFreeOf(known ? total : 0, *given);
    return dos::kOk;
  }
  if (!known) return dos::kDriveNotReady;
  *free = dos_internal::DiskFreeOf(total, available);
  return dos::kOk;
}

}  // namespace pc
