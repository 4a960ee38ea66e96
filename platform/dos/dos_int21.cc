// The little of INT 21h that programs reach through the vector rather than through the typed
// calls: the version, vectors, date and time, free space, and the list of lists with the memory
// arena chain behind it, laid out in low memory as DOS 3.30 leaves it for a program it has just
// loaded.
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace {

// DOS's data segment holds the list of lists; the word just before it is the segment of the
// first memory control block.
constexpr uint16_t kListSegment = 0x0080;
constexpr uint16_t kListOffset = 0x0026;
constexpr uint16_t kFirstBlock = 0x0200;  // DOS's own block: buffers, files, the shell
constexpr uint16_t kDosOwner = 0x0008;    // owner of the blocks DOS keeps for itself
constexpr uint16_t kEnvironmentBlock = 0x0300;
constexpr uint16_t kEnvironmentParagraphs = 0x0010;
constexpr uint16_t kProgramBlock = kEnvironmentBlock + kEnvironmentParagraphs + 1;
constexpr uint16_t kProgramSegment = kProgramBlock + 1;  // the PSP, owner of both blocks
// What a program of the suite occupies once loaded with its data and heap: 160 KB.
constexpr uint16_t kProgramParagraphs = 160 * 64;

void WriteBlock(Memory& memory, uint16_t segment, char signature, uint16_t owner,
                uint16_t paragraphs) {
  memory.Poke(segment, 0, static_cast<uint8_t>(signature));
  memory.PokeW(segment, 1, owner);
  memory.PokeW(segment, 3, paragraphs);
}

}  // namespace

void Dos::Impl::InstallInt21() {
  Memory& memory = machine.memory();
  memory.PokeW(kListSegment, kListOffset - 2, kFirstBlock);
  const uint16_t top = static_cast<uint16_t>(memory.PeekW(bda::kSegment, bda::kMemorySizeKb) * 64);
  WriteBlock(memory, kFirstBlock, 'M', kDosOwner, kEnvironmentBlock - kFirstBlock - 1);
  WriteBlock(memory, kEnvironmentBlock, 'M', kProgramSegment, kEnvironmentParagraphs);
  const uint16_t freeBlock = kProgramSegment + kProgramParagraphs;
  if (top > freeBlock + 1) {
    WriteBlock(memory, kProgramBlock, 'M', kProgramSegment, kProgramParagraphs);
    WriteBlock(memory, freeBlock, 'Z', 0, static_cast<uint16_t>(top - freeBlock - 1));
  } else {
    // A machine too small for the figure above: the program has all that is left.
    WriteBlock(memory, kProgramBlock, 'Z', kProgramSegment,
               static_cast<uint16_t>(top > kProgramSegment ? top - kProgramSegment : 0));
  }

  const FarPtr routine = machine.InstallRoutine(
      [this](Regs& regs) {
        regs.carry = false;
        switch (regs.AH()) {
          case 0x25:  // set vector AL to DS:DX
            machine.SetVector(regs.AL(), {regs.ds, regs.dx});
            break;
          case 0x2A: {  // date
            const std::tm local = machine.LocalTime();
            regs.cx = static_cast<uint16_t>(local.tm_year + 1900);
            regs.SetDH(static_cast<uint8_t>(local.tm_mon + 1));
            regs.SetDL(static_cast<uint8_t>(local.tm_mday));
            regs.SetAL(static_cast<uint8_t>(local.tm_wday));
            break;
          }
          case 0x2C: {  // time
            const std::tm local = machine.LocalTime();
            regs.SetCH(static_cast<uint8_t>(local.tm_hour));
            regs.SetCL(static_cast<uint8_t>(local.tm_min));
            regs.SetDH(static_cast<uint8_t>(local.tm_sec));
            regs.SetDL(static_cast<uint8_t>(machine.Now() / (10 * 1'000'000) % 100));
            break;
          }
          case 0x30:  // version: 3.30
            regs.ax = 0x1E03;
            regs.bx = 0;
            regs.cx = 0;
            break;
          case 0x35: {  // get vector AL into ES:BX
            const FarPtr vector = machine.GetVector(regs.AL());
            regs.es = vector.seg;
            regs.bx = vector.off;
            break;
          }
          case 0x36: {  // free space of drive DL (0 = current); AX = FFFFh for no such drive
            dos::DiskFree free;
            if (DiskFreeOfDrive(regs.DL(), &free) != dos::kOk) {
              regs.ax = 0xFFFF;
              break;
            }
            regs.ax = free.sectorsPerCluster;
            regs.bx = free.availableClusters;
            regs.cx = free.bytesPerSector;
            regs.dx = free.totalClusters;
            break;
          }
          case 0x52:  // list of lists into ES:BX
            regs.es = kListSegment;
            regs.bx = kListOffset;
            break;
          default:
            regs.ax = dos::kInvalidFunction;
            regs.carry = true;
            break;
        }
      },
      true);
  machine.SetVector(ivt::kDos, routine);
}

}  // namespace pc
