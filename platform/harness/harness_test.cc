// The key script run on the virtual clock: when keys, holds, clicks, waits and untils happen.
#include "platform/harness/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/machine.h"

namespace pc {

using host::KeyEvent;
using host::ScriptCommand;
namespace {

constexpr uint8_t kAltFlag = 0x08;

class HarnessTest : public ::testing::Test {
 protected:
  // A machine with the script, not started yet.
  void Build(const std::string& script) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, &commands, &error)) << error;
    if (machine_) machine_->SetHarness(nullptr);
    harness_.reset();  // a harness never outlives its machine: its events live there
    machine_ = std::make_unique<Machine>(Settings::ForTest());
    harness_ = std::make_unique<Harness>(*machine_, std::move(commands));
    machine_->SetHarness(harness_.get());
  }
  void Run(const std::string& script) {
    Build(script);
    harness_->Start();
    start_ = machine_->Now();
  }
  void TearDown() override {
    if (machine_) machine_->SetHarness(nullptr);
  }

  Machine& m() { return *machine_; }
  // Lets the machine run, idle, until that many milliseconds after the script started.
  void RunTo(uint32_t ms) {
    const Nanos until = start_ + Nanos{ms} * kNsPerMs;
    while (m().Now() < until) m().IdleUntil(until);
  }
  // Milliseconds since the script started, as a real number.
  double Elapsed() const { return double(machine_->Now() - start_) / double(kNsPerMs); }
  // Keys in the BIOS buffer.
  int KeysInBuffer() {
    const uint16_t head = m().memory().PeekW(bda::kSegment, bda::kKbdHead);
    const uint16_t tail = m().memory().PeekW(bda::kSegment, bda::kKbdTail);
    const int size = m().memory().PeekW(bda::kSegment, bda::kKbdBufEnd) -
                     m().memory().PeekW(bda::kSegment, bda::kKbdBufStart);
    return ((tail - head + size) % size) / 2;
  }
  bool AltDown() { return m().memory().Peek(bda::kSegment, bda::kKeyboardFlags) & kAltFlag; }
  // Waits for the next key and gives its character, noting when it came.
  uint8_t NextKey(double* atMs) {
    while (!bios::KeyAvailable(m())) m().Idle();
    *atMs = Elapsed();
    return uint8_t(bios::ReadKey(m()) & 0xFF);
  }
  uint16_t MouseButtons() { return m().Int(0x33, 0x0003).bx; }

  std::unique_ptr<Machine> machine_;
  std::unique_ptr<Harness> harness_;
  Nanos start_ = 0;
};

TEST_F(HarnessTest, AKeyWaitsForTheEmptyBufferAtMostOneSecond) {
  Run("text \"abc\"\n");
  RunTo(10);
  EXPECT_EQ(KeysInBuffer(), 1);
  RunTo(990);
  EXPECT_EQ(KeysInBuffer(), 1) << "b waits while a is unread";
  RunTo(1010);
  EXPECT_EQ(KeysInBuffer(), 2) << "b goes one second after a";
  // Once the program reads, the next key follows at once.
  double at = 0;
  EXPECT_EQ(NextKey(&at), 'a');
  EXPECT_EQ(NextKey(&at), 'b');
  EXPECT_EQ(NextKey(&at), 'c');
  EXPECT_LT(at, 1020.0);
}

TEST_F(HarnessTest, HoldKeepsTheKeyDownWithoutRepeat) {
  Run("hold Alt 3000\nhold a 2000\n");
  RunTo(10);
  EXPECT_TRUE(AltDown());
  RunTo(2990);
  EXPECT_TRUE(AltDown());
  RunTo(3010);
  EXPECT_FALSE(AltDown());
  RunTo(5500);
  EXPECT_EQ(KeysInBuffer(), 1) << "a held two seconds types one a";
}

TEST_F(HarnessTest, AHeldKeyWaitsForTheEmptyBufferToo) {
  Run("text \"q\"\nhold Alt 500\n");
  RunTo(500);
  EXPECT_FALSE(AltDown()) << "q is still unread";
  RunTo(1010);
  EXPECT_TRUE(AltDown());
  RunTo(1520);
  EXPECT_FALSE(AltDown());
}

TEST_F(HarnessTest, PrefixesStayHeldUntilTheKeyIsTaken) {
  constexpr uint8_t kShiftFlags = bda::kLeftShift | bda::kRightShift;
  struct PrefixCase {
    const char* script;
    uint16_t key;   // the BIOS key word read
    uint8_t flags;  // the shift flags that must be down when it is read
  };
  const PrefixCase kCases[] = {
      {"key Shift-Backspace\n", 0x0E08, kShiftFlags},
      {"key Ctrl-Shift-F1\n", 0x5E00, uint8_t(kShiftFlags | bda::kCtrl)},
      {"key Alt-F3\n", 0x6A00, bda::kAlt},
  };
  for (const PrefixCase& c : kCases) {
    Run(c.script);
    RunTo(300);
    const uint8_t held = m().memory().Peek(bda::kSegment, bda::kKeyboardFlags);
    EXPECT_NE(held & c.flags, 0) << c.script << "the key is still unread";
    ASSERT_TRUE(bios::KeyAvailable(m())) << c.script;
    EXPECT_EQ(bios::ReadKey(m()), c.key) << c.script;
    EXPECT_NE(m().memory().Peek(bda::kSegment, bda::kKeyboardFlags) & c.flags, 0)
        << c.script << "read with the key";
    RunTo(400);
    EXPECT_EQ(m().memory().Peek(bda::kSegment, bda::kKeyboardFlags) & c.flags, 0)
        << c.script << "released once taken";
  }
  // Never read: released after a key's patience all the same.
  Run("key Shift-Backspace\n");
  RunTo(1100);
  EXPECT_EQ(m().memory().Peek(bda::kSegment, bda::kKeyboardFlags) & kShiftFlags, 0);
}

TEST_F(HarnessTest, ClicksHoldTheButtonsAHandsTime) {
  const struct {
    const char* script;
    uint16_t buttons;
    bool twice;
  } cases[] = {
      {"click 10 5\n", 1, false},
      {"click 10 5 right double\n", 2, true},
      {"click 10 5 both\n", 3, false},
  };
  for (const auto& c : cases) {
    Run(c.script);
    RunTo(75);
    const Regs at = m().Int(0x33, 0x0003);
    EXPECT_EQ(at.bx, c.buttons) << c.script;
    EXPECT_EQ(at.cx, 9 * 8) << c.script;
    EXPECT_EQ(at.dx, 4 * 8) << c.script;
    RunTo(225);
    EXPECT_EQ(MouseButtons(), 0) << c.script;
    RunTo(375);
    EXPECT_EQ(MouseButtons(), c.twice ? c.buttons : 0) << c.script;
    RunTo(525);
    EXPECT_EQ(MouseButtons(), 0) << c.script;
  }
}

TEST_F(HarnessTest, AWaitEndsOnTimeAfterAKeyThatWaited) {
  // b has to wait for a, so a wake-up one second after a is pending when b goes; the wait that
  // follows still ends on its own time, not at some later event.
  Run("text \"ab\"\nwait 2000\ntext \"c\"\n");
  RunTo(300);
  double at = 0;
  EXPECT_EQ(NextKey(&at), 'a');
  EXPECT_EQ(NextKey(&at), 'b');
  const double bAt = at;
  EXPECT_EQ(NextKey(&at), 'c');
  EXPECT_NEAR(at - bAt, 2000.0, 1.5);
}

TEST_F(HarnessTest, UntilGoesOnWhenTheTextIsShown) {
  Run("until \"PRET\" 500\ntext \"k\"\n");
  RunTo(300);
  EXPECT_EQ(KeysInBuffer(), 0);
  m().console().Write("PRET");
  RunTo(320);
  EXPECT_EQ(KeysInBuffer(), 1);
}

using HarnessDeathTest = HarnessTest;

TEST_F(HarnessDeathTest, UntilStopsTheRunWhenTheTextNeverComes) {
  EXPECT_EXIT(
      {
        Run("until \"JAMAIS\" 500\n");
        RunTo(600);
      },
      ::testing::ExitedWithCode(125), "");
  // An explicit 0 looks once, at once.
  EXPECT_EXIT(
      {
        Run("until \"JAMAIS\" 0\n");
        RunTo(10);
      },
      ::testing::ExitedWithCode(125), "");
}

TEST_F(HarnessTest, UntilWithNoTimeLooksOnceWhenTheTextIsThere) {
  Build("until \"PRET\" 0\ntext \"k\"\n");
  m().console().Write("PRET");
  harness_->Start();
  start_ = m().Now();
  RunTo(10);
  EXPECT_EQ(KeysInBuffer(), 1);
}

}  // namespace
}  // namespace pc
