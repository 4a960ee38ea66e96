// The command lines a Hayes modem is sent, byte for byte, for the combinations of settings and
// profiles, and the Minitel's protocol sequences.
#include "modem/modem_commands.h"

#include <gtest/gtest.h>

namespace modem {
namespace {

using formats::ModemProfile;

// An empty SON_HP leaves out the level and the blanks around it.
ModemProfile WithoutSpeakerLevel() {
  ModemProfile p = formats::CompiledInProfile();
  p.SetCommand(formats::kSonHp, "");
  return p;
}

ModemProfile WithEscape() {
  ModemProfile p = formats::CompiledInProfile();
  // The code of "+" is 43, which appears as "S2=043" in the expected lines.
  p.SetEscape("+");
  return p;
}

// The other settings keep their defaults, so a case differs from the next only in what it names.
ModemSettings Settings(bool debug, bool dtr, char level = '3') {
  ModemSettings s;
  s.debug = debug;
  s.dtrCommand = dtr;
  s.level = level;
  return s;
}

TEST(ModemCommandLines, InitialisationString) {
  struct Case {
    const char* what;
    ModemProfile profile;
    ModemSettings settings;
    bool flowControl;
    std::string line;
  };
  // The compiled-in profile has no escape code, which is why asking for escape control with it
  // still gives "&D1". With a code, the DTR setting decides between "&D1" and "&D2 S2=043".
  const Case cases[] = {
      {"default profile, flow control, quiet, level 3, DTR control", formats::CompiledInProfile(),
       Settings(false, true), true, "AT &R0&K3 Q1 E0 L3 &D1 X0V2B2"},
      {"no flow control", formats::CompiledInProfile(), Settings(false, true), false,
       "AT Q1 E0 L3 &D1 X0V2B2"},
      {"debugging: messages and echo on", formats::CompiledInProfile(), Settings(true, true, '0'),
       true, "AT &R0&K3 Q0 E1 L0 &D1 X0V2B2"},
      {"no loudspeaker level: no blanks around it", WithoutSpeakerLevel(), Settings(false, true),
       true, "AT &R0&K3 Q1 E0&D1 X0V2B2"},
      {"escape control with an escape code", WithEscape(), Settings(false, false), true,
       "AT &R0&K3 Q1 E0 L3 &D2 S2=043 X0V2B2"},
      {"escape control without PREFIX falls back to DTR", formats::CompiledInProfile(),
       Settings(false, false), true, "AT &R0&K3 Q1 E0 L3 &D1 X0V2B2"},
      {"DTR control with an escape code", WithEscape(), Settings(true, true), false,
       "AT Q0 E1 L3 &D1 X0V2B2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialisationString(c.profile, c.settings, c.flowControl), c.line) << c.what;
  }

  ModemProfile longOne = WithEscape();
  // The pieces before INITSTR take 30 characters, so only its first 10 fit and "S7=60" is cut to
  // "S7=6".
  longOne.SetCommand(formats::kInitStr, "X4V1B0S7=60S11=55S0=0");
  EXPECT_EQ(InitialisationString(longOne, Settings(false, false), true),
            "AT &R0&K3 Q1 E0 L3 &D2 S2=043 X4V1B0S7=6")
      << "cut at 40";
}

TEST(ModemCommandLines, Dialling) {
  struct Case {
    const char* what;
    bool pulse;
    std::string prefix;
    std::string number;
    std::string line;
  };
  // In the last case "ATD P 123W" takes 10 characters, which leaves room for 30 of the 35 digits.
  const Case cases[] = {
      {"tone with prefix 0", false, "0", "3615", "ATD M 0W3615"},
      {"pulse with prefix 0", true, "0", "3615", "ATD P 0W3615"},
      {"no prefix: no wait for the dial tone", false, "", "3615", "ATD M 3615"},
      {"pulse, no prefix", true, "", "3614", "ATD P 3614"},
      {"a long number after the prefix, cut at 40", true, "123",
       "01234567890123456789012345678901234", "ATD P 123W012345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    // New settings for each case, so no prefix or pulse choice carries over.
    ModemSettings s;
    s.pulse = c.pulse;
    s.dialPrefix.Assign(c.prefix);
    const std::string line = DialCommand(formats::CompiledInProfile(), s, c.number);
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_LE(line.size(), kMaxCommandLength) << c.what;
  }
}

TEST(ModemCommandLines, EachHayesCommand) {
  const ModemProfile p = formats::CompiledInProfile();
  // Pulse and DTR control are left at their defaults, which show up as the "P" in the dial lines
  // and as "&D1".
  ModemSettings s;
  s.dialPrefix.Assign("0");
  s.level = '2';
  struct Case {
    int command;
    std::string text;
    bool connected;
    std::string line;
  };
  // The blank at the end of "ATD " and "ATA " is part of the profile's string, not added by the
  // function. Command 0 has no prefix added, so an empty text gives an empty line. While
  // connected, 12, 13 and 15 give nothing, whereas 14 still hangs up. Number 16 is no command and
  // gives nothing either.
  const Case cases[] = {
      {0, "AT Z0", false, "AT Z0"},
      {0, "", false, ""},
      {2, "", false, "ATQ0E1"},
      {3, "", true, "ATQ1E0"},
      {4, "", false, "ATM0"},
      {5, "", false, "ATM1"},
      {6, "", false, "ATM2"},
      {7, "", false, "ATM3"},
      {8, "", false, "ATL2"},
      {9, "", false, "AT&D1"},
      {10, "", false, "ATD "},
      {11, "", false, "ATA "},
      {12, "3615", false, "ATD P 0W3615"},
      {12, "3615", true, ""},
      {12, "", false, ""},
      {13, "", false, "ATD P 0W3611"},
      {13, "", true, ""},
      {14, "", true, "ATH0"},
      {15, "", false, "ATD "},
      {15, "", true, ""},
      {16, "", false, ""},
  };
  for (const Case& c : cases) {
    // The kept command dials 3611 and the given text 3615, so a redial built from the wrong source
    // would show.
    const HayesFacts facts{c.connected, true, "ATD P 0W3611"};
    EXPECT_EQ(HayesCommandLine(c.command, c.text, p, s, facts), c.line)
        << c.command << (c.connected ? " connected" : "");
  }
  s.dtrCommand = false;
  // Unlike the initialisation line, this command follows the setting even when the profile has no
  // escape code.
  EXPECT_EQ(HayesCommandLine(9, "", p, s, {}), "AT&D2");
  // The reset text is cut to the limit like any other line: 50 characters become 40.
  EXPECT_EQ(HayesCommandLine(0, std::string(50, 'A'), p, s, {}), std::string(40, 'A'));
}

TEST(ModemCommandLines, MinitelSequences) {
  struct Case {
    int command;
    bool connected;
    std::string_view bytes;
  };
  // Commands 0 and 14 share the disconnect sequence, and 10 shares the connect sequence with 15
  // off line. Only 15 depends on the connection. The empty entries are commands for which the
  // Minitel is sent nothing.
  const Case cases[] = {
      {0, false, "\x1B\x39\x67"},
      {1, false, "\x1B\x39\x7F"},
      {2, false, ""},
      {3, true, ""},
      {8, false, ""},
      {9, false, ""},
      {10, false, "\x1B\x39\x68"},
      {11, false, ""},
      {12, false, ""},
      {13, false, ""},
      {14, true, "\x1B\x39\x67"},
      {15, false, "\x1B\x39\x68"},
      {15, true, "\x13\x49"},
  };
  for (const Case& c : cases) {
    // Comparing views checks the length as well, so a missing or an extra byte fails.
    EXPECT_EQ(MinitelSequence(c.command, c.connected), c.bytes)
        << c.command << (c.connected ? " connected" : "");
  }
}

}  // namespace
}  // namespace modem
