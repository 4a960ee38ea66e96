// DOS attributes of host files. Read-only, hidden, system and archive are kept by the attribute
// store (extended attribute or sidecar); a host file nobody may write shows as read-only too.
// The platform enforces read-only itself: the programs may run as root, which the host's mode
// bits would not stop.
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;

namespace {
constexpr uint8_t kStoredBits = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kArchive;
constexpr uint8_t kInterpreterAttributes = dos::kReadOnly | dos::kHidden | dos::kSystem;
}  // namespace

uint8_t Dos::Impl::AttributesOf(const std::string& hostPath, const host::EntryStatus& st) const {
  const bool directory = st.IsDirectory();
  // A file nobody marked is taken as changed since the last backup, as DOS marks every file it
  // writes; a directory carries no archive bit.
  uint8_t attributes = directory ? 0 : dos::kArchive;
  if (const auto stored = this->attributes.Get(hostPath)) attributes = *stored & kStoredBits;
  if (directory) attributes |= dos::kDirectory;
  if (!st.Writable()) attributes |= dos::kReadOnly;
  return attributes;
}

bool Dos::Impl::StoreAttributes(const std::string& hostPath, uint8_t attributes) {
  return this->attributes.Set(hostPath, attributes & kStoredBits);
}

void Dos::SetAttributeSidecarOnly(bool sidecarOnly) {
  impl_->attributes.SetMode(sidecarOnly ? host::AttributeStore::Mode::kSidecarOnly
                                        : host::AttributeStore::Mode::kAuto);
}

uint16_t Dos::GetAttributes(std::string_view path, uint8_t* attributes) {
  impl_->machine.Service();
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return error;
  if (location.device != dos::Device::kNone) {
    *attributes = 0;
    return dos::kOk;
  }
  switch (location.kind) {
    case EntryKind::kFile:
    case EntryKind::kDirectory:
      *attributes = impl_->AttributesOf(location.hostPath, location.st);
      return dos::kOk;
    case EntryKind::kInterpreter:
      *attributes = kInterpreterAttributes;
      return dos::kOk;
    case EntryKind::kMissing:
    case EntryKind::kBlocked:
      break;
  }
  return dos::kFileNotFound;
}

uint16_t Dos::SetAttributes(std::string_view path, uint8_t attributes) {
  impl_->machine.Service();
  if ((attributes & (dos::kDirectory | dos::kVolumeLabel)) != 0) return dos::kAccessDenied;
  Location location;
  if (const uint16_t error = impl_->Locate(path, &location)) return error;
  if (location.device != dos::Device::kNone || location.IsRoot()) return dos::kAccessDenied;
  if (location.kind == EntryKind::kInterpreter) return dos::kAccessDenied;
  if (location.kind != EntryKind::kFile && location.kind != EntryKind::kDirectory) {
    return dos::kFileNotFound;
  }
  if (impl_->WriteProtected(location.drive)) return dos::kWriteProtected;
  // Clearing read-only on a file the host marked unwritable makes it writable for its owner, so
  // that what DOS then allows, the host allows too.
  if ((attributes & dos::kReadOnly) == 0 && !location.st.Writable()) {
    if (host::SetPermissions(location.hostPath, location.st.permissions | 0200) != 0) {
      return dos::kAccessDenied;
    }
  }
  if (!impl_->StoreAttributes(location.hostPath, attributes)) return dos::kAccessDenied;
  return dos::kOk;
}

}  // namespace pc
