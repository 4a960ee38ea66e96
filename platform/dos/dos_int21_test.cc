// INT 21h through the vector: version, vectors, date and time, the list of lists and the arena.
#include "platform/bios/bios_data.h"
#include "platform/dos/dos_testing.h"

namespace pc::testing {
namespace {

struct Block {
  char signature;
  uint16_t segment, owner, paragraphs;
};

// Asks function 52h for the list of lists, takes the first block's segment from the word just
// below ES:BX, and follows the headers from there. A block with an unknown signature ends the walk
// without being added, so a broken chain shows up as a list that does not end in 'Z'. The limit of
// 100 blocks bounds the walk.
std::vector<Block> ArenaChain(Machine& machine) {
  Regs regs;
  regs.ax = 0x5200;
  machine.Int(0x21, regs);
  std::vector<Block> chain;
  const Memory& memory = machine.memory();
  // Held in 32 bits so that a step past FFFFh ends the loop instead of wrapping round to low
  // memory.
  uint32_t segment = memory.PeekW(regs.es, static_cast<uint16_t>(regs.bx - 2));
  while (segment < 0x10000 && chain.size() < 100) {
    const auto seg = static_cast<uint16_t>(segment);
    const char signature = static_cast<char>(memory.Peek(seg, 0));
    if (signature != 'M' && signature != 'Z') break;
    chain.push_back({signature, seg, memory.PeekW(seg, 1), memory.PeekW(seg, 3)});
    if (signature == 'Z') break;
    // The size leaves out the header's own paragraph, hence the 1: the block at 0300h with 10h
    // paragraphs leads to 0311h.
    segment += chain.back().paragraphs + 1u;
  }
  return chain;
}

class DosInt21Test : public DosTest {};

TEST_F(DosInt21Test, TheArenaChainCoversConventionalMemory) {
  // Both sizes leave room above the program, whose free block starts at 2B12h: 256 KB ends at
  // paragraph 4000h, 640 KB at A000h.
  for (uint16_t kb : {640, 256}) {
    settings_.machine.memoryKb = kb;
    Boot();
    const std::vector<Block> chain = ArenaChain(machine());
    ASSERT_GE(chain.size(), 3u) << kb;
    EXPECT_EQ(chain.back().signature, 'Z');
    const Block& last = chain.back();
    EXPECT_EQ(last.segment + last.paragraphs + 1u, kb * 64u) << kb;
    // The program's block belongs to its PSP, which follows the block's header.
    const Block& program = chain[chain.size() - 2];
    EXPECT_EQ(program.owner, program.segment + 1);
    EXPECT_EQ(last.owner, 0) << "free memory at the top";
    EXPECT_GT(last.paragraphs, 0) << kb;
  }
}

TEST_F(DosInt21Test, VersionVectorsDateAndTime) {
  Regs regs;
  regs.ax = 0x3000;
  machine().Int(0x21, regs);
  EXPECT_EQ(regs.AL(), 3);
  EXPECT_EQ(regs.AH(), 30);

  regs = {};
  regs.ax = 0x2560;
  regs.ds = 0x1234;
  regs.dx = 0x5678;
  machine().Int(0x21, regs);
  regs = {};
  regs.ax = 0x3560;
  machine().Int(0x21, regs);
  EXPECT_EQ(regs.es, 0x1234);
  EXPECT_EQ(regs.bx, 0x5678);

  regs = {};
  regs.ax = 0x2A00;
  machine().Int(0x21, regs);
  EXPECT_EQ(regs.cx, 2001);
  EXPECT_EQ(regs.DH(), 3);
  EXPECT_EQ(regs.DL(), 5);
  regs = {};
  regs.ax = 0x2C00;
  machine().Int(0x21, regs);
  EXPECT_EQ(regs.CH(), 9);

  regs = {};
  regs.ax = 0x3D00;  // files go through the typed calls only
  machine().Int(0x21, regs);
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, dos::kInvalidFunction);
}

}  // namespace
}  // namespace pc::testing
