/*
 * Checks the keyboard from the translation tables up to the words a program reads back. The table
 * tests call the kbd functions directly with a scan code and shift flags. The fixture tests give
 * key events to a whole Machine, whose clock has to run before the bytes have passed through IRQ 1
 * and INT 09h, and then look at the BIOS data area or read keys through INT 16h. Some of them put
 * their own routine on an interrupt vector to watch or replace a step of that path.
 */
#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/key_translation.h"
#include "platform/devices/speaker.h"
#include "platform/host/display.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"

namespace pc {
namespace {

using host::KeyEvent;

constexpr uint8_t kScanA = 0x1E;
constexpr uint8_t kScanF11 = 0x57;

// GoogleTest builds a new fixture, and with it a new machine, for each test, so lock states,
// buffer contents and hooked vectors never carry over from one test to the next.
class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() : m_(Settings::ForTest()) {}

  // Queues the events and lets the machine run until the controller has sent every byte.
  void Send(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) m_.keyboard().HostKey(e);
    // One event can take two bytes, an E0h prefix and the code, with about a millisecond between
    // bytes. Four milliseconds for each event and four more leave room for that: a Tap is two
    // events and gets 12 ms.
    m_.Delay(uint32_t(4 * events.size() + 4));
  }
  void Tap(uint8_t scan, bool extended = false) {
    Send({{scan, extended, true}, {scan, extended, false}});
  }
  // An unknown name fails the test, but ASSERT_TRUE only leaves this helper; the calling test runs
  // on without the strokes.
  void Name(const char* name) {
    std::vector<KeyEvent> strokes;
    ASSERT_TRUE(host::KeyStrokesForName(name, &strokes)) << name;
    Send(strokes);
  }
  uint16_t Peek(uint16_t offset) { return m_.memory().PeekW(bda::kSegment, offset); }
  uint8_t Flags() { return m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags); }
  // Asks for a key before each read because ReadKey waits while the buffer is empty. The words
  // come in the form the old INT 16h functions give: a grey Up stored as 48E0h arrives here as
  // 4800h, and F11 is dropped.
  std::vector<uint16_t> DrainKeys() {
    std::vector<uint16_t> keys;
    uint16_t key = 0;
    while (bios::KeyAvailable(m_, &key)) keys.push_back(bios::ReadKey(m_));
    return keys;
  }

  Machine m_;
};

// --- The translation tables --------------------------------------------------------------------

struct TranslationCase {
  const char* what;
  uint8_t scan;
  bool extended;
  uint8_t flags;
  // High byte the scan or extended code, low byte the character. 0 means that the combination
  // stores nothing, which is not the same as Ctrl-2, a NUL character stored as 0300h.
  uint16_t word;
};

// Shift and Caps Lock cancel each other on letters, so both together give 1E61h, a small "a"
// again; Num Lock and Shift do the same on the keypad. Grey keys carry E0h in the low byte to tell
// them from keypad keys with the same scan code, and they ignore Num Lock.
TEST(KeyTranslationTest, ShiftLockAndModifierTables) {
  const uint8_t shift = bda::kLeftShift;
  const uint8_t caps = bda::kCapsLock;
  const uint8_t num = bda::kNumLock;
  const TranslationCase cases[] = {
      {"a", kScanA, false, 0, 0x1E61},
      {"Shift-a", kScanA, false, shift, 0x1E41},
      {"Caps a", kScanA, false, caps, 0x1E41},
      {"Caps Shift-a", kScanA, false, uint8_t(caps | shift), 0x1E61},
      {"Caps 1 stays a digit", 0x02, false, caps, 0x0231},
      {"Caps ; stays", 0x27, false, caps, 0x273B},
      {"Shift-1", 0x02, false, shift, 0x0221},
      {"Ctrl-a", kScanA, false, bda::kCtrl, 0x1E01},
      {"Ctrl-2 is NUL", 0x03, false, bda::kCtrl, 0x0300},
      {"Ctrl-Enter", 0x1C, false, bda::kCtrl, 0x1C0A},
      {"Ctrl-1 stores nothing", 0x02, false, bda::kCtrl, 0},
      {"Alt-x", 0x2D, false, bda::kAlt, 0x2D00},
      {"Alt-Shift-x", 0x2D, false, uint8_t(bda::kAlt | shift), 0x2D00},
      {"Alt-1", 0x02, false, bda::kAlt, 0x7800},
      {"Shift-Tab", 0x0F, false, shift, 0x0F00},
      {"F1", 0x3B, false, 0, 0x3B00},
      {"Shift-F1", 0x3B, false, shift, 0x5400},
      {"Ctrl-F1", 0x3B, false, bda::kCtrl, 0x5E00},
      {"Ctrl-Shift-F10 as Ctrl-F10", 0x44, false, uint8_t(bda::kCtrl | shift), 0x6700},
      {"Alt-F10", 0x44, false, bda::kAlt, 0x7100},
      {"F11", kScanF11, false, 0, 0x8500},
      {"Ctrl-F12", 0x58, false, bda::kCtrl, 0x8A00},
      {"keypad 8", 0x48, false, 0, 0x4800},
      {"keypad 8 Num Lock", 0x48, false, num, 0x4838},
      {"keypad 8 Num Lock Shift", 0x48, false, uint8_t(num | shift), 0x4800},
      {"keypad . Shift", 0x53, false, shift, 0x532E},
      {"grey Up", 0x48, true, 0, 0x48E0},
      {"grey Up Num Lock", 0x48, true, num, 0x48E0},
      {"grey Ctrl-Left", 0x4B, true, bda::kCtrl, 0x73E0},
      {"grey Alt-Del", 0x53, true, bda::kAlt, 0xA300},
      {"keypad Enter", 0x1C, true, 0, 0xE00D},
      {"keypad /", 0x35, true, 0, 0xE02F},
      {"Alt-Esc fill-in", 0x01, false, bda::kAlt, 0x01F0},
      {"unknown scan", 0x55, false, 0, 0},
  };
  for (const TranslationCase& c : cases) {
    EXPECT_EQ(kbd::TranslateKey(c.scan, c.extended, c.flags), c.word) << c.what;
  }
}

TEST(KeyTranslationTest, OldFunctionsSeeAnEightyFourKeyKeyboard) {
  const struct {
    uint16_t word;
    // Empty when the old functions must not show the key at all, because an 84-key keyboard has no
    // such key.
    std::optional<uint16_t> compatible;
    uint16_t enhanced;
  } cases[] = {
      {0x48E0, 0x4800, 0x48E0},        // grey Up
      {0xE00D, 0x1C0D, 0xE00D},        // keypad Enter
      {0xE00A, 0x1C0A, 0xE00A},        // Ctrl + keypad Enter
      {0xE02F, 0x352F, 0xE02F},        // keypad /
      {0x8500, std::nullopt, 0x8500},  // F11
      {0x8DE0, std::nullopt, 0x8DE0},  // Ctrl + grey Up
      {0x01F0, std::nullopt, 0x0100},  // Alt-Esc
      {0x00E0, 0x00E0, 0x00E0},        // Alt + keypad 224
      {0x00F0, 0x00F0, 0x00F0},        // Alt + keypad 240
      {0x0300, 0x0300, 0x0300},        // Ctrl-2
  };
  // E0h in the low byte marks a grey key only when the high byte is not 0. 48E0h therefore loses
  // its mark in the compatible form, while 00E0h is character 224 typed on the keypad and passes
  // unchanged. F0h follows the same rule: 01F0h becomes 0100h for the enhanced functions, but
  // 00F0h stays.
  for (const auto& c : cases) {
    EXPECT_EQ(kbd::CompatibleKey(c.word), c.compatible) << std::hex << c.word;
    EXPECT_EQ(kbd::EnhancedKey(c.word), c.enhanced) << std::hex << c.word;
  }
}

// --- Through IRQ 1, INT 09h and INT 16h ----------------------------------------------------------

TEST_F(KeyboardTest, ShiftAndCapsLockAsTheBiosMakesThem) {
  Tap(kScanA);
  Send({{0x2A, false, true}, {kScanA, false, true}, {kScanA, false, false}, {0x2A, false, false}});
  Tap(0x3A);  // Caps Lock on
  EXPECT_TRUE(Flags() & bda::kCapsLock);
  Tap(kScanA);
  Tap(0x03);  // "2": Caps Lock leaves digits alone
  // The right Shift this time, with Caps Lock still on: the two cancel, and the last word expected
  // below is 1E61h again.
  Send({{0x36, false, true}, {kScanA, false, true}, {kScanA, false, false}, {0x36, false, false}});
  Tap(0x3A);  // Caps Lock off again
  EXPECT_FALSE(Flags() & bda::kCapsLock);
  EXPECT_EQ(Flags() & (bda::kLeftShift | bda::kRightShift), 0);
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x1E61, 0x1E41, 0x1E41, 0x0332, 0x1E61}));
}

// A terminal's tap gives the key with its modifiers around it at once; the program still reads
// the key with the modifiers it was typed with, and they come up once it has taken it.
TEST_F(KeyboardTest, ATappedKeysModifiersStayDownUntilTheKeyIsTaken) {
  struct TapCase {
    const char* name;
    uint16_t key;
    uint8_t flags;
  };
  const TapCase kCases[] = {
      {"Shift-Backspace", 0x0E08, bda::kLeftShift},
      {"Ctrl-Shift-F10", 0x6700, uint8_t(bda::kLeftShift | bda::kCtrl)},
      {"Alt-F1", 0x6800, bda::kAlt},
  };
  // The events go in through HostInput rather than straight to the keyboard as in Send, since it
  // is that path which holds the modifier releases back until the key is read.
  for (const TapCase& c : kCases) {
    std::vector<KeyEvent> strokes;
    ASSERT_TRUE(host::KeyStrokesForName(c.name, &strokes)) << c.name;
    for (const KeyEvent& e : strokes) m_.HostInput().Key(e);
    m_.Delay(50);
    EXPECT_EQ(m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags) & c.flags, c.flags) << c.name;
    ASSERT_TRUE(bios::KeyAvailable(m_)) << c.name;
    EXPECT_EQ(bios::ReadKey(m_), c.key) << c.name;
    // Reading the key must not bring the modifiers up at once; a program may look at the flags
    // just after it has the key. They have gone only after the next delay.
    EXPECT_EQ(m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags) & c.flags, c.flags) << c.name;
    m_.Delay(50);
    EXPECT_EQ(m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags) & c.flags, 0) << c.name;
  }
  // Never read: up after a second, and the keys after them keep their order.
  std::vector<KeyEvent> strokes;
  ASSERT_TRUE(host::KeyStrokesForName("Shift-Backspace", &strokes));
  for (const KeyEvent& e : strokes) m_.HostInput().Key(e);
  m_.HostInput().Key({kScanA, false, true});
  m_.HostInput().Key({kScanA, false, false});
  // 900 ms lies before the one-second limit and the further 200 ms beyond it, so the two checks
  // enclose the moment when Shift comes up although nothing was read.
  m_.Delay(900);
  EXPECT_NE(m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags) & bda::kLeftShift, 0);
  m_.Delay(200);
  EXPECT_EQ(m_.memory().Peek(bda::kSegment, bda::kKeyboardFlags) & bda::kLeftShift, 0);
  EXPECT_EQ(bios::ReadKey(m_), 0x0E08);
  EXPECT_EQ(bios::ReadKey(m_) & 0xFF, 'a') << "typed after Shift came up";
}

TEST_F(KeyboardTest, ModifierFlagsFollowLeftAndRightKeys) {
  Send({{0x1D, false, true}});
  EXPECT_TRUE(Flags() & bda::kCtrl);
  // Left and right Ctrl share one scan code and differ only in the E0h prefix, so the shared Ctrl
  // flag may clear only when both are up.
  Send({{0x1D, true, true}, {0x1D, false, false}});
  EXPECT_TRUE(Flags() & bda::kCtrl) << "right Ctrl still held";
  EXPECT_EQ(bios::ShiftFlags(m_), Flags());
  Send({{0x1D, true, false}});
  EXPECT_FALSE(Flags() & bda::kCtrl);
  // The fake shifts an enhanced keyboard sends around grey keys are not Shift presses.
  Send({{0x2A, true, true}, {0x48, true, true}, {0x48, true, false}, {0x2A, true, false}});
  EXPECT_EQ(Flags() & bda::kLeftShift, 0);
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x4800}));
}

TEST_F(KeyboardTest, BufferWrapsAtItsEnd) {
  // Start near the end of the buffer so the tail passes 003Eh and comes back to 001Eh.
  m_.memory().PokeW(bda::kSegment, bda::kKbdHead, 0x3A);
  // Equal head and tail mean an empty buffer, so both must move together. The four keys then land
  // at 3Ah, 3Ch, 1Eh and 20h, which leaves the tail at 22h.
  m_.memory().PokeW(bda::kSegment, bda::kKbdTail, 0x3A);
  for (uint8_t scan : {0x10, 0x11, 0x12, 0x13}) Tap(scan);  // q w e r
  EXPECT_EQ(Peek(bda::kKbdTail), 0x22);
  EXPECT_EQ(m_.memory().PeekW(bda::kSegment, 0x1E), 0x1265) << "third key at the buffer start";
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x1071, 0x1177, 0x1265, 0x1372}));
  EXPECT_EQ(Peek(bda::kKbdHead), 0x22);

  // Many rounds through the buffer keep the order.
  std::vector<uint16_t> read;
  // Function 05h stores CX as a key word. Twelve rounds of five words are 120 bytes, more than
  // three times round the 32-byte buffer, and the values 0 to 59 must come back in order.
  for (int round = 0; round < 12; ++round) {
    for (uint16_t i = 0; i < 5; ++i) {
      Regs r;
      r.SetAH(0x05);
      r.cx = uint16_t(round * 5 + i);
      m_.Int(0x16, r);
      ASSERT_EQ(r.AL(), 0);
    }
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(bios::KeyAvailable(m_)) << "round " << round;
      read.push_back(bios::ReadKey(m_));
    }
  }
  for (uint16_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], i);
}

TEST_F(KeyboardTest, FullBufferBeepsAndDropsTheKey) {
  // A full ring would have its tail equal to its head, which already means empty, so one of the 16
  // words stays free and the sixteenth press is refused with a beep.
  for (int i = 0; i < 16; ++i) Tap(kScanA);
  EXPECT_EQ(DrainKeys().size(), 15u) << "16 words hold 15 keys";
  ASSERT_FALSE(m_.speaker().tones().empty());
  EXPECT_NEAR(m_.speaker().tones().back().hertz, 1760, 5);

  Regs r;
  for (int i = 0; i < 15; ++i) {
    r.SetAH(0x05);
    r.cx = 0x1234;
    m_.Int(0x16, r);
  }
  // The buffer was empty after DrainKeys, so the 15 calls above filled it and this sixteenth one
  // has no room. AH is loaded again before each call, as AX also carries the result.
  r.SetAH(0x05);
  m_.Int(0x16, r);
  EXPECT_EQ(r.AL(), 1) << "function 05h reports the full buffer";
}

TEST_F(KeyboardTest, CtrlBreakFlushesFlagsCallsInt1BAndStoresZero) {
  for (uint8_t scan : {0x10, 0x11, 0x12}) Tap(scan);
  int calls = 0;
  bool emptyInside = false;
  // The routine compares the pointers while INT 1Bh is running; afterwards it would be too late,
  // since the zero word is stored once it returns.
  m_.SetVector(0x1B, m_.InstallRoutine([&](Regs&) {
    ++calls;
    emptyInside = Peek(bda::kKbdHead) == Peek(bda::kKbdTail);
  }));
  Name("Ctrl-Break");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(emptyInside) << "the buffer is emptied before INT 1Bh";
  EXPECT_EQ(m_.memory().Peek(bda::kSegment, bda::kBreakFlag) & 0x80, 0x80);
  // The three keys typed before the break are gone, and only the zero word is left for a program
  // that waits for a key.
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x0000}));
  EXPECT_FALSE(Flags() & bda::kCtrl);
  EXPECT_EQ(m_.pic().isr(), 0) << "every interrupt ended";
}

TEST_F(KeyboardTest, ChainedHookSeesTheSameByteAsTheBios) {
  // The old vector has to be fetched before the hook replaces it; otherwise the hook would chain
  // to itself.
  const FarPtr bios = m_.GetVector(0x09);
  std::vector<uint8_t> seen;
  m_.SetVector(0x09, m_.InstallRoutine([&](Regs& r) {
    seen.push_back(m_.In(0x60));
    m_.CallFar(bios, r);
  }));
  m_.keyboard().CtrlBreak();
  m_.Delay(20);
  Tap(kScanA);
  // A release is the press code with 80h added, so 1Dh ends as 9Dh. The E0h prefix is a byte, and
  // thus an interrupt, of its own, which makes six calls for Ctrl-Break and two for the tap.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D, 0x1E, 0x9E}));
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x0000, 0x1E61}));
  EXPECT_TRUE(m_.keyboard().BufferEmpty());
}

TEST_F(KeyboardTest, HookThatSwallowsKeysStopsThemBeforeTheBuffer) {
  // A hook that does not chain has to do both steps itself: reading port 60h lets the keyboard
  // send its next byte, and the end of interrupt to port 20h lets the 8259 deliver IRQ 1 again.
  m_.SetVector(0x09, m_.InstallRoutine([&](Regs&) {
    m_.In(0x60);
    m_.Out(0x20, 0x20);
  }));
  Tap(kScanA);
  Tap(kScanA);
  EXPECT_TRUE(DrainKeys().empty());
  EXPECT_TRUE(m_.keyboard().BufferEmpty());
}

TEST_F(KeyboardTest, ShiftPrtScRaisesInt05AfterTheEndOfInterrupt) {
  int prints = 0;
  // Starts with all bits set so that the check of bit 1 (IRQ 1) also fails if the routine never
  // ran.
  uint16_t inService = 0xFFFF;
  m_.SetVector(0x05, m_.InstallRoutine([&](Regs&) {
    ++prints;
    inService = m_.pic().isr();
  }));
  Name("Shift-PrtSc");
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(inService & 0x02, 0) << "IRQ 1 no longer in service while printing";
  EXPECT_TRUE(DrainKeys().empty());
  Name("Ctrl-PrtSc");
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x7200}));
}

TEST_F(KeyboardTest, AltKeypadTypesACodeAndHostCharactersComeAsScanZero) {
  Send({{0x38, false, true}});
  // The digits build up 130 while Alt is down, and its release stores the number as 0082h, a
  // character with scan code 0.
  for (uint8_t scan : {0x4F, 0x51, 0x52}) Tap(scan);  // keypad 1 3 0
  Send({{0x38, false, false}});
  m_.keyboard().HostChar(0x8A);  // è
  m_.Delay(5);
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x0082, 0x008A}));
}

TEST_F(KeyboardTest, OldAndNewReadFunctionsDifferOnEnhancedKeys) {
  Tap(kScanF11);
  Tap(0x48, true);  // grey Up
  Regs r;
  r.SetAH(0x11);
  m_.Int(0x16, r);
  EXPECT_FALSE(r.zero);
  // Function 11h only looks, so F11 is still first in the buffer when function 01h is tried next.
  EXPECT_EQ(r.ax, 0x8500);
  // Function 01h drops F11 from the buffer and shows the grey key as an 84-key keyboard's.
  uint16_t key = 0;
  EXPECT_TRUE(bios::KeyAvailable(m_, &key));
  EXPECT_EQ(key, 0x4800);
  r = Regs{};
  r.SetAH(0x10);
  m_.Int(0x16, r);
  EXPECT_EQ(r.ax, 0x48E0);
  EXPECT_TRUE(m_.keyboard().BufferEmpty());
}

TEST_F(KeyboardTest, InsertTogglesOncePerPressUnlessItTypesADigit) {
  Send({{0x52, true, true}, {0x52, true, true}});  // held: the repeat does not toggle again
  EXPECT_TRUE(Flags() & bda::kInsert);
  Send({{0x52, true, false}});
  // With Num Lock on, the keypad key gives "0" (5230h) and must leave the insert state alone; the
  // grey key tapped after it still toggles.
  Tap(0x45);  // Num Lock on: keypad 0 is a digit
  Tap(0x52);
  EXPECT_TRUE(Flags() & bda::kInsert);
  Tap(0x52, true);
  EXPECT_FALSE(Flags() & bda::kInsert);
  EXPECT_EQ(DrainKeys(), (std::vector<uint16_t>{0x5200, 0x5200, 0x5230, 0x5200}));
}

TEST_F(KeyboardTest, ReadKeyWaitsThroughIdleForAKey) {
  // The press comes from the scheduler while ReadKey is already waiting, so it can only arrive if
  // the wait lets time pass and interrupts in.
  m_.scheduler().After(300 * kNsPerMs, [this] { m_.keyboard().HostKey({kScanA, false, true}); });
  const Nanos before = m_.Now();
  EXPECT_EQ(bios::ReadKey(m_), 0x1E61);
  EXPECT_GE(m_.Now() - before, 300 * kNsPerMs);
  EXPECT_TRUE(m_.InterruptsEnabled());
}

TEST_F(KeyboardTest, ControllerPortsAndBufferEmpty) {
  EXPECT_EQ(m_.In(0x64) & 0x01, 0);
  // With interrupts off, INT 09h can't take the byte, so the test can read it from the ports
  // itself. The first read of 60h clears the full bit in 64h but leaves the byte in place.
  m_.Cli();  // keep the byte in the controller
  m_.keyboard().HostKey({kScanA, false, true});
  EXPECT_FALSE(m_.keyboard().BufferEmpty());
  EXPECT_EQ(m_.In(0x64) & 0x01, 0x01);
  EXPECT_EQ(m_.In(0x60), kScanA);
  EXPECT_EQ(m_.In(0x64) & 0x01, 0);
  EXPECT_EQ(m_.In(0x60), kScanA) << "reading again gives the same byte";
  m_.Sti();
  EXPECT_TRUE(m_.keyboard().BufferEmpty()) << "the byte was taken, the BIOS saw nothing";
}

TEST_F(KeyboardTest, EveryTypableCharacterComesBackFromTheBios) {
  for (int ch = 0; ch < 0x80; ++ch) {
    std::vector<KeyEvent> strokes;
    // Characters that no stroke can type are skipped.
    if (!host::KeyStrokesForChar(uint8_t(ch), &strokes)) continue;
    Send(strokes);
    const std::vector<uint16_t> keys = DrainKeys();
    ASSERT_EQ(keys.size(), 1u) << "character " << ch;
    // Only the character is compared; the scan code in the high byte depends on the strokes chosen
    // for it.
    EXPECT_EQ(keys[0] & 0xFF, ch) << "character " << ch;
  }
  EXPECT_EQ(Flags() & (bda::kCtrl | bda::kLeftShift), 0);
}

}  // namespace
}  // namespace pc
