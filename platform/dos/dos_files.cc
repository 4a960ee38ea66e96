// File handles: open, create, read, write, seek, close, and the date and time of an open file.
// A program has 20 handles, 0 to 4 already open on the standard devices.
#include <cerrno>
#include <climits>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;
using dos_internal::OpenHandle;

namespace {

// Takes a positive errno, while host::OpenFile reports failure as a negated one, so OpenHost flips
// the sign first: -ENOENT comes in as ENOENT and goes out as kFileNotFound. An errno without a
// case of its own becomes access denied.
uint16_t OpenErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EROFS:
      return dos::kWriteProtected;
    default:
      return dos::kAccessDenied;  // EACCES, EPERM, EISDIR, ELOOP (a link swapped in), ENOSPC
  }
}

// Whatever is neither read nor write falls through to read-write, so the access must be checked
// beforehand. Open does this by refusing values above kOpenReadWrite.
host::FileAccess HostAccess(uint8_t access) {
  switch (access) {
    case dos::kOpenRead:
      return host::FileAccess::kRead;
    case dos::kOpenWrite:
      return host::FileAccess::kWrite;
    default:
      return host::FileAccess::kReadWrite;
  }
}

}  // namespace

// Picks the lowest free slot but does not mark it: the caller has to store an entry with used set
// before the next allocation, or the same number is given out twice. With 0 to 19 taken and 4 then
// closed, the next open gets 4. When the table is full, *handle is left untouched.
uint16_t Dos::Impl::AllocateHandle(uint16_t* handle) {
  for (uint16_t i = 0; i < dos_internal::kHandleCount; ++i) {
    if (!handles[i].used) {
      *handle = i;
      return dos::kOk;
    }
  }
  return dos::kTooManyOpenFiles;
}

// The range is tested before the table is indexed, so a number such as 300 gives null instead of
// reading past the end. The pointer leads to the slot itself, so what callers change through it
// stays in the table.
OpenHandle* Dos::Impl::HandleOf(uint16_t handle) {
  if (handle >= dos_internal::kHandleCount || !handles[handle].used) return nullptr;
  return &handles[handle];
}

// Two accesses come in: hostAccess is what the host descriptor is opened with, access is what Read
// and Write check later.
uint16_t Dos::Impl::OpenHost(const Location& location, host::FileAccess hostAccess,
                             host::FileCreation creation, uint8_t access, uint16_t* handle) {
  uint16_t slot;
  // The slot is found before the host file is touched. With a full table, a create must fail
  // without having made a new file or emptied an old one.
  if (const uint16_t error = AllocateHandle(&slot)) return error;
  OpenHandle opened;
  opened.used = true;
  opened.access = access;
  opened.device = location.device;
  if (location.device == dos::Device::kNone) {
    // The path is a real path, so refusing a link as the last name only refuses one put there
    // since the lookup.
    const std::string& path =
        location.kind == EntryKind::kInterpreter ? std::string("/dev/null") : location.hostPath;
    const int fd = host::OpenFile(path, hostAccess, creation);
    // An early return here costs no handle, because the slot is filled only after the host open
    // has succeeded.
    if (fd < 0) return OpenErrorOf(-fd);
    opened.fd = fd;
    opened.drive = location.drive;
    // The interpreter's handle stands for no host file: nothing is ever stamped through it.
    if (location.kind != EntryKind::kInterpreter) opened.hostPath = location.hostPath;
  }
  handles[slot] = std::move(opened);
  *handle = slot;
  return dos::kOk;
}

// Common part of Create and CreateNew, which differ in mustBeNew. The checks that can refuse the
// call come before OpenHost, since that call already creates or empties the file.
uint16_t Dos::Impl::CreateAt(Location& location, uint8_t attributes, bool mustBeNew,
                             uint16_t* handle) {
  if ((attributes & (dos::kDirectory | dos::kVolumeLabel)) != 0) return dos::kAccessDenied;
  if (location.device != dos::Device::kNone) {
    // A device name opens the device even when mustBeNew is set, and the requested attributes are
    // not used.
    return OpenHost(location, host::FileAccess::kReadWrite, host::FileCreation::kExisting,
                    dos::kOpenReadWrite, handle);
  }
  // Only three bits are taken from the caller and archive is always added: a request of 0 gives
  // kArchive, and kHidden | kSystem gives those two plus kArchive.
  const uint8_t wanted =
      (attributes & (dos::kReadOnly | dos::kHidden | dos::kSystem)) | dos::kArchive;
  host::FileCreation creation = host::FileCreation::kExisting;
  switch (location.kind) {
    case EntryKind::kFile:
      if (mustBeNew) return dos::kFileExists;
      if ((AttributesOf(location.hostPath, location.st) & dos::kReadOnly) != 0) {
        return dos::kAccessDenied;
      }
      creation = host::FileCreation::kTruncate;
      break;
    case EntryKind::kMissing:
    case EntryKind::kInterpreter:
      // The interpreter's name has no host file behind it, so creating it makes a real one.
      // Without this change of kind OpenHost would open /dev/null instead of the host path.
      location.kind = EntryKind::kMissing;
      // kNew fails if the name has come into being since the lookup, so a file that appeared
      // meanwhile is not emptied.
      creation = host::FileCreation::kNew;
      break;
    case EntryKind::kBlocked:
      return mustBeNew ? dos::kFileExists : dos::kAccessDenied;
    case EntryKind::kDirectory:
      return dos::kAccessDenied;
  }
  // The directory entry is the first thing written.
  if (WriteProtected(location.drive)) return dos::kWriteProtected;
  const bool created = location.kind == EntryKind::kMissing;
  if (const uint16_t error =
          OpenHost(location, host::FileAccess::kReadWrite, creation, dos::kOpenReadWrite, handle)) {
    // A create does not answer "file not found": ENOENT from the host here means that the
    // directory itself has gone since the lookup.
    return error == dos::kFileNotFound ? dos::kPathNotFound : error;
  }
  // Truncating frees the old contents, so a file of 300 bytes is booked as -300. This waits until
  // the open has succeeded, as a failed create frees nothing.
  if (!created) FileGrew(location.drive, -static_cast<int64_t>(location.st.sizeBytes));
  if (created) host::MarkProgramExecutable(location.hostPath);
  OpenHandle& opened = handles[*handle];
  // Marked as written although no data has come yet, so that a file closed while still empty gets
  // the clock's time too. The archive bit is settled just below, which spares the first Write that
  // work.
  opened.written = true;
  opened.archiveDone = true;
  // A new file without a record reads as archive already; anything else is written down, also
  // over a record left behind by a file of the same name removed behind DOS's back.
  if (!created || wanted != dos::kArchive || this->attributes.Get(location.hostPath).has_value()) {
    StoreAttributes(location.hostPath, wanted);
  }
  return dos::kOk;
}

uint16_t Dos::Open(std::string_view path, uint8_t mode, uint16_t* handle) {
  impl_->machine.Service();
  // Only the low three bits choose the access and the rest of mode is ignored: 0x42 gives 2,
  // read-write. Values 3 to 7 are refused before the path is even looked up.
  const uint8_t access = mode & 0x07;
  if (access > dos::kOpenReadWrite) return dos::kInvalidAccessCode;
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return error;
  if (location.device != dos::Device::kNone) {
    return impl_->OpenHost(location, HostAccess(access), host::FileCreation::kExisting, access,
                           handle);
  }
  switch (location.kind) {
    case EntryKind::kMissing:
    case EntryKind::kBlocked:
      return dos::kFileNotFound;
    case EntryKind::kDirectory:
      return dos::kAccessDenied;
    case EntryKind::kInterpreter:
      if (access != dos::kOpenRead) return dos::kAccessDenied;
      return impl_->OpenHost(location, host::FileAccess::kRead, host::FileCreation::kExisting,
                             access, handle);
    case EntryKind::kFile:
      break;
  }
  // The DOS attribute is checked here because the host may well allow the open, for instance when
  // running as root.
  if (access != dos::kOpenRead &&
      (impl_->AttributesOf(location.hostPath, location.st) & dos::kReadOnly) != 0) {
    return dos::kAccessDenied;
  }
  return impl_->OpenHost(location, HostAccess(access), host::FileCreation::kExisting, access,
                         handle);
}

uint16_t Dos::Create(std::string_view path, uint8_t attributes, uint16_t* handle) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) {
    // Locate reports a name it cannot accept, such as one with a wildcard, as file not found. A
    // create turns that into path not found, where Open passes it on unchanged.
    return error == dos::kFileNotFound ? dos::kPathNotFound : error;
  }
  return impl_->CreateAt(location, attributes, false, handle);
}

uint16_t Dos::CreateNew(std::string_view path, uint8_t attributes, uint16_t* handle) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) {
    return error == dos::kFileNotFound ? dos::kPathNotFound : error;
  }
  // CreateAt would answer access denied for a directory. For CreateNew the name is simply taken,
  // so the answer is given before going there.
  if (location.kind == EntryKind::kDirectory) return dos::kFileExists;
  return impl_->CreateAt(location, attributes, true, handle);
}

uint16_t Dos::Impl::CloseHandle(uint16_t handle) {
  OpenHandle* opened = HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  if (opened->fd >= 0) {
    // DOS stamps a file it wrote with the clock's time when it is closed, unless the program
    // set a time of its own, which then holds even over later writes.
    if (opened->written || opened->timeSet) {
      const time_t when = opened->timeSet ? opened->setTime : LocalTimeNow();
      // The stamp goes through the descriptor, so it has to come before CloseFile. If it fails,
      // the close still succeeds.
      host::SetModifiedTime(opened->fd, when);
    }
    host::CloseFile(opened->fd);
  }
  *opened = OpenHandle{};
  return dos::kOk;
}

uint16_t Dos::Close(uint16_t handle) {
  impl_->machine.Service();
  return impl_->CloseHandle(handle);
}

uint16_t Dos::Read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
  impl_->machine.Service();
  *done = 0;
  OpenHandle* opened = impl_->HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  if (opened->access == dos::kOpenWrite) return dos::kAccessDenied;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (opened->device != dos::Device::kNone) {
    return impl_->DeviceRead(opened->device, bytes, count, done);
  }
  size_t read = 0;
  // Bytes that arrived before an error are still reported in *done. At the end of the file the
  // result is kOk with *done at 0, which is how a program recognises the end.
  const int error = host::ReadFile(opened->fd, bytes, count, &read);
  *done = static_cast<uint16_t>(read);
  return error != 0 ? dos::kReadFault : dos::kOk;
}

uint16_t Dos::Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
  impl_->machine.Service();
  *done = 0;
  OpenHandle* opened = impl_->HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  if (opened->access == dos::kOpenRead) return dos::kAccessDenied;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (opened->device != dos::Device::kNone) {
    return impl_->DeviceWrite(opened->device, bytes, count, done);
  }
  // Opening for writing touches nothing on the disk; the first write does.
  if (impl_->WriteProtected(opened->drive)) return dos::kWriteProtected;
  // The archive bit is looked up once per handle, at its first write, and stored only if it was
  // clear. Later writes skip the lookup.
  if (!opened->archiveDone) {
    host::EntryStatus st;
    if (host::StatusOfOpen(opened->fd, &st)) {
      const uint8_t attributes = impl_->AttributesOf(opened->hostPath, st);
      if ((attributes & dos::kArchive) == 0) {
        impl_->StoreAttributes(opened->hostPath, attributes | dos::kArchive);
      }
    }
    opened->archiveDone = true;
  }
  opened->written = true;
  // A count of 0 is passed on as well, because an empty write cuts the file off at the current
  // position.
  return impl_->WriteWithinSpace(*opened, bytes, count, done);
}

uint16_t Dos::Seek(uint16_t handle, int32_t offset, dos::SeekFrom from, uint32_t* position) {
  impl_->machine.Service();
  OpenHandle* opened = impl_->HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  if (opened->device != dos::Device::kNone) {
    *position = 0;
    return dos::kOk;
  }
  host::SeekOrigin origin;
  switch (from) {
    case dos::SeekFrom::kStart:
      origin = host::SeekOrigin::kStart;
      break;
    case dos::SeekFrom::kCurrent:
      origin = host::SeekOrigin::kCurrent;
      break;
    case dos::SeekFrom::kEnd:
      origin = host::SeekOrigin::kEnd;
      break;
    default:
      return dos::kInvalidFunction;
  }
  // DOS would take a position before the start (or past 4 GiB) and fail on the next read or
  // write; refusing the seek itself keeps the file pointer where it was, so nothing is written
  // at a wrong place.
  int64_t base = 0;
  if (origin != host::SeekOrigin::kStart && host::SeekFile(opened->fd, 0, origin, &base) != 0) {
    return dos::kSeekError;
  }
  // Done in 64 bits, so the sum cannot overflow. In a file of 10 bytes, -3 from the end gives 10 -
  // 3 = 7. The limit of 0xFFFFFFFF then lets the result fit the 32-bit *position.
  const int64_t target = base + offset;
  if (target < 0 || target > 0xFFFFFFFFLL) return dos::kSeekError;
  int64_t reached = 0;
  if (host::SeekFile(opened->fd, target, host::SeekOrigin::kStart, &reached) != 0) {
    return dos::kSeekError;
  }
  *position = static_cast<uint32_t>(target);
  return dos::kOk;
}

bool Dos::IsDevice(uint16_t handle) const {
  return handle < dos_internal::kHandleCount && impl_->handles[handle].used &&
         impl_->handles[handle].device != dos::Device::kNone;
}

uint16_t Dos::GetFileTime(uint16_t handle, uint16_t* time, uint16_t* date) {
  impl_->machine.Service();
  OpenHandle* opened = impl_->HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  // The clock's time is the answer for a device, and also for a file whose status cannot be read.
  time_t when = impl_->LocalTimeNow();
  host::EntryStatus st;
  if (opened->fd >= 0 && host::StatusOfOpen(opened->fd, &st)) when = st.modified;
  std::tm local{};
  localtime_r(&when, &local);
  *time = dos::PackTime(local);
  *date = dos::PackDate(local);
  return dos::kOk;
}

uint16_t Dos::SetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
  impl_->machine.Service();
  OpenHandle* opened = impl_->HandleOf(handle);
  if (opened == nullptr) return dos::kInvalidHandle;
  // Devices and the interpreter's handle have no host file to stamp, so the call succeeds and
  // changes nothing.
  if (opened->fd < 0 || opened->hostPath.empty()) return dos::kOk;
  if (impl_->WriteProtected(opened->drive)) return dos::kWriteProtected;
  std::tm local = dos::UnpackDateTime(time, date);
  const time_t when = mktime(&local);
  if (host::SetModifiedTime(opened->fd, when) != 0) return dos::kAccessDenied;
  // The time is already on the file, but a later write makes the host change it. CloseHandle
  // therefore sets it once more from this copy.
  opened->timeSet = true;
  opened->setTime = when;
  return dos::kOk;
}

}  // namespace pc
