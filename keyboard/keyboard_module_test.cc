// The keyboard module on a test machine: keys typed through the PC keyboard, the bytes that reach
// the far end of COM1, the screen the local echo leaves, and what the module asked of the others.
#include "keyboard/keyboard_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/key_script.h"
#include "serial/test_line.h"
#include "ui/mouse.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace keyboard {
namespace {

using state::kHayesControl;
using state::kMinitelControl;
using state::kMixte;
using state::kNoModemControl;
using state::kTeleInfo40;
using state::kTeleInfo80;
using state::kVideoTex;

// Every request of the keyboard, as "Name args".
struct RecordingPeers : KeyboardPeers {
  std::vector<std::string> calls;
  // Counted apart from calls because the interrupt hook and the mouse handler raise it on each
  // event, which would upset the exact comparisons of the list.
  int inactivityResets = 0;

  void Note(std::string call) { calls.push_back(std::move(call)); }
  void OpenMenu(std::string_view name) override { Note("OpenMenu " + std::string(name)); }
  // The text follows the number without a space. EncodeKey passes an empty text, so F5 is noted as
  // plain "ModemCommand 10".
  void ModemCommand(int command, std::string_view text) override {
    Note("ModemCommand " + std::to_string(command) + std::string(text));
  }
  void ResetInactivity() override { ++inactivityResets; }
  void SendMacro(int n) override { Note("SendMacro " + std::to_string(n)); }
  void EditMacros() override { Note("EditMacros"); }
  void RunProgram() override { Note("RunProgram"); }
  void OpenShell() override { Note("OpenShell"); }
  void OpenDirectory() override { Note("OpenDirectory"); }
  // The page is read through the pointer at the moment of the call, so a caller must pass a valid
  // one. F10 is expected to give "ShowHelp QUILMAR.HLP 1".
  void ShowHelp(std::string_view fileName, uint8_t* page) override {
    Note("ShowHelp " + std::string(fileName) + " " + std::to_string(*page));
  }
  void DrawSidePanel() override { Note("DrawSidePanel"); }
  void ResetTerminalScreen() override { Note("ResetTerminalScreen"); }
  void ShowInformation() override { Note("ShowInformation"); }
  void ToggleScreenWidth() override { Note("ToggleScreenWidth"); }
  void ConfigurationScreen() override { Note("ConfigurationScreen"); }
  void EditPrices() override { Note("EditPrices"); }
  // The flag prints as 1 or 0: EndPage closes a page with true and gives "CaptureAsciiScreen 1",
  // while Alt-1 asks for a single capture and gives "CaptureAsciiScreen 0".
  void CaptureAsciiScreen(bool closing) override {
    Note("CaptureAsciiScreen " + std::to_string(closing));
  }
  void CaptureVtxPage(bool closing) override { Note("CaptureVtxPage " + std::to_string(closing)); }
  void CaptureAddresses(bool closing) override {
    Note("CaptureAddresses " + std::to_string(closing));
  }
  // The enumerator is noted by its number, and the command table expects 1, 2 and 3 for Alt-5,
  // Alt-7 and Alt-9. Reordering ContinuousCapture would therefore break those rows.
  void StopContinuous(ContinuousCapture which) override {
    Note("StopContinuous " + std::to_string(int(which)));
  }
  void StopContinuousCaptures() override { Note("StopContinuousCaptures"); }
  void EmptyPageBuffer() override { Note("EmptyPageBuffer"); }
  void AdjustCaptureWindow() override { Note("AdjustCaptureWindow"); }
  void SetCaptureWindow(int left, int top, int right, int bottom) override {
    Note("SetCaptureWindow " + std::to_string(left) + " " + std::to_string(top) + " " +
         std::to_string(right) + " " + std::to_string(bottom));
  }
  void CaptureNamesDialog(bool asciiOnly) override {
    Note("CaptureNamesDialog " + std::to_string(asciiOnly));
  }
  void ReplayVtx() override { Note("ReplayVtx"); }
  void StartSending() override { Note("StartSending"); }
};

// Bytes 13h 41h become "13 41": each takes two digits and a space, which with the terminator fills
// the four characters of item, and the last space is dropped. A start at or past the end gives an
// empty string, which is how the tests state that nothing was sent.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < bytes.size(); ++i) {
    char item[4];
    std::snprintf(item, sizeof item, "%02X ", bytes[i]);
    text += item;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// An empty list gives an empty string, so a table row can say "nothing was asked" with "".
std::string Join(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& c : calls) text += (text.empty() ? "" : ", ") + c;
  return text;
}

// Each test gets its own machine with an open COM1 link, recording peers and a cleared VideoTex
// screen. Tests either type through Type(), which runs a whole keyboard turn, or call EncodeKey
// directly. They then compare Sent(), Screen() and the peers' calls with what they expect.
class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    // The link is opened before the module is built on it, and the peers are set before the first
    // turn, since the module reaches the rest of the program through them.
    link = std::make_unique<serial::ComLink>(machine);
    EXPECT_TRUE(serial::ComStartup(*link));
    EXPECT_EQ(serial::ComOpenLink(*link, serial::OpenVariant::kStartUp),
              serial::OpenResult::kOpened);
    keyboard = std::make_unique<KeyboardModule>(machine, state, toolkit, *link, terminal);
    keyboard->SetPeers(peers);
    videotex::InitScreenModel(terminal);
    Mode(kVideoTex);
    // Anything that opening the port put on the line arrives during this wait, before the baseline
    // is taken, so Sent() leaves it out.
    machine.Delay(200);
    sentBefore = port.line.sent.size();
  }
  ~KeyboardTest() override {
    // The module goes first: it holds a reference to the link, and its destructor still needs the
    // machine to give back vectors and routines. ComShutdown then needs a living link, so the link
    // is freed last.
    keyboard.reset();
    serial::ComShutdown(*link);
    link.reset();
  }

  // Gives a table row a fresh start: an empty, unmasked screen with the cursor at column 1 of row
  // 2. Row 1 would not do, because Echo hands the status row to the Videotex decoder in every
  // mode. A mode change can also alter the keyboard settings, so tests set those afterwards.
  void Mode(uint8_t mode) {
    videotex::SetMode(terminal, mode);
    videotex::ClearTerminalScreen(terminal);
    terminal.screen.masked = 0;
    videotex::SetCursor(terminal, 1, 2);
  }

  // Types a key as the key script names it: the prefixes stay held until the key has been
  // taken from the buffer, as a hand holds them (released at the first wait after it). True when
  // the turn read a key.
  bool Type(std::string_view name) {
    std::vector<pc::host::KeyEvent> strokes;
    EXPECT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
    // The releases after the last key's own release are those of the prefixes.
    size_t held = strokes.size();
    // Looks backwards for the last press. For strokes Alt down, F4 down, F4 up, Alt up it is at
    // index 1, so held becomes 3 and only the Alt release is kept back. For a lone key down and up
    // it is at index 0, held is 2 and nothing remains.
    for (size_t i = strokes.size(); i-- > 0;) {
      if (strokes[i].pressed) {
        // The limit covers a script whose last stroke is a press with no release after it.
        held = std::min(i + 2, strokes.size());
        break;
      }
    }
    for (size_t i = 0; i < held; ++i) machine.keyboard().HostKey(strokes[i]);
    // Lets the keyboard interrupts run, so that the key is in the buffer before the turn polls for
    // it.
    machine.Delay(20);
    const std::vector<pc::host::KeyEvent> releases(strokes.begin() + long(held), strokes.end());
    // Due 1 ms from now, so it fires at the first wait, either inside a command that shows a
    // notice or in the delay after the turn. The strokes are captured by value, so the event does
    // not depend on the locals of this call.
    prefixRelease = machine.scheduler().ScheduleAt(machine.Now() + pc::kNsPerMs, [this, releases] {
      for (const pc::host::KeyEvent& k : releases) machine.keyboard().HostKey(k);
    });
    // The turn reads the Shift state just after it takes the key, so the prefix must still be down
    // here. Otherwise Shift-Backspace would send 13 47, the code of plain Backspace, and not 13
    // 45.
    const bool got = keyboard->KeyboardTurn();
    // Gives the release time to fire when the turn itself did not wait, so no prefix stays down
    // for the next key.
    machine.Delay(20);
    return got;
  }

  // What the far end received since the fixture was ready.
  std::string Sent() {
    // Waits at most 100 times 20 ms, two seconds of machine time, so a queue that does not drain
    // fails the comparison and does not hang the test. The baseline is not moved: a second call
    // returns the same bytes again, followed by any new ones.
    for (int i = 0; i < 100 && !serial::ComTransmitEmpty(*link); ++i) machine.Delay(20);
    machine.Delay(20);
    return Hex(port.line.sent, sentBefore);
  }

  std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= videotex::ScreenWidth(terminal); ++column) {
      // Only the low byte of the cell, the character, is kept. A change of attributes alone is
      // therefore invisible to tests that compare screens.
      const uint8_t ch = uint8_t(videotex::ReadCell(terminal, column, row) & 0xFF);
      // Cells holding 0 or 255 are shown as blanks, so they compare equal to spaces.
      text += (ch == 255 || ch == 0) ? ' ' : char(ch);
    }
    return text;
  }
  // The whole screen as text, one row after another.
  std::string Screen() {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += Row(row) + "\n";
    return text;
  }
  // The screen as it stands 200 ms after the action began (a notice or a prompt on it), or after
  // the action when it took less.
  std::string ShownDuring(const std::function<void()>& action) {
    std::string shown;
    // The snapshot is taken by the machine's scheduler while the action is still waiting inside a
    // notice or a prompt, which is the only time such text can be seen.
    auto event = machine.scheduler().ScheduleAt(machine.Now() + 200 * pc::kNsPerMs,
                                                [&] { shown = Screen(); });
    action();
    // Longer than the 200 ms of the snapshot, so even an action that takes no machine time has its
    // screen recorded before the function returns. The event writes to a local by reference and
    // must not be left pending.
    machine.Delay(250);
    return shown;
  }

  // Declared first because the port, toolkit, terminal and link are built on it. Members are
  // destroyed in reverse order, so it also outlives them.
  pc::Machine machine{pc::Settings::ForTest()};
  serial::testing::TestPort port{machine, pc::UartType::k16550A, 0x3F8, 4};
  state::TerminalState state;
  ui::Toolkit toolkit{machine, state};
  std::unique_ptr<serial::ComLink> link;
  videotex::Terminal terminal{machine, state};
  RecordingPeers peers;
  std::unique_ptr<KeyboardModule> keyboard;
  // Index into port.line.sent from which Sent() reads. Tests that loop over cases move it forward
  // before each key.
  size_t sentBefore = 0;
  // Held in the fixture so that the handle outlives the call of Type() that scheduled the release.
  // As the last member it is destroyed before the machine.
  pc::ScheduledEvent prefixRelease;
};

// --- Sending and echo ---

struct SendCase {
  const char* key;
  uint8_t modemControl;
  bool connected;
  const char* line;
  // Whether the key changes the text of the screen. It is independent of the line column: without
  // a carrier a Hayes modem gets nothing, yet the letter is still echoed.
  bool echoed;
};
// A typed a leaves as 41h, the code of capital A. The function keys leave as 13h and a second
// byte. The rows with the same key and another modem control or carrier state pin down the
// condition in Send: only Hayes control without a connection holds bytes back.
constexpr SendCase kSendCases[] = {
    {"a", kMinitelControl, false, "41", true},
    {"a", kMinitelControl, true, "41", true},
    {"a", kNoModemControl, false, "41", true},
    {"a", kHayesControl, false, "", true},  // no carrier: echoed, not sent
    {"a", kHayesControl, true, "41", true},
    {"Enter", kMinitelControl, false, "13 41", false},
    {"Enter", kHayesControl, false, "", false},  // SEP would be XOFF to the modem
    {"Enter", kHayesControl, true, "13 41", false},
    {"F1", kHayesControl, false, "", false},
    {"F1", kNoModemControl, false, "13 44", false},
    {"Shift-Backspace", kMinitelControl, false, "13 45", false},
    {"Backspace", kMinitelControl, false, "13 47", false},
    {"Shift-Tab", kMinitelControl, false, "13 42", false},
    {"Up", kMinitelControl, false, "", false},  // the standard keyboard has no cursor keys
};

TEST_F(KeyboardTest, TheSendingRuleAndTheEcho) {
  for (const SendCase& c : kSendCases) {
    SCOPED_TRACE(std::string(c.key) + " modemControl " + std::to_string(c.modemControl) +
                 (c.connected ? " connected" : ""));
    // Clears the echo of the row before, so the comparison of screens sees this key alone.
    Mode(kVideoTex);
    state.modemControl = c.modemControl;
    state.connected = c.connected;
    state.localEcho = true;
    sentBefore = port.line.sent.size();
    const std::string before = Screen();
    // True even for Up, which produces no bytes: a turn reports that it read a key, not that the
    // key had an effect.
    EXPECT_TRUE(Type(c.key));
    EXPECT_EQ(Sent(), c.line);
    EXPECT_EQ(Screen() != before, c.echoed) << Screen();
  }
}

TEST_F(KeyboardTest, KeysInTheTeleInfoModesAndTheMixteNationalSet) {
  // Each line holds the three keys in order. In VideoTex é is 19 42 65, Enter 13 41 and F1 13 44.
  // Mixte needs the single byte 7B for é and keeps the other two codes. The TeleInfo modes put 0E
  // before 7B and send Enter and F1 as escape sequences.
  struct ModeCase {
    uint8_t mode;
    const char* line;
  };
  // é, then Enter and F1.
  constexpr ModeCase kCases[] = {
      {kVideoTex, "19 42 65 13 41 13 44"},
      {kMixte, "7B 13 41 13 44"},
      {kTeleInfo40, "0E 7B 1B 4F 4D 1B 4F 6D"},
      {kTeleInfo80, "0E 7B 1B 4F 4D 1B 4F 6D"},
  };
  for (const ModeCase& c : kCases) {
    Mode(c.mode);
    sentBefore = port.line.sent.size();
    keyboard->EncodeKey(130, 0, false);
    EXPECT_TRUE(Type("Enter"));
    EXPECT_TRUE(Type("F1"));
    EXPECT_EQ(Sent(), c.line) << int(c.mode);
  }
}

TEST_F(KeyboardTest, EveryAccentedCharacterEchoesAsItself) {
  // The Minitel has no ring accent: å alone is dropped.
  std::vector<uint8_t> set = {24, 25, 26, 156, 171, 172, 241, 246, 248, 144};
  // Adds 129 to 141 without 134, which is å, then 147 to 154 and 160 to 163. That makes 24
  // characters beside the ten listed above.
  for (int ch = 129; ch <= 163; ++ch) {
    if ((ch >= 129 && ch <= 141 && ch != 134) || (ch >= 147 && ch <= 154) || ch >= 160) {
      set.push_back(uint8_t(ch));
    }
  }
  for (const uint8_t ch : set) {
    Mode(kVideoTex);
    // No setting is touched here, so the test relies on the local echo being on in a new
    // TerminalState.
    keyboard->EncodeKey(ch, 0, false);
    // The bytes made by the encoder go back through the decoder, which must arrive at the same
    // character in the cell where Mode() put the cursor.
    EXPECT_EQ(uint8_t(videotex::ReadCell(terminal, 1, 2) & 0xFF), ch) << int(ch);
    // A character sent as several bytes, such as 19 42 65, must still take a single cell.
    EXPECT_EQ(videotex::GetCursor(terminal).column, 2) << int(ch);
  }
}

TEST_F(KeyboardTest, TheExtendedKeysEchoThroughTheDecoderOrTheControlSequences) {
  // Right, End and Home appear with both encodings and must leave the cursor in the same place,
  // although Echo may take a different path for each.
  struct EchoCase {
    const char* name;
    bool c0;
    const char* key;
    int column;  // the cursor's after the key, from column 5 of row 3
    int row;
  };
  constexpr EchoCase kCases[] = {
      {"CSI Right", false, "Right", 6, 3}, {"CSI Up", false, "Up", 5, 2},
      {"CSI End", false, "End", 1, 3},     {"CSI Home", false, "Home", 1, 2},
      {"C0 Right", true, "Right", 6, 3},   {"C0 Down", true, "Down", 5, 4},
      {"C0 End", true, "End", 1, 3},       {"C0 Home", true, "Home", 1, 2},
  };
  for (const EchoCase& c : kCases) {
    Mode(kVideoTex);
    // Set after Mode(), since a mode can bring its own keyboard setting: Mixte starts extended.
    state.keyboardExtended = true;
    state.keyboardC0 = c.c0;
    videotex::SetCursor(terminal, 5, 3);
    EXPECT_TRUE(Type(c.key));
    const videotex::CursorPosition at = videotex::GetCursor(terminal);
    EXPECT_EQ(at.column, c.column) << c.name;
    EXPECT_EQ(at.row, c.row) << c.name;
  }
}

TEST_F(KeyboardTest, InsFollowsTheInsertModeTheEchoSets) {
  Mode(kMixte);
  state.keyboardExtended = true;
  EXPECT_TRUE(Type("Ins"));
  EXPECT_TRUE(state.insertMode) << "the echo reached the control-sequence handler";
  // The module does not flip insertMode when it encodes Ins. The echo of the first press turned
  // the flag on, Context() hands it to the encoder, and so this press sends the sequence that
  // turns it off.
  EXPECT_TRUE(Type("Ins"));
  EXPECT_FALSE(state.insertMode);
  // ESC [ 4 h from the first press, then ESC [ 4 l from the second.
  EXPECT_EQ(Sent(), "1B 5B 34 68 1B 5B 34 6C");
  // A sequence of the line still open is left as it was.
  terminal.screen.pendingSequence.Assign("\x1b[");
  // Echo borrows pendingSequence to run its own sequence and puts the old content back, so the two
  // characters assigned above must survive.
  EXPECT_TRUE(Type("Ins"));
  EXPECT_EQ(terminal.screen.pendingSequence.view(), "\x1b[");
}

TEST_F(KeyboardTest, WithoutEchoOnlyTheLineSeesTheKeys) {
  state.localEcho = false;
  const std::string before = Screen();
  EXPECT_TRUE(Type("a"));
  // Called directly, past the keyboard turn, to show that the echo switch is obeyed on this path
  // too.
  keyboard->EncodeKey(130, 0, false);
  EXPECT_EQ(Sent(), "41 19 42 65");
  EXPECT_EQ(Screen(), before);
}

TEST_F(KeyboardTest, TabEndsThePageForTheContinuousCapturesOncePerPage) {
  // The calls expected after two presses of Tab. The TeleInfo row has both captures on but expects
  // only the ASCII one, because EndPage leaves addresses out in those modes.
  struct TabCase {
    uint8_t mode;
    bool ascii, addresses;
    const char* calls;
  };
  constexpr TabCase kCases[] = {
      {kVideoTex, true, true, "CaptureAsciiScreen 1, CaptureAddresses 1"},
      {kVideoTex, false, true, "CaptureAddresses 1"},
      {kVideoTex, false, false, ""},
      {kTeleInfo80, true, true, "CaptureAsciiScreen 1"},
  };
  for (const TabCase& c : kCases) {
    Mode(c.mode);
    state.ContinuousAscii = c.ascii;
    state.ContinuousAddresses = c.addresses;
    // EndPage sets this flag and does nothing while it is set, so each row must clear it to begin
    // a new page.
    terminal.pageFinished = false;
    peers.calls.clear();
    EXPECT_TRUE(Type("Tab"));
    // The second Tab finds pageFinished set and must add no call.
    EXPECT_TRUE(Type("Tab"));
    EXPECT_EQ(Join(peers.calls), c.calls) << int(c.mode);
    // Holds in the row without captures too: the page is marked as finished whether or not
    // anything was saved.
    EXPECT_TRUE(terminal.pageFinished);
  }
}

// These keys carry a modem command and no bytes, so EncodeKey passes the number to the peers and
// Send has nothing to write. Command 14, here from F6, is also what quitting while connected asks
// for.
TEST_F(KeyboardTest, ConnectionKeysGoToTheModemOnly) {
  EXPECT_TRUE(Type("F5"));
  EXPECT_TRUE(Type("F6"));
  Mode(kTeleInfo40);
  EXPECT_TRUE(Type("F7"));
  EXPECT_EQ(Join(peers.calls), "ModemCommand 10, ModemCommand 14, ModemCommand 15");
  EXPECT_EQ(Sent(), "");
}

// --- The long Alt press ---

TEST_F(KeyboardTest, AltHeldAloneOverThreeSecondsOpensTheMainMenuOnce) {
  // The comparison is strict: 54 ticks do not open the menu and 55 do. At the PC timer's 18.2
  // ticks a second, 54 ticks are about 2.97 s.
  struct AltCase {
    uint8_t ticks;
    bool opens;
  };
  constexpr AltCase kCases[] = {{0, false}, {54, false}, {55, true}, {200, true}};
  for (const AltCase& c : kCases) {
    peers.calls.clear();
    machine.keyboard().HostKey({0x38, false, true});
    machine.Delay(20);
    // The first turn with Alt down only arms the count and sets it to zero. No key was read and no
    // menu opened, so it returns false.
    EXPECT_FALSE(keyboard->KeyboardTurn());
    EXPECT_TRUE(state.altArmed);
    EXPECT_EQ(state.altTicks, 0);
    state.altTicks = c.ticks;  // what the timer counts meanwhile
    keyboard->KeyboardTurn();
    // Still held after the menu closed: the count starts again instead of reopening it.
    keyboard->KeyboardTurn();
    // With 200 ticks the first of these three turns opens the menu and disarms, the second arms
    // again from zero, and this one finds a count far below the limit. Without the disarming each
    // of them would open the menu.
    keyboard->KeyboardTurn();
    EXPECT_EQ(Join(peers.calls), c.opens ? "OpenMenu MAIN" : "") << int(c.ticks);
    machine.keyboard().HostKey({0x38, false, false});
    machine.Delay(20);
    // A turn that sees Alt released disarms the count, so the next row starts from the unarmed
    // state.
    keyboard->KeyboardTurn();
    EXPECT_FALSE(state.altArmed);
  }
}

TEST_F(KeyboardTest, AKeyTypedWithAltDisarmsTheLongPress) {
  EXPECT_TRUE(Type("Alt-F4"));
  // The turn arms the count because Alt is down, then clears it again because a key came with it.
  // The echo being off afterwards proves that the command ran.
  EXPECT_FALSE(state.altArmed);
  EXPECT_FALSE(state.localEcho);
}

// --- Local commands ---

struct CommandCase {
  const char* key;
  uint8_t mode;
  bool connected;
  uint8_t modemControl;
  // An empty string means that the command is refused in this state, or that it works without
  // asking the peers for anything.
  const char* calls;
};
// Rows that repeat a key show its condition: Alt-R needs VideoTex and no connection, Alt-N no
// connection, Alt-F6 Hayes control. The second row of Alt-F1 changes mode and connection together,
// so it does not tell which of them matters. Alt-0 is available in Mixte too, but asks for the
// ASCII name only.
constexpr CommandCase kCommandCases[] = {
    {"Ctrl-Shift-F1", kVideoTex, false, kMinitelControl, "SendMacro 1"},
    {"Ctrl-Shift-F10", kTeleInfo40, true, kMinitelControl, "SendMacro 10"},
    {"Alt-E", kVideoTex, false, kMinitelControl, "RunProgram"},
    {"Alt-R", kVideoTex, false, kMinitelControl, "ReplayVtx"},
    {"Alt-R", kVideoTex, true, kMinitelControl, ""},
    {"Alt-R", kMixte, false, kMinitelControl, ""},
    {"Alt-O", kVideoTex, false, kMinitelControl, "EditMacros"},
    {"Alt-P", kVideoTex, false, kMinitelControl, "OpenMenu COULEUR"},
    {"Alt-A", kVideoTex, false, kMinitelControl, "OpenMenu APLICS"},
    {"Alt-S", kVideoTex, false, kMinitelControl, "OpenShell"},
    {"Alt-D", kVideoTex, false, kMinitelControl, "OpenMenu FORMAT"},
    {"Alt-X", kVideoTex, false, kMinitelControl, ""},
    {"Alt-C", kVideoTex, false, kMinitelControl, "AdjustCaptureWindow"},
    {"Alt-N", kVideoTex, false, kMinitelControl, "OpenDirectory"},
    {"Alt-N", kVideoTex, true, kMinitelControl, ""},
    {"Alt-M", kVideoTex, false, kMinitelControl, "StartSending"},
    {"F10", kVideoTex, false, kMinitelControl, "ShowHelp QUILMAR.HLP 1"},
    {"PgUp", kVideoTex, false, kMinitelControl, "DrawSidePanel"},
    {"PgDn", kVideoTex, false, kMinitelControl, "DrawSidePanel"},
    {"Alt-F1", kVideoTex, false, kMinitelControl, "ResetTerminalScreen"},
    {"Alt-F1", kTeleInfo40, true, kMinitelControl, ""},
    {"Alt-F2", kVideoTex, false, kMinitelControl, "ToggleScreenWidth"},
    {"Alt-F2", kTeleInfo40, false, kMinitelControl, "ToggleScreenWidth"},
    {"Alt-F2", kMixte, false, kMinitelControl, ""},
    {"Alt-F2", kTeleInfo80, false, kMinitelControl, ""},
    {"Alt-F5", kVideoTex, false, kMinitelControl, "OpenMenu TCHTEL"},
    {"Alt-F6", kVideoTex, false, kHayesControl, "OpenMenu MODEMS"},
    {"Alt-F6", kVideoTex, false, kMinitelControl, ""},
    {"Alt-F7", kVideoTex, false, kMinitelControl, "ShowInformation"},
    {"Alt-F8", kVideoTex, false, kMinitelControl, "ConfigurationScreen"},
    {"Alt-F9", kVideoTex, false, kMinitelControl, "EditPrices"},
    {"Alt-1", kMixte, false, kMinitelControl, "CaptureAsciiScreen 0"},
    {"Alt-2", kVideoTex, false, kMinitelControl, "CaptureVtxPage 0"},
    {"Alt-2", kMixte, false, kMinitelControl, ""},
    {"Alt-3", kVideoTex, false, kMinitelControl, "CaptureAddresses 0"},
    {"Alt-3", kTeleInfo40, false, kMinitelControl, ""},
    {"Alt-5", kVideoTex, false, kMinitelControl, "StopContinuous 1"},
    {"Alt-6", kMixte, false, kMinitelControl, ""},
    {"Alt-7", kVideoTex, false, kMinitelControl, "StopContinuous 2"},
    {"Alt-8", kTeleInfo80, false, kMinitelControl, ""},
    {"Alt-9", kVideoTex, false, kMinitelControl, "StopContinuous 3"},
    {"Alt-0", kVideoTex, false, kMinitelControl, "CaptureNamesDialog 0"},
    {"Alt-0", kMixte, false, kMinitelControl, "CaptureNamesDialog 1"},
};

TEST_F(KeyboardTest, EachLocalCommandGoesToItsModuleUnderItsCondition) {
  for (const CommandCase& c : kCommandCases) {
    Mode(c.mode);
    state.connected = c.connected;
    state.modemControl = c.modemControl;
    peers.calls.clear();
    sentBefore = port.line.sent.size();
    // A refused command still counts as a key read.
    EXPECT_TRUE(Type(c.key)) << c.key;
    EXPECT_EQ(Join(peers.calls), c.calls) << c.key << " in mode " << int(c.mode);
    // KeyboardTurn passes an extended key to the encoder only when RunLocalCommand returns false.
    // A refused command must therefore still return true, or its key would be encoded for the
    // line.
    EXPECT_EQ(Sent(), "") << c.key << ": a local command never reaches the line";
  }
}

TEST_F(KeyboardTest, AltMWhileSendingOpensTheSendingMenu) {
  // The same key that starts a transmission when idle must not start a second one.
  state.messageSending = true;
  EXPECT_TRUE(Type("Alt-M"));
  EXPECT_EQ(Join(peers.calls), "OpenMenu SENDMSG");
}

TEST_F(KeyboardTest, PgUpAndPgDnTurnTheSidePanelPage) {
  state.SidePanelPage = 3;
  EXPECT_TRUE(Type("PgUp"));
  EXPECT_EQ(state.SidePanelPage, 2);
  EXPECT_TRUE(Type("PgDn"));
  EXPECT_TRUE(Type("PgDn"));
  EXPECT_EQ(state.SidePanelPage, 4);
}

TEST_F(KeyboardTest, AltF3CyclesTheModes) {
  // The steps run on from one another without a call of Mode() between them, so their order is the
  // cycle itself. The window is counted from zero: 80 columns give a right edge of 79, and 40 give
  // 39.
  struct Step {
    uint8_t mode;
    uint8_t columns;
    const char* window;
  };
  constexpr Step kSteps[] = {
      {kMixte, 80, "SetCaptureWindow 0 0 79 24"},
      {kTeleInfo40, 40, "SetCaptureWindow 0 0 39 24"},
      {kTeleInfo80, 80, "SetCaptureWindow 0 0 79 24"},
      {kVideoTex, 40, "SetCaptureWindow 0 0 39 24"},
  };
  // Starting wide shows that the width comes from the mode being entered: the last step returns to
  // VideoTex with 40 columns, not with the 80 it had here.
  state.ScreenColumns = 80;  // a VideoTex page shown on 80 columns
  Mode(kVideoTex);
  for (const Step& s : kSteps) {
    peers.calls.clear();
    EXPECT_TRUE(Type("Alt-F3"));
    EXPECT_EQ(state.mode, s.mode);
    EXPECT_EQ(state.ScreenColumns, s.columns) << int(s.mode);
    EXPECT_EQ(videotex::ScreenWidth(terminal), s.columns) << int(s.mode);
    EXPECT_EQ(Join(peers.calls), s.window) << int(s.mode);
  }
  EXPECT_EQ(terminal.screen.masked, 0) << "back in VideoTex, unmasked";
  state.ModePanelShown = true;
  peers.calls.clear();
  // The cycle goes on from VideoTex to Mixte, hence the 80-column window. With the panel shown,
  // the terminal screen is reset after the window is set.
  EXPECT_TRUE(Type("Alt-F3"));
  EXPECT_EQ(Join(peers.calls), "SetCaptureWindow 0 0 79 24, ResetTerminalScreen");
}

TEST_F(KeyboardTest, AltF10CyclesTheKeyboardModes) {
  // VideoTex has three steps: CSI, C0, standard. Mixte only switches between standard and
  // extended. In the notices \x82 is 130, the é of the other tests.
  struct Step {
    uint8_t mode;
    bool extended, c0;
    const char* notice;
  };
  constexpr Step kSteps[] = {
      {kVideoTex, true, false, "Clavier \x82tendu CSI activ\x82"},
      {kVideoTex, true, true, "Clavier \x82tendu C0 activ\x82"},
      {kVideoTex, false, false, "Clavier standard activ\x82"},
      {kMixte, false, false, "Clavier standard activ\x82"},  // Mixte starts extended
      {kMixte, true, false, "Clavier \x82tendu activ\x82"},
  };
  uint8_t mode = 0;
  for (const Step& s : kSteps) {
    // Mode() is called only when the mode changes. Calling it for each step would put Mixte back
    // to extended, and the last row could not be reached.
    if (s.mode != mode) Mode(mode = s.mode);
    const std::string shown = ShownDuring([&] { EXPECT_TRUE(Type("Alt-F10")); });
    EXPECT_NE(shown.find(s.notice), std::string::npos) << s.notice << "\n" << shown;
    EXPECT_EQ(state.keyboardExtended, s.extended) << s.notice;
    EXPECT_EQ(state.keyboardC0, s.c0) << s.notice;
  }
  for (const uint8_t teleInfo : {kTeleInfo40, kTeleInfo80}) {
    Mode(teleInfo);
    const std::string before = Screen();
    // In the TeleInfo modes the key is taken but has no effect: no notice appears and the keyboard
    // stays extended.
    EXPECT_EQ(ShownDuring([&] { EXPECT_TRUE(Type("Alt-F10")); }), before);
    EXPECT_TRUE(state.keyboardExtended);
  }
}

TEST_F(KeyboardTest, AltF4TogglesTheEcho) {
  state.localEcho = true;
  EXPECT_NE(ShownDuring([&] { Type("Alt-F4"); }).find("Echo local d\x82sactiv\x82"),
            std::string::npos);
  EXPECT_FALSE(state.localEcho);
  // The two notices differ right after "Echo local ", so this text cannot be found by chance in
  // the one that reports the echo as off.
  EXPECT_NE(ShownDuring([&] { Type("Alt-F4"); }).find("Echo local activ\x82"), std::string::npos);
  EXPECT_TRUE(state.localEcho);
}

TEST_F(KeyboardTest, ContinuousCapturesStartWithTheirNoticeUnlessRunning) {
  struct StartCase {
    const char* key;
    uint8_t mode;
    // A pointer to member lets one loop clear and check the three different flags.
    bool state::TerminalState::*flag;
    const char* notice;  // empty: refused
    const char* calls;
  };
  // The final e of each notice is a separate literal because a hexadecimal escape takes in every
  // hexadecimal digit that follows: \x82e would be read as one escape.
  const StartCase kCases[] = {
      {"Alt-4", kVideoTex, &state::TerminalState::ContinuousAscii,
       "Capture ASCII activ\x82"
       "e",
       ""},
      {"Alt-4", kTeleInfo40, &state::TerminalState::ContinuousAscii,
       "Capture ASCII activ\x82"
       "e",
       ""},
      {"Alt-6", kVideoTex, &state::TerminalState::ContinuousVtx,
       "Capture VTex activ\x82"
       "e",
       "EmptyPageBuffer"},
      {"Alt-6", kMixte, &state::TerminalState::ContinuousVtx, "", ""},
      {"Alt-8", kVideoTex, &state::TerminalState::ContinuousAddresses,
       "Capture Adresses activ\x82"
       "e",
       ""},
      {"Alt-8", kTeleInfo80, &state::TerminalState::ContinuousAddresses, "", ""},
  };
  for (const StartCase& c : kCases) {
    Mode(c.mode);
    // An earlier row may have left this capture running, and a running capture ignores its key.
    state.*c.flag = false;
    peers.calls.clear();
    const std::string shown = ShownDuring([&] { EXPECT_TRUE(Type(c.key)); });
    // The flag must be set exactly when a notice is expected. A refused start leaves it off.
    EXPECT_EQ(state.*c.flag, *c.notice != 0) << c.key << " in mode " << int(c.mode);
    if (*c.notice) {
      EXPECT_NE(shown.find(c.notice), std::string::npos) << c.key << "\n" << shown;
    }
    EXPECT_EQ(Join(peers.calls), c.calls) << c.key;
    // Already running: nothing more.
    peers.calls.clear();
    const std::string before = Screen();
    // An unchanged screen during the second press shows that no notice came up. Where the first
    // press was refused, this one is refused again.
    EXPECT_EQ(ShownDuring([&] { EXPECT_TRUE(Type(c.key)); }), before) << c.key;
    EXPECT_EQ(Join(peers.calls), "") << c.key;
  }
}

TEST_F(KeyboardTest, AltQAsksAndOAnswersToQuit) {
  struct QuitCase {
    const char* answer;
    bool connected;
    bool quits;
    const char* calls;
  };
  // Only o quits; Enter takes the default, no. With a connection the captures are stopped before
  // the modem is asked to act, and the order of the calls is checked.
  constexpr QuitCase kCases[] = {
      {"o", false, true, "StopContinuousCaptures"},
      {"o", true, true, "StopContinuousCaptures, ModemCommand 14"},
      {"n", true, false, ""},
      {"Enter", false, false, ""},
  };
  for (const QuitCase& c : kCases) {
    state.connected = c.connected;
    state.quitAfterHangUp = false;
    peers.calls.clear();
    std::vector<pc::host::KeyEvent> answer;
    ASSERT_TRUE(pc::host::KeyStrokesForName(c.answer, &answer));
    // The answer comes at 400 ms because the prompt must already be waiting for it, and after the
    // 200 ms snapshot so that the question is still on the screen there. The strokes are captured
    // by reference, which works because the turn does not return before the prompt is answered.
    auto answerLater = machine.scheduler().ScheduleAt(machine.Now() + 400 * pc::kNsPerMs, [&] {
      for (const pc::host::KeyEvent& k : answer) machine.keyboard().HostKey(k);
    });
    const std::string shown = ShownDuring([&] { EXPECT_TRUE(Type("Alt-Q")); });
    EXPECT_NE(shown.find("Arr\x88t du programme ?(o/N)"), std::string::npos) << shown;
    EXPECT_EQ(state.quitAfterHangUp, c.quits) << c.answer;
    EXPECT_EQ(Join(peers.calls), c.calls) << c.answer;
  }
}

TEST_F(KeyboardTest, AltVPurgesTheTransmitRingOnlyWhenSomethingWaits) {
  std::string shown = ShownDuring([&] { EXPECT_TRUE(Type("Alt-V")); });
  EXPECT_EQ(shown.find("Buffer d'\x82mission vid\x82."), std::string::npos);
  const std::vector<uint8_t> page(2000, 'x');
  // Bytes start to leave as soon as they are written, so the test can only ask that fewer than
  // 2000 arrive, not that none do.
  serial::ComWrite(*link, page.data(), uint16_t(page.size()));
  shown = ShownDuring([&] { EXPECT_TRUE(Type("Alt-V")); });
  EXPECT_NE(shown.find("Buffer d'\x82mission vid\x82."), std::string::npos) << shown;
  // Long enough for bytes still in the ring to go on moving to the line. The empty transmitter
  // checked at the end would otherwise prove little.
  machine.Delay(3000);
  EXPECT_LT(port.line.sent.size() - sentBefore, page.size());
  EXPECT_TRUE(serial::ComTransmitEmpty(*link));
}

// --- The interrupt hook and the mouse event handler ---

TEST_F(KeyboardTest, AnyKeystrokeEndsBlankingAndStillReachesTheBios) {
  // KeyboardInterrupt chains to savedKeyboardVector_, which InstallInterruptHooks does not fill in
  // itself, so both hook tests call Start() first.
  keyboard->Start();
  const pc::FarPtr bios = machine.GetVector(0x09);
  keyboard->InstallInterruptHooks();
  EXPECT_NE(machine.GetVector(0x09), bios);
  terminal.screen.masked = 0;
  // Written at column 1 of row 2, where the fixture left the cursor. Finding it there again shows
  // that ending the blanking restores the page and does not just clear a flag.
  videotex::WriteCell(terminal, 'Q');
  videotex::BlankScreen(terminal);
  ASSERT_TRUE(terminal.screen.blanked);
  machine.keyboard().HostKey({0x1E, false, true});  // A
  machine.Delay(20);
  EXPECT_FALSE(terminal.screen.blanked);
  EXPECT_EQ(uint8_t(videotex::ReadCell(terminal, 1, 2) & 0xFF), 'Q');
  EXPECT_GE(peers.inactivityResets, 1);
  ASSERT_TRUE(pc::bios::KeyAvailable(machine)) << "the BIOS still did its work";
  // The high byte of a BIOS key word is the scan code, so the stroke that woke the screen is also
  // delivered as a key.
  EXPECT_EQ(pc::bios::ReadKey(machine) >> 8, 0x1E);
  keyboard->RemoveInterruptHooks();
  // Compared with the vector read before the hook, so a removal that left the module's routine in
  // place would show.
  EXPECT_EQ(machine.GetVector(0x09), bios);
}

TEST_F(KeyboardTest, ThePrintScreenVectorIsTakenUnlessLeftToTheBios) {
  for (const bool hook : {true, false}) {
    keyboard->Start();
    const pc::FarPtr bios = machine.GetVector(0x05);
    // Set before the hooks are installed, because InstallInterruptHooks reads it at that moment.
    state.hookPrintScreen = hook;
    keyboard->InstallInterruptHooks();
    EXPECT_EQ(machine.GetVector(0x05) != bios, hook) << hook;
    keyboard->RemoveInterruptHooks();
    // Removal runs the print-screen part even when it was not installed, and the vector must then
    // be left as it was.
    EXPECT_EQ(machine.GetVector(0x05), bios) << hook;
  }
}

TEST_F(KeyboardTest, TheMouseEventHandlerEndsBlankingAndNotesTheEvent) {
  ui::MouseInit(toolkit);
  // Stops the test here, since without a mouse no event would reach the handler and the later
  // checks would mislead.
  ASSERT_TRUE(state.MousePresent);
  keyboard->InstallMouseEventHandler();
  videotex::BlankScreen(terminal);
  // Cleared so that only RecordMouseEvent, called from the handler, can account for it being set
  // below.
  toolkit.mouse.eventSeen = false;
  machine.mouse().HostMouse({10, 10, 1});
  machine.Delay(50);
  machine.mouse().HostMouse({10, 10, 0});
  machine.Delay(50);
  EXPECT_FALSE(terminal.screen.blanked);
  EXPECT_TRUE(toolkit.mouse.eventSeen);
  EXPECT_GE(peers.inactivityResets, 1);
  EXPECT_TRUE(toolkit.mouse.FirstClickSeen) << "the double-click step counted the press";
  keyboard->RemoveMouseEventHandler();
  const int resets = peers.inactivityResets;
  // A plain movement, which the event mask includes: a handler still installed would raise the
  // count.
  machine.mouse().HostMouse({12, 10, 0});
  machine.Delay(50);
  EXPECT_EQ(peers.inactivityResets, resets);
}

}  // namespace
}  // namespace keyboard
