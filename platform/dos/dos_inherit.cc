// The record a program of the suite and the one it starts through EXEC hand each other: on a PC
// both would simply share the BIOS data area, the screen and DOS's current directories; here
// each is its own process, so the parent writes them down before the start and the child writes
// them back at its end.

#include <array>
#include <cstring>
#include <string>

#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace pc {
namespace dos_internal {

// Layout of the record (little-endian, fixed size):
//   0    8  magic "PCSTATE1"
//   8    1  writer: 0 = the parent before EXEC, 1 = the child at its end
//   9    1  BIOS video mode
//   10   256  BIOS data area 0040:0000-00FF
//   266  4000 screen (80 x 25 cells of character and attribute) at B800h, B000h in mode 7
//   4266 1  current drive (0 = A)
//   4267 26 x 64: per drive, the length of its current directory and its bytes (after "X:\")
//   5931 26 x 8: per drive given its free space, what is left of it; all bits set for the others
inline constexpr std::string_view kStateMagic = "PCSTATE1";
inline constexpr size_t kWriterOffset = 8;
inline constexpr size_t kModeOffset = 9;
inline constexpr size_t kBdaOffset = 10;
inline constexpr size_t kBdaSize = 256;
inline constexpr size_t kScreenOffset = kBdaOffset + kBdaSize;
inline constexpr size_t kScreenSize = 4000;
inline constexpr size_t kDriveOffset = kScreenOffset + kScreenSize;
inline constexpr size_t kDirectoriesOffset = kDriveOffset + 1;
inline constexpr size_t kDirectorySlot = 64;
inline constexpr size_t kFreeSpaceOffset = kDirectoriesOffset + kDriveCount * kDirectorySlot;
inline constexpr size_t kFreeSpaceSlot = 8;
inline constexpr uint64_t kNoGivenSpace = ~uint64_t{0};
inline constexpr size_t kStateSize = kFreeSpaceOffset + kDriveCount * kFreeSpaceSlot;
static_assert(kStateSize == kInheritedStateSize);
static_assert(kDirectorySlot == kMaxDirectoryLength + 1);

inline constexpr uint8_t kWrittenByParent = 0;
inline constexpr uint8_t kWrittenByChild = 1;

namespace {

uint32_t ScreenLinear(uint8_t mode) {
  return Memory::Linear(mode == 7 ? kMonoVideoSegment : kColourVideoSegment, 0);
}

}  // namespace

bool SaveState(Machine& machine, int fd, bool byChild) {
  std::array<uint8_t, kStateSize> record{};
  std::memcpy(record.data(), kStateMagic.data(), kStateMagic.size());
  record[kWriterOffset] = byChild ? kWrittenByChild : kWrittenByParent;
  const Memory& memory = machine.memory();
  const uint8_t mode = memory.Peek(bda::kSegment, bda::kVideoMode);
  record[kModeOffset] = mode;
  memory.CopyOut(Memory::Linear(bda::kSegment, 0), record.data() + kBdaOffset, kBdaSize);
  memory.CopyOut(ScreenLinear(mode), record.data() + kScreenOffset, kScreenSize);
  Dos& dos = machine.dos();
  record[kDriveOffset] = dos.GetCurrentDrive();
  for (int drive = 0; drive < kDriveCount; ++drive) {
    std::string directory;
    if (!dos.DriveExists(static_cast<uint8_t>(drive)) ||
        dos.GetCurrentDirectory(static_cast<uint8_t>(drive + 1), &directory) != dos::kOk ||
        directory.size() > kMaxDirectoryLength) {
      continue;
    }
    uint8_t* slot = record.data() + kDirectoriesOffset + drive * kDirectorySlot;
    slot[0] = static_cast<uint8_t>(directory.size());
    std::memcpy(slot + 1, directory.data(), directory.size());
  }
  for (int drive = 0; drive < kDriveCount; ++drive) {
    const uint64_t free = dos.GivenFreeBytes(static_cast<uint8_t>(drive)).value_or(kNoGivenSpace);
    for (size_t i = 0; i < kFreeSpaceSlot; ++i) {
      record[kFreeSpaceOffset + drive * kFreeSpaceSlot + i] = static_cast<uint8_t>(free >> (8 * i));
    }
  }
  return host::ReplaceContents(fd, record.data(), record.size());
}

namespace {

// Reads a record; false when there is none (or it is not whole).
bool ReadState(int fd, std::array<uint8_t, kStateSize>* record) {
  if (!host::ReadFromStart(fd, record->data(), record->size())) return false;
  return std::memcmp(record->data(), kStateMagic.data(), kStateMagic.size()) == 0;
}

void ApplyState(Machine& machine, const std::array<uint8_t, kStateSize>& record) {
  Memory& memory = machine.memory();
  const bool givenBack = record[kWriterOffset] == kWrittenByChild;
  // The parent's timer went on counting while the child ran: its tick count is the right one.
  std::array<uint8_t, 5> ticks{};
  const uint32_t ticksLinear = Memory::Linear(bda::kSegment, bda::kTickCount);
  if (givenBack) memory.CopyOut(ticksLinear, ticks.data(), ticks.size());
  memory.CopyIn(Memory::Linear(bda::kSegment, 0), record.data() + kBdaOffset, kBdaSize);
  if (givenBack) memory.CopyIn(ticksLinear, ticks.data(), ticks.size());
  memory.CopyIn(ScreenLinear(record[kModeOffset]), record.data() + kScreenOffset, kScreenSize);
  // A program starting on its parent's screen writes in the whole of it, in its mode; a parent
  // taking the screen back keeps its own window, as its run-time library holds it.
  if (!givenBack) machine.console().ResetWindow();

  Dos& dos = machine.dos();
  for (int drive = 0; drive < kDriveCount; ++drive) {
    const uint8_t* slot = record.data() + kDirectoriesOffset + drive * kDirectorySlot;
    if (!dos.DriveExists(static_cast<uint8_t>(drive)) || slot[0] > kMaxDirectoryLength) continue;
    const std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\" +
                             std::string(reinterpret_cast<const char*>(slot + 1), slot[0]);
    dos.ChangeDirectory(path);  // a directory gone meanwhile leaves the drive where it was
  }
  // What the child wrote took from the same disk. A child starting takes its figure from its
  // settings, which its parent wrote from the same count.
  for (int drive = 0; givenBack && drive < kDriveCount; ++drive) {
    uint64_t free = 0;
    for (size_t i = 0; i < kFreeSpaceSlot; ++i) {
      free |= uint64_t{record[kFreeSpaceOffset + drive * kFreeSpaceSlot + i]} << (8 * i);
    }
    if (free != kNoGivenSpace) dos.SetGivenFreeBytes(static_cast<uint8_t>(drive), free);
  }
  dos.SetCurrentDrive(record[kDriveOffset]);
}

}  // namespace

bool StateGivenBack(int fd) {
  std::array<uint8_t, kStateSize> record;
  return ReadState(fd, &record) && record[kWriterOffset] == kWrittenByChild;
}

}  // namespace dos_internal

bool SaveInheritedState(Machine& machine, int fd) {
  return dos_internal::SaveState(machine, fd, true);
}

bool LoadInheritedState(Machine& machine, int fd) {
  std::array<uint8_t, dos_internal::kStateSize> record;
  if (!dos_internal::ReadState(fd, &record)) return false;
  dos_internal::ApplyState(machine, record);
  return true;
}

}  // namespace pc
