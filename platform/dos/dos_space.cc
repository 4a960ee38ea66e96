// The room on a drive given its own free space: what a write may still add, and what a file that
// shrinks or goes gives back. Space is counted in bytes, as the program sees its writes; only
// the figures of the free-space call are in clusters.
#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::OpenHandle;

namespace dos_internal {

dos::DiskFree GivenDiskFreeOf(unsigned long long hostTotalBytes,
                              unsigned long long availableBytes) {
  dos::DiskFree free = DiskFreeOf(availableBytes, availableBytes);
  const unsigned long long clusterBytes =
      static_cast<unsigned long long>(free.sectorsPerCluster) * free.bytesPerSector;
  const unsigned long long hostClusters =
      std::min<unsigned long long>(hostTotalBytes / clusterBytes, 0xFFFF);
  free.totalClusters =
      static_cast<uint16_t>(std::max<unsigned long long>(hostClusters, free.availableClusters));
  return free;
}

uint64_t BytesThatFit(uint64_t sizeBytes, uint64_t position, uint64_t count, uint64_t freeBytes) {
  const uint64_t end = sizeBytes + freeBytes;  // the farthest the file may reach
  if (position >= end) return 0;
  return std::min(count, end - position);
}

}  // namespace dos_internal

std::optional<unsigned long long> Dos::GivenFreeBytes(uint8_t drive) const {
  return impl_->HasDrive(drive) ? impl_->drives[drive].freeBytes : std::nullopt;
}

void Dos::SetGivenFreeBytes(uint8_t drive, unsigned long long bytes) {
  if (impl_->HasDrive(drive) && impl_->drives[drive].freeBytes)
    impl_->drives[drive].freeBytes = bytes;
}

void Dos::Impl::FileGrew(int drive, int64_t bytes) {
  if (!HasDrive(drive) || !drives[drive].freeBytes) return;
  unsigned long long& free = *drives[drive].freeBytes;
  if (bytes >= 0) {
    free -= std::min<unsigned long long>(free, static_cast<unsigned long long>(bytes));
  } else {
    free += static_cast<unsigned long long>(-bytes);
  }
}

uint16_t Dos::Impl::WriteWithinSpace(OpenHandle& opened, const uint8_t* bytes, uint16_t count,
                                     uint16_t* done) {
  *done = 0;
  const std::optional<unsigned long long> free =
      HasDrive(opened.drive) ? drives[opened.drive].freeBytes : std::nullopt;
  host::EntryStatus before;
  int64_t position = 0;
  const bool counted = free.has_value() && host::StatusOfOpen(opened.fd, &before) &&
                       host::SeekFile(opened.fd, 0, host::SeekOrigin::kCurrent, &position) == 0;
  uint16_t error = dos::kOk;
  if (count == 0) {
    int64_t end = position;
    // Ending a file past its end grows it: only as far as the space goes.
    if (counted && static_cast<uint64_t>(position) > before.sizeBytes + *free) {
      end = static_cast<int64_t>(before.sizeBytes + *free);
      host::SeekFile(opened.fd, end, host::SeekOrigin::kStart, &end);
    }
    if (host::TruncateAtPointer(opened.fd) != 0) error = dos::kWriteFault;
    if (end != position) host::SeekFile(opened.fd, position, host::SeekOrigin::kStart, &position);
  } else {
    uint16_t fit = count;
    if (counted) {
      fit = static_cast<uint16_t>(dos_internal::BytesThatFit(
          before.sizeBytes, static_cast<uint64_t>(position), count, *free));
    }
    size_t written = 0;
    const int hostError = fit == 0 ? 0 : host::WriteFile(opened.fd, bytes, fit, &written);
    *done = static_cast<uint16_t>(written);
    // A full disk is no error on DOS: the count written tells the program.
    if (hostError != 0 && hostError != ENOSPC && hostError != EFBIG && hostError != EDQUOT) {
      error = dos::kWriteFault;
    }
  }
  host::EntryStatus after;
  if (counted && host::StatusOfOpen(opened.fd, &after)) {
    FileGrew(opened.drive,
             static_cast<int64_t>(after.sizeBytes) - static_cast<int64_t>(before.sizeBytes));
  }
  return error;
}

}  // namespace pc
