#include "platform/host/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace pc::host {
namespace {

// Events written as "+1E" (press of scan 1Eh), "-e48" (release of E0 48), "C82" (character
// 82h), "M9,4,1" (mouse column, row, buttons) and "BRK" (Ctrl-Break as a whole).
class RecordingSink : public InputSink {
 public:
  void Key(const KeyEvent& event) override {
    char text[8];
    std::snprintf(text, sizeof text, "%c%s%02X", event.pressed ? '+' : '-',
                  event.extended ? "e" : "", event.scan);
    Add(text);
  }
  void Char(uint8_t cp437) override {
    char text[8];
    std::snprintf(text, sizeof text, "C%02X", cp437);
    Add(text);
  }
  void Mouse(const MouseEvent& event) override {
    Add("M" + std::to_string(event.column) + "," + std::to_string(event.row) + "," +
        std::to_string(event.buttons));
  }
  void CtrlBreak() override { Add("BRK"); }

  std::string Take() {
    std::string result = std::move(events_);
    events_.clear();
    return result;
  }

 private:
  void Add(const std::string& event) {
    if (!events_.empty()) events_ += ' ';
    events_ += event;
  }
  std::string events_;
};

struct Case {
  const char* name;
  std::string bytes;
  const char* events;
};

// Feeds the bytes whole, then again one byte at a time into a fresh decoder; both must give the
// same events.
void ExpectDecodes(const std::vector<Case>& cases, bool fullProtocol) {
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      TerminalInput input;
      RecordingSink sink;
      if (fullProtocol) {
        input.Feed("\x1b[?0u", 0, sink);
        ASSERT_TRUE(input.TakeKeyboardProtocolOffer());
        input.Feed("\x1b[?27u", 0, sink);
        ASSERT_TRUE(input.fullKeyboardProtocol());
      }
      if (byteByByte) {
        for (char b : c.bytes) input.Feed(std::string_view(&b, 1), 0, sink);
      } else {
        input.Feed(c.bytes, 0, sink);
      }
      EXPECT_EQ(sink.Take(), c.events) << c.name << (byteByByte ? " (byte by byte)" : "");
    }
  }
}

TEST(TerminalInputTest, LegacyKeys) {
  ExpectDecodes(
      {
          {"letter", "a", "+1E -1E"},
          {"capital with Shift", "A", "+2A +1E -1E -2A"},
          {"digit and symbol", "1!", "+02 -02 +2A +02 -02 -2A"},
          {"space", " ", "+39 -39"},
          {"Ctrl-C is the PC's Ctrl-C", "\x03", "+1D +2E -2E -1D"},
          {"Ctrl-Z", "\x1a", "+1D +2C -2C -1D"},
          {"Ctrl-Space", std::string("\0", 1), "+1D +39 -39 -1D"},
          {"Ctrl-]", "\x1d", "+1D +1B -1B -1D"},
          {"Enter", "\r", "+1C -1C"},
          {"Tab", "\t", "+0F -0F"},
          {"Backspace as DEL", "\x7f", "+0E -0E"},
          {"Backspace as BS", "\x08", "+0E -0E"},
          {"Up", "\x1b[A", "+e48 -e48"},
          {"Up in application mode", "\x1bOA", "+e48 -e48"},
          {"Ctrl-Up", "\x1b[1;5A", "+1D +e48 -e48 -1D"},
          {"Shift-Left", "\x1b[1;2D", "+2A +e4B -e4B -2A"},
          {"Alt-Right", "\x1b[1;3C", "+38 +e4D -e4D -38"},
          {"Home and End", "\x1b[H\x1b[F", "+e47 -e47 +e4F -e4F"},
          {"VT220 Home, End", "\x1b[1~\x1b[4~", "+e47 -e47 +e4F -e4F"},
          {"Insert, Delete", "\x1b[2~\x1b[3~", "+e52 -e52 +e53 -e53"},
          {"Page keys", "\x1b[5~\x1b[6~", "+e49 -e49 +e51 -e51"},
          {"Ctrl-PgDn", "\x1b[6;5~", "+1D +e51 -e51 -1D"},
          {"rxvt Shift-Insert", "\x1b[2$", "+2A +e52 -e52 -2A"},
          {"rxvt Ctrl-Delete", "\x1b[3^", "+1D +e53 -e53 -1D"},
          {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "+3B -3B +3C -3C +3D -3D +3E -3E"},
          {"Linux console F1", "\x1b[[A", "+3B -3B"},
          {"F5, F10", "\x1b[15~\x1b[21~", "+3F -3F +44 -44"},
          {"Ctrl-Shift-F1", "\x1b[1;6P", "+1D +2A +3B -3B -2A -1D"},
          {"Alt-F10", "\x1b[21;3~", "+38 +44 -44 -38"},
          {"Ctrl-F3 in old SS3 form", "\x1bO5R", "+1D +3D -3D -1D"},
          {"Shift-Tab", "\x1b[Z", "+2A +0F -0F -2A"},
          {"Alt-x", "\x1bx", "+38 +2D -2D -38"},
          {"Alt-Shift-X", "\x1bX", "+38 +2A +2D -2D -2A -38"},
          {"Alt-1", "\x1b\x31", "+38 +02 -02 -38"},
          {"Alt-Ctrl-A", "\x1b\x01", "+1D +38 +1E -1E -38 -1D"},
          {"Esc before a sequence", "\x1b\x1b[A", "+01 -01 +e48 -e48"},
          {"keypad Enter in application mode", "\x1bOM", "+e1C -e1C"},
          {"xterm modifyOtherKeys Ctrl-a", "\x1b[27;5;97~", "+1D +1E -1E -1D"},
          {"CSI u Ctrl-Shift-a", "\x1b[97;6u", "+1D +2A +1E -1E -2A -1D"},
          {"a release without the protocol is no key", "\x1b[97;1:3u", ""},
          {"accented letter CP437 has", "\xc3\xa9", "C82"},
          {"pound sign", "\xc2\xa3", "C9C"},
          {"Alt with an accented letter", "\x1b\xc3\xa9", "C82"},
          {"character CP437 lacks", "\xe2\x82\xac", ""},
      },
      false);
}

TEST(TerminalInputTest, FallbackChords) {
  ExpectDecodes(
      {
          {"Ctrl-\\ is Ctrl-Break", "\x1c", "BRK"},
          {"Alt-Backspace is Shift-Backspace", "\x1b\x7f", "+2A +0E -0E -2A"},
          {"Ctrl-F11 is Scroll Lock", "\x1b[23;5~", "+46 -46"},
          {"Ctrl-F12 is Caps Lock", "\x1b[24;5~", "+3A -3A"},
          {"Shift-F11 is Num Lock", "\x1b[23;2~", "+45 -45"},
          {"F11 is F11", "\x1b[23~", "+57 -57"},
          {"F12 holds Alt", "\x1b[24~", "+38"},
          {"F12 then a key: Alt let go before it", "\x1b[24~x", "+38 -38 +2D -2D"},
      },
      false);
}

TEST(TerminalInputTest, MalformedInputIsDroppedAndDecodingResumes) {
  ExpectDecodes(
      {
          {"sequence cut by a control", "\x1b[1;5\x01", "+1D +1E -1E -1D"},
          {"overlong sequence, to its final", "\x1b[" + std::string(100, '1') + "~a", "+1E -1E"},
          {"byte that starts no UTF-8",
           "\xff"
           "a",
           "+1E -1E"},
          {"lead byte without its continuation", "\xc3(", "+2A +0A -0A -2A"},
          {"overlong UTF-8 form of '/'",
           "\xc0\xaf"
           "b",
           "+30 -30"},
          {"UTF-8 surrogate",
           "\xed\xa0\x80"
           "c",
           "+2E -2E"},
          {"device attributes answer", "\x1b[?62;22c", ""},
          {"unknown sequences", "\x1b[99~\x1b[5n\x1b[>1;2u", ""},
          {"SGR mouse report missing fields", "\x1b[<M", "M0,0,1"},
      },
      false);
}

TEST(TerminalInputTest, LoneEscapeWaitsForItsTimeOut) {
  TerminalInput input;
  RecordingSink sink;
  input.Feed("\x1b", 1000, sink);
  EXPECT_EQ(sink.Take(), "");
  EXPECT_EQ(input.NextDeadlineMs(), 1000 + TerminalInput::kEscapeTimeoutMs);
  input.Flush(1049, sink);
  EXPECT_EQ(sink.Take(), "");
  input.Flush(1050, sink);
  EXPECT_EQ(sink.Take(), "+01 -01");
  EXPECT_EQ(input.NextDeadlineMs(), -1);

  // The rest of a sequence in time completes it; too late, the ESC was a key of its own.
  input.Feed("\x1b", 2000, sink);
  input.Feed("[B", 2010, sink);
  EXPECT_EQ(sink.Take(), "+e50 -e50");
  input.Feed("\x1b", 3000, sink);
  input.Feed("q", 3100, sink);
  EXPECT_EQ(sink.Take(), "+01 -01 +10 -10");

  // ESC [ and ESC O alone were Alt with that key.
  input.Feed("\x1b[", 4000, sink);
  input.Flush(4100, sink);
  EXPECT_EQ(sink.Take(), "+38 +1A -1A -38");
  input.Feed("\x1bO", 5000, sink);
  input.Flush(5100, sink);
  EXPECT_EQ(sink.Take(), "+38 +2A +18 -18 -2A -38");

  // The wreck of a longer sequence is dropped.
  input.Feed("\x1b[1;5", 6000, sink);
  input.Flush(6100, sink);
  input.Feed("z", 6200, sink);
  EXPECT_EQ(sink.Take(), "+2C -2C");
}

TEST(TerminalInputTest, AltHoldChordEndsAfterItsTime) {
  TerminalInput input;
  RecordingSink sink;
  input.Feed("\x1b[24~", 0, sink);
  EXPECT_EQ(sink.Take(), "+38");
  EXPECT_EQ(input.NextDeadlineMs(), TerminalInput::kAltHoldMs);
  input.Flush(TerminalInput::kAltHoldMs - 1, sink);
  EXPECT_EQ(sink.Take(), "");
  input.Flush(TerminalInput::kAltHoldMs, sink);
  EXPECT_EQ(sink.Take(), "-38");
  // A mouse report does not end the hold; ReleaseAll does.
  input.Feed("\x1b[24~\x1b[<35;2;2M", 10'000, sink);
  EXPECT_EQ(sink.Take(), "+38 M1,1,0");
  input.ReleaseAll(sink);
  EXPECT_EQ(sink.Take(), "-38");
  EXPECT_EQ(input.NextDeadlineMs(), -1);
}

TEST(TerminalInputTest, KeyboardProtocolPressesAndReleases) {
  ExpectDecodes(
      {
          {"Alt alone", "\x1b[57443;3u\x1b[57443;1:3u", "+38 -38"},
          {"right Ctrl", "\x1b[57448;5u\x1b[57448;1:3u", "+e1D -e1D"},
          {"a press, repeat, release", "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u", "+1E +1E -1E"},
          {"Shift then A", "\x1b[57441;2u\x1b[97;2;65u\x1b[97;2:3u\x1b[57441;1:3u",
           "+2A +1E -1E -2A"},
          {"Caps Lock held by the host", "\x1b[97;65;65u", "+1E"},
          {"Caps, Scroll and Num Lock keys", "\x1b[57358u\x1b[57358;1:3u\x1b[57359u\x1b[57360u",
           "+3A -3A +46 +45"},
          {"Up press and release", "\x1b[A\x1b[1;1:3A", "+e48 -e48"},
          {"F5 release", "\x1b[15~\x1b[15;1:3~", "+3F -3F"},
          {"Enter, Tab, Backspace, Esc", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u", "+1C +0F +0E +01"},
          {"release of a key never pressed", "\x1b[98;1:3u", ""},
          {"Ctrl-C", "\x1b[57442;5u\x1b[99;5u\x1b[99;5:3u", "+1D +2E -2E"},
          {"layout where & is unshifted", "\x1b[38;1;38u", "+2A +08 -08 -2A"},
          {"Shift on that key types 1", "\x1b[57441;2u\x1b[38;2;49u", "+2A -2A +02 -02 +2A"},
          {"key typing a letter CP437 has", "\x1b[233;1;233u\x1b[233;1:3u", "C82"},
          {"AltGr-typed @ on a right Alt", "\x1b[57449;3u\x1b[224;3;64u",
           "+e38 -e38 +2A +03 -03 -2A +e38"},
          {"Ctrl-\\ with Ctrl held", "\x1b[57442;5u\x1b[92;5u", "+1D +e46 -e46"},
          {"Ctrl-Pause", "\x1b[57442;5u\x1b[57362;5u", "+1D +e46 -e46"},
          {"Ctrl-F11 lifts Ctrl around Scroll Lock", "\x1b[57442;5u\x1b[23;5~",
           "+1D -1D +46 -46 +1D"},
          {"F12 is Alt while held", "\x1b[24~\x1b[24;1:3~", "+38 -38"},
          {"focus lost lets go of held keys", "\x1b[57443;3u\x1b[97;3u\x1b[O", "+38 +1E -1E -38"},
          {"media keys and Super are not PC keys", "\x1b[57428u\x1b[57444u", ""},
      },
      true);
}

TEST(TerminalInputTest, KeypadFollowsThePcNumLock) {
  struct KeypadCase {
    uint8_t flags;
    const char* bytes;
    const char* events;
  };
  const std::vector<KeypadCase> cases = {
      {0x20, "\x1b[57400u", "+4F"},   // KP_1, PC Num Lock on: the keypad key
      {0x00, "\x1b[57400u", "+02"},   // PC Num Lock off: the top-row digit
      {0x00, "\x1b[57417u", "+4B"},   // KP_LEFT, Num Lock off: the keypad key
      {0x20, "\x1b[57417u", "+e4B"},  // Num Lock on: the grey key
      {0x00, "\x1b[57414u", "+e1C"},  // keypad Enter
      {0x00, "\x1b[57410u", "+e35"},  // keypad /
  };
  for (const KeypadCase& c : cases) {
    TerminalInput input;
    RecordingSink sink;
    input.Feed("\x1b[?0u", 0, sink);
    input.Feed("\x1b[?27u", 0, sink);
    input.SetPcKeyboardFlags(c.flags);
    input.Feed(c.bytes, 0, sink);
    EXPECT_EQ(sink.Take(), c.events) << c.bytes << " flags " << int{c.flags};
  }
}

TEST(TerminalInputTest, ProtocolOfferedOnceAndPartialFlagsStayLegacy) {
  TerminalInput input;
  RecordingSink sink;
  EXPECT_FALSE(input.TakeKeyboardProtocolOffer());
  input.Feed("\x1b[?0u", 0, sink);
  EXPECT_TRUE(input.keyboardProtocolOffered());
  EXPECT_TRUE(input.TakeKeyboardProtocolOffer());
  EXPECT_FALSE(input.TakeKeyboardProtocolOffer());
  // A terminal that took only "disambiguate": keys stay taps with their modifiers.
  input.Feed("\x1b[?1u", 0, sink);
  EXPECT_FALSE(input.fullKeyboardProtocol());
  input.Feed("\x1b[97;5u", 0, sink);
  EXPECT_EQ(sink.Take(), "+1D +1E -1E -1D");
  input.Feed("\x1b[?27u", 0, sink);
  EXPECT_TRUE(input.fullKeyboardProtocol());
  input.EndKeyboardProtocol();
  EXPECT_FALSE(input.fullKeyboardProtocol());
  EXPECT_FALSE(input.TakeKeyboardProtocolOffer());
}

TEST(TerminalInputTest, MouseReportsInPcCells) {
  struct MouseCase {
    const char* name;
    TerminalLayout layout;
    std::string bytes;
    const char* events;
  };
  const TerminalLayout full{};  // 80x25 one to one
  const TerminalLayout wide{40, 25, 2, 0, 0, 40, 25};
  const TerminalLayout viewport{80, 25, 1, 10, 5, 30, 20};
  const std::vector<MouseCase> cases = {
      {"left press and release", full, "\x1b[<0;10;5M\x1b[<0;10;5m", "M9,4,1 M9,4,0"},
      {"right and middle", full, "\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<2;1;1m", "M0,0,2 M0,0,6 M0,0,4"},
      {"drag", full, "\x1b[<0;3;3M\x1b[<32;4;3M", "M2,2,1 M3,2,1"},
      {"motion without buttons", full, "\x1b[<35;11;5M", "M10,4,0"},
      {"wheel is not a PC button", full, "\x1b[<64;1;1M\x1b[<65;1;1M", ""},
      {"X10 report", full, std::string("\x1b[M") + char(32) + char(32 + 10) + char(32 + 5),
       "M9,4,1"},
      {"two columns a cell", wide, "\x1b[<0;21;3M\x1b[<32;22;3M\x1b[<32;23;3M", "M10,2,1 M11,2,1"},
      {"small-terminal viewport", viewport, "\x1b[<35;1;1M", "M10,5,0"},
      {"beyond the screen clamps", viewport, "\x1b[<35;200;90M", "M39,24,0"},
      {"beyond a wide screen", wide, "\x1b[<35;120;30M", "M39,24,0"},
  };
  for (const MouseCase& c : cases) {
    for (bool byteByByte : {false, true}) {
      TerminalInput input;
      RecordingSink sink;
      input.SetLayout(c.layout);
      if (byteByByte) {
        for (char b : c.bytes) input.Feed(std::string_view(&b, 1), 0, sink);
      } else {
        input.Feed(c.bytes, 0, sink);
      }
      EXPECT_EQ(sink.Take(), c.events) << c.name;
    }
  }
}

TEST(TerminalInputTest, ReleaseAllLetsGoOfButtonsToo) {
  TerminalInput input;
  RecordingSink sink;
  input.Feed("\x1b[?0u\x1b[?27u\x1b[57442;5u\x1b[<0;5;5M", 0, sink);
  EXPECT_EQ(sink.Take(), "+1D M4,4,1");
  input.ReleaseAll(sink);
  EXPECT_EQ(sink.Take(), "-1D M4,4,0");
  input.ReleaseAll(sink);
  EXPECT_EQ(sink.Take(), "");
}

// Random bytes in random pieces at random times: nothing may break, and once the terminal is
// sane again a key is a key.
TEST(TerminalInputTest, SurvivesRandomBytesAndRecovers) {
  std::mt19937 random(1234);
  for (bool fullProtocol : {false, true}) {
    TerminalInput input;
    RecordingSink sink;
    if (fullProtocol) input.Feed("\x1b[?0u\x1b[?27u", 0, sink);
    int64_t now = 0;
    std::string piece;
    for (int round = 0; round < 20'000; ++round) {
      piece.clear();
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) {
        // Mostly the bytes sequences are made of, so that deep paths are reached.
        constexpr std::string_view kAlphabet = "\x1b[O;:<?~u0123456789ABCDMm$^@\x7f\xc3\xa9\x80";
        piece += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                   : kAlphabet[random() % kAlphabet.size()];
      }
      now += static_cast<int64_t>(random() % 80);
      input.Feed(piece, now, sink);
      if (random() % 8 == 0) input.Flush(now, sink);
    }
    sink.Take();
    input.Feed("\x1b[?1u", now, sink);  // whatever it was, no longer the full protocol
    now += 10'000;
    input.Flush(now, sink);
    input.ReleaseAll(sink);
    sink.Take();
    input.Feed("a", now, sink);
    EXPECT_EQ(sink.Take(), "+1E -1E");
    EXPECT_EQ(input.NextDeadlineMs(), -1);
  }
}

}  // namespace
}  // namespace pc::host
