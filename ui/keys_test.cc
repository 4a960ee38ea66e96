#include "ui/keys.h"

#include <gtest/gtest.h>

#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

TEST(DecodeKey, CodesOfTheKeyReader) {
  const ToolkitOptions quilmar;
  ToolkitOptions companion;
  companion.upperCaseKeys = false;
  companion.shiftedFunctionKeys = false;
  struct Case {
    uint16_t bios;
    bool shift;
    uint8_t quilmarCode;
    uint8_t companionCode;
    bool extended;
  };
  const Case kCases[] = {
      {0x1E61, false, 'A', 'a', false},    // a
      {0x1E41, true, 'A', 'A', false},     // A
      {0x1C0D, false, 13, 13, false},      // Enter
      {0x0082, false, 0x82, 0x82, false},  // é typed as a character
      {0x4B00, false, kKeyLeft, kKeyLeft, true},
      {0x2D00, false, kKeyAltX, kKeyAltX, true},
      {0x5E00, false, 194, 194, true},       // Ctrl-F1
      {0x5E00, true, 82, 194, true},         // Shift + Ctrl-F1: macro 1
      {0x6700, true, 91, 203, true},         // Shift + Ctrl-F10: macro 10
      {0x3B00, true, kKeyF1, kKeyF1, true},  // Shift-F1 scan code is 54h, F1 stays F1
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bios);
    const DecodedKey q = DecodeKey(c.bios, c.shift, quilmar);
    EXPECT_EQ(q.code, c.quilmarCode);
    EXPECT_EQ(q.extended, c.extended);
    EXPECT_EQ(DecodeKey(c.bios, c.shift, companion).code, c.companionCode);
  }
}

class KeysTest : public testing::ToolkitTest {};

TEST_F(KeysTest, PollKeyNeverWaitsAndSetsTheFlags) {
  bool got = true;
  const pc::Nanos before = machine.Now();
  EXPECT_EQ(PollKey(tk, &got), kKeySpace);
  EXPECT_FALSE(got);
  EXPECT_LT(machine.Now() - before, pc::kNsPerMs);

  Keys({"Esc", "Alt-X", "a"});
  machine.Delay(500);
  EXPECT_EQ(PollKey(tk, &got), kKeyEsc);
  EXPECT_TRUE(got);
  EXPECT_TRUE(flags.EscapePressed);
  EXPECT_EQ(PollKey(tk, &got), kKeyAltX);
  EXPECT_FALSE(flags.EscapePressed);
  EXPECT_TRUE(flags.ExtendedKey);
  EXPECT_TRUE(flags.QuitRequested);
  EXPECT_EQ(PollKey(tk, &got), 'A');
  EXPECT_FALSE(flags.ExtendedKey);
}

TEST_F(KeysTest, TheKeyboardsKeysGiveTheToolkitsCodes) {
  // Typed on the keyboard, the grey editing keys included, as the dialogs receive them.
  struct Case {
    const char* name;
    uint8_t code;
    bool extended;
  };
  const Case kCases[] = {
      {"Backspace", kKeyBackspace, false},
      {"Enter", kKeyEnter, false},
      {"Esc", kKeyEsc, false},
      {"Alt-X", kKeyAltX, true},
      {"F1", kKeyF1, true},
      {"F10", kKeyF10, true},
      {"Home", 171, true},
      {"Up", 172, true},
      {"PgUp", 173, true},
      {"Left", 175, true},
      {"Right", 177, true},
      {"End", 179, true},
      {"Down", 180, true},
      {"PgDn", 181, true},
      {"Ins", 182, true},
      {"Del", 183, true},
      {"Ctrl-Left", 215, true},
      {"Ctrl-Right", 216, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Keys({c.name}, 10);
    machine.Delay(100);
    bool got = false;
    EXPECT_EQ(PollKey(tk, &got), c.code);
    EXPECT_TRUE(got);
    EXPECT_EQ(flags.ExtendedKey, c.extended);
  }
  flags.QuitRequested = false;
}

TEST_F(KeysTest, ACompanionProgramHasNoAltX) {
  tk.options.altXQuits = false;
  tk.options.upperCaseKeys = false;
  Keys({"Alt-X", "a"});
  machine.Delay(500);
  bool got = false;
  EXPECT_EQ(PollKey(tk, &got), kKeyAltX);
  EXPECT_FALSE(flags.QuitRequested);
  EXPECT_EQ(PollKey(tk, &got), 'a');
}

TEST_F(KeysTest, ShiftHeldWithCtrlFunctionKeysGivesTheMacroCodes) {
  // The Shift state counts when the key is read, as the user holds it down.
  auto key = [this](uint8_t scan, bool pressed) {
    machine.keyboard().HostKey(pc::host::KeyEvent{scan, false, pressed});
    machine.Delay(20);
  };
  constexpr uint8_t kLeftShift = 0x2A, kCtrl = 0x1D, kF1 = 0x3B;
  key(kLeftShift, true);
  key(kCtrl, true);
  key(kF1, true);
  key(kF1, false);
  bool got = false;
  EXPECT_EQ(PollKey(tk, &got), 82);
  EXPECT_TRUE(flags.ExtendedKey);
  key(kLeftShift, false);
  key(kF1, true);
  key(kF1, false);
  EXPECT_EQ(PollKey(tk, &got), 194);
  key(kCtrl, false);
}

TEST_F(KeysTest, WaitEndsOnAKeyAfterIdling) {
  Keys({"Enter"}, 2000);
  const pc::Nanos before = machine.Now();
  const WaitResult r = WaitKeyOrClick(tk);
  EXPECT_EQ(r.end, WaitEnd::kKey);
  EXPECT_EQ(r.key, kKeyEnter);
  EXPECT_GE(machine.Now() - before, 2000 * pc::kNsPerMs);
}

TEST_F(KeysTest, AByteOnTheLineInterruptsOnlyWithMinitelPriority) {
  bool byteWaiting = false;
  tk.options.serialByteWaiting = [&] { return byteWaiting; };
  At(1000, [&] { byteWaiting = true; });
  Keys({"A"}, 3000);
  flags.MinitelPriority = false;
  WaitResult r = WaitKeyOrClick(tk);
  EXPECT_EQ(r.end, WaitEnd::kKey);  // the byte did not stop the wait
  flags.MinitelPriority = true;
  r = WaitKeyOrClick(tk);
  EXPECT_EQ(r.end, WaitEnd::kInterrupted);
  EXPECT_TRUE(flags.Interrupted);
}

TEST_F(KeysTest, QuitRequestedInterruptsTheWait) {
  At(500, [&] { flags.QuitRequested = true; });
  const WaitResult r = WaitKeyOrClick(tk);
  EXPECT_EQ(r.end, WaitEnd::kInterrupted);
  EXPECT_TRUE(flags.Interrupted);
}

TEST_F(KeysTest, AClickIsKey255WithItsCell) {
  ASSERT_TRUE(MouseInit(tk));  // 80 columns: ColumnOffset 40
  ClickAt(300, 45, 12);
  WaitResult r = WaitKeyOrClick(tk);
  EXPECT_EQ(r.end, WaitEnd::kClick);
  EXPECT_EQ(r.key, kKeyClick);
  EXPECT_TRUE(flags.ExtendedKey);
  EXPECT_FALSE(flags.Interrupted);
  EXPECT_EQ(tk.mouse.LastClickColumn, 5);
  EXPECT_EQ(tk.mouse.LastClickRow, 12);
}

TEST_F(KeysTest, BothButtonsOrTheMiddleOneInterrupt) {
  ASSERT_TRUE(MouseInit(tk));
  for (uint8_t buttons : {uint8_t{kLeftButton | kRightButton}, uint8_t{kMiddleButton}}) {
    ClickAt(300, 45, 12, buttons);
    const WaitResult r = WaitKeyOrClick(tk);
    EXPECT_EQ(r.end, WaitEnd::kClick);
    EXPECT_TRUE(flags.Interrupted) << int{buttons};
    machine.Delay(400);
  }
}

}  // namespace
}  // namespace ui
