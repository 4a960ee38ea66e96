#include "ui/services.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_data.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

TEST(Hex, WordsDigitsAndParsing) {
  EXPECT_EQ(HexWord(0x3F8), "03F8");
  EXPECT_EQ(HexWord(0xABCD), "ABCD");
  EXPECT_EQ(HexDigits(0x3F8, 4), "03F8");
  EXPECT_EQ(HexDigits(0x3F8, 2), "F8");
  uint16_t v = 0;
  EXPECT_FALSE(ParseHex("3f8", &v));
  EXPECT_EQ(v, 0x3F8);
  EXPECT_FALSE(ParseHex("FFFF", &v));
  EXPECT_EQ(v, 0xFFFF);
  v = 7;
  EXPECT_TRUE(ParseHex("12345", &v));
  EXPECT_TRUE(ParseHex("3G8", &v));
  EXPECT_TRUE(ParseHex("", &v));
  EXPECT_EQ(v, 7);  // a failed parse leaves the value
}

TEST(TicksToTime, Table) {
  struct Case {
    uint32_t ticks;
    ClockTime expected;
  };
  const Case kCases[] = {
      {0, {0, 0, 0}},
      {1093, {0, 1, 0}},
      {1091, {0, 0, 59}},
      {19, {0, 0, 1}},
      {65543, {1, 0, 0}},
      {65530, {1, 0, 0}},  // 60 minutes carry into the hour
      {pc::bda::kTicksPerDay, {24, 0, 0}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TicksToTime(c.ticks), c.expected) << c.ticks;
  }
}

TEST(ComputeBilledMinutes, AStartedMinuteCountsWhole) {
  // 61 seconds of connection at 18.2065 ticks a second.
  EXPECT_EQ(ComputeBilledMinutes(1111, 0).billedMinutes, 2u);
  EXPECT_EQ(ComputeBilledMinutes(1092, 0).billedMinutes, 1u);
  EXPECT_EQ(ComputeBilledMinutes(0, 0).billedMinutes, 0u);
  // A whole day adds 24 hours.
  const BilledTime b = ComputeBilledMinutes(1092, 1);
  EXPECT_EQ(b.time.hours, 24);
  EXPECT_EQ(b.billedMinutes, 24u * 60 + 1);
}

TEST(AddTime, CarriesSecondsAndMinutes) {
  ClockTime t{1, 59, 50};
  AddTime(t, 0, 0, 15);
  EXPECT_EQ(t, (ClockTime{2, 0, 5}));
  AddTime(t, 1, 70, 0);
  EXPECT_EQ(t, (ClockTime{4, 10, 5}));
}

TEST(Options, WordsValuesAndSharedArguments) {
  const std::vector<std::string> args = {"/x+/b-", "/C=monfich.cnf", "/SENSIBILITE=2", "/S-",
                                         "fichier"};
  EXPECT_TRUE(HasOption(args, "X+"));
  EXPECT_TRUE(HasOption(args, "b-"));
  EXPECT_TRUE(HasOption(args, "SENSIBILITE=2"));
  EXPECT_FALSE(HasOption(args, "SENSIBILITE=1"));
  EXPECT_TRUE(HasOption(args, "S-"));
  EXPECT_FALSE(HasOption(args, "S"));
  EXPECT_FALSE(HasOption(args, "FICHIER"));  // not introduced by "/"
  std::string value;
  EXPECT_TRUE(OptionValue(args, "C", &value));
  EXPECT_EQ(value, "MONFICH.CNF");
  EXPECT_FALSE(OptionValue(args, "CONFIG", &value));
  EXPECT_TRUE(OptionValue({"/C=A/X+"}, "C", &value));
  EXPECT_EQ(value, "A");
}

class ServicesTest : public testing::ToolkitTest {};

TEST_F(ServicesTest, OptionsComeFromTheCommandTail) {
  machine.dos().SetCommandTail(" /DC  /c=toto");
  EXPECT_TRUE(HasOption(tk, "dc"));
  std::string value;
  EXPECT_TRUE(OptionValue(tk, "C", &value));
  EXPECT_EQ(value, "TOTO");
}

TEST_F(ServicesTest, KeyboardLockFlags) {
  SetCapsLock(tk, true);
  SetScrollLock(tk, true);
  EXPECT_TRUE(CapsLockOn(tk));
  EXPECT_TRUE(ScrollLockOn(tk));
  EXPECT_EQ(machine.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags) & 0x50, 0x50);
  SetCapsLock(tk, false);
  EXPECT_FALSE(CapsLockOn(tk));
  EXPECT_TRUE(ScrollLockOn(tk));
}

TEST_F(ServicesTest, BeepSoundsOnlyWhenAllowed) {
  Beep(tk, 1000, 50);
  ASSERT_EQ(machine.speaker().tones().size(), 1u);
  const pc::Speaker::Tone tone = machine.speaker().tones()[0];
  EXPECT_NEAR(tone.hertz, 1000, 5);
  EXPECT_EQ((tone.end - tone.start) / pc::kNsPerMs, 50);
  flags.SoundEnabled = false;
  Beep(tk, 1000, 50);
  EXPECT_EQ(machine.speaker().tones().size(), 1u);
}

TEST_F(ServicesTest, APrinterThatIsNotThereIsAFault) {
  // LPT1 with nothing behind it is not ready, and a byte sent to it fails.
  EXPECT_FALSE(PrinterReady(tk));
  EXPECT_NE(PrintChar(tk, 'A'), 0);
  EXPECT_TRUE(flags.PrinterFault);
  PrinterReady(tk);
  EXPECT_FALSE(flags.PrinterFault);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A memory arena chain laid out by the test, behind a list of lists at 0100:0026.
class FreeMemoryTest : public testing::ToolkitTest {
 protected:
  static constexpr uint16_t kListSegment = 0x0100;

  FreeMemoryTest() {
    previous_ = machine.GetVector(0x21);
    machine.SetVector(0x21, machine.InstallRoutine([this](pc::Regs& r) {
      if (r.AH() == 0x52) {
        r.es = kListSegment;
        r.bx = 0x0026;
      } else {
        machine.CallFar(previous_, r);
      }
    }));
  }
  ~FreeMemoryTest() override { machine.SetVector(0x21, previous_); }

  struct Block {
    char signature;
    uint16_t owner;
    uint16_t size;  // paragraphs
  };
  // Lays the blocks out one after another from segment 0200h.
  void Chain(std::initializer_list<Block> blocks) {
    pc::Memory& mem = machine.memory();
    mem.PokeW(kListSegment, 0x0024, 0x0200);
    uint16_t segment = 0x0200;
    for (const Block& b : blocks) {
      mem.Poke(segment, 0, static_cast<uint8_t>(b.signature));
      mem.PokeW(segment, 1, b.owner == 0xFFFF ? static_cast<uint16_t>(segment + 1) : b.owner);
      mem.PokeW(segment, 3, b.size);
      segment = static_cast<uint16_t>(segment + b.size + 1);
    }
  }

  pc::FarPtr previous_;
};

constexpr uint16_t kOwnBlock = 0xFFFF;  // owned by the block itself plus one

TEST_F(FreeMemoryTest, TheLastQualifyingBlocksOwnerIsCounted) {
  // DOS's block, a program with its own block and one more block of its, then free memory.
  Chain({{'M', 0x0008, 0x0010}, {'M', kOwnBlock, 0x00FF}, {'Z', 0x0000, 0x0FFF}});
  EXPECT_EQ(FreeMemoryKB(tk), 64u);  // 1000h paragraphs of free memory
}

TEST_F(FreeMemoryTest, AllBlocksOfThatOwnerAddUp) {
  // The program's own block (at 0211h, owner 0212h) is the last qualifying one; its other
  // block at the end counts too.
  Chain({{'M', 0x0008, 0x0010}, {'M', kOwnBlock, 0x03FF}, {'Z', 0x0212, 0x03FF}});
  EXPECT_EQ(FreeMemoryKB(tk), 32u);
}

TEST_F(FreeMemoryTest, ABrokenChainStopsTheWalk) {
  Chain({{'M', 0x0008, 0x003F}, {'X', 0x0000, 0x0FFF}});
  EXPECT_EQ(FreeMemoryKB(tk), 1u);  // only DOS's block of 40h paragraphs qualifies
  Chain({{'X', 0x0000, 0x0FFF}});
  EXPECT_EQ(FreeMemoryKB(tk), 0u);
}

}  // namespace
}  // namespace ui
