/*
 * Checks a simulated Hayes modem at two levels. The first tests call the command parser, the
 * result formatter and the dialling clock directly, without a machine. The fixtures then put the
 * modem on a machine's first serial port and play the terminal: they write commands through a port
 * probe, let simulated time pass, and compare the text, the modem lines and the modem's state.
 * Pages expected from the service come from a separate demo session given the same keys.
 */
#include "platform/host/sim_hayes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/demo/session.h"
#include "platform/serial_link/serial_test_support.h"

namespace pc::host {
namespace {

// The demonstration service's first page, and the Sommaire that Suite brings from it.
std::string TitlePage() {
  return demo::Session().Start();
}
std::string SommairePage() {
  demo::Session s;
  s.Start();
  return s.Feed("\x13\x48");
}

using testing::PortProbe;

// The connected flag matters as much as the text: dialling is an error during a call, while O is
// accepted there. D, A and O give kNone because their outcome is reported later. S256=1 fails on
// the register number and S3=300 on the value, both being above 255.
TEST(HayesCommands, CommandLines) {
  struct Case {
    const char* line;
    HayesResult result;
    bool connected;
  };
  const Case cases[] = {
      {"", HayesResult::kOk, false},
      {"Z", HayesResult::kOk, false},
      {" &R0&K3 Q1 E0 L3 &D1 X0V2B2", HayesResult::kOk, false},  // the default initialisation
      {"E0Q0V0X3M2L1&C0&S1&F&W", HayesResult::kOk, false},
      {"S7=30S12?", HayesResult::kOk, false},
      {"D M 0W3615", HayesResult::kNone, false},
      {"DT3615", HayesResult::kError, true},
      {"A", HayesResult::kNone, false},
      {"O", HayesResult::kNone, true},
      {"H0", HayesResult::kOk, true},
      {"E2", HayesResult::kError, false},
      {"V3", HayesResult::kError, false},
      {"X5", HayesResult::kError, false},
      {"Y", HayesResult::kError, false},
      {"&Z", HayesResult::kError, false},
      {"&", HayesResult::kError, false},
      {"S256=1", HayesResult::kError, false},
      {"S3=300", HayesResult::kError, false},
  };
  for (const Case& c : cases) {
    // A fresh profile for each line keeps one case's settings from reaching the next.
    HayesProfile p;
    EXPECT_EQ(RunCommandLine(c.line, c.connected, &p).result, c.result) << c.line;
  }
}

TEST(HayesCommands, SettingsTheyChange) {
  HayesProfile p;
  HayesCommand cmd = RunCommandLine("&R0&K3 Q1 E0 L3 &D1 X0V2B2", false, &p);
  EXPECT_TRUE(p.quiet);
  EXPECT_FALSE(p.echo);
  EXPECT_EQ(p.volume, 3);
  EXPECT_EQ(p.dtrMode, 1);
  EXPECT_EQ(p.resultSet, 0);
  EXPECT_TRUE(p.verbose);
  EXPECT_EQ(p.flowControl, 3);

  // Values are decimal even with a leading zero: 043 gives 43, not octal 35. Queries answer with
  // three digits, and S99, which nothing has set, reads as 000 without an error.
  cmd = RunCommandLine("S2=043S12=25S7=30S12?S99?", false, &p);
  EXPECT_EQ(p.s[2], 43);
  EXPECT_EQ(p.s[7], 30);
  EXPECT_EQ(cmd.info, (std::vector<std::string>{"025", "000"}));

  cmd = RunCommandLine("E1 Q0 &C0 FOO", false, &p);
  EXPECT_EQ(cmd.result, HayesResult::kError);
  EXPECT_TRUE(p.echo) << "what came before the error is done";
  EXPECT_FALSE(p.dcdFollowsCarrier);

  // S7 goes from the 30 set above back to its default of 50, and the E0 after Z is dropped.
  cmd = RunCommandLine("ZE0", false, &p);
  EXPECT_TRUE(cmd.reset);
  EXPECT_TRUE(p.echo) << "Z ends the line";
  EXPECT_EQ(p.s[7], 50);

  // The dial string loses its D and the spaces but keeps the final semicolon.
  cmd = RunCommandLine("DT 36 15;", false, &p);
  EXPECT_TRUE(cmd.dial);
  EXPECT_EQ(cmd.dialString, "T3615;");
}

// Numeric results end in a bare carriage return, without the line feeds of the verbose form. The
// speed shows only when the result set allows it and has a code for it: X0 gives a plain CONNECT,
// and so does 110 bd.
TEST(HayesCommands, ResultCodes) {
  HayesProfile verbose;
  HayesProfile numeric;
  numeric.verbose = false;
  HayesProfile x0;
  x0.resultSet = 0;
  HayesProfile quiet;
  quiet.quiet = true;
  struct Case {
    HayesResult result;
    uint32_t rate;
    const HayesProfile* profile;
    const char* text;
  };
  const Case cases[] = {
      {HayesResult::kOk, 1200, &verbose, "\r\nOK\r\n"},
      {HayesResult::kOk, 1200, &numeric, "0\r"},
      {HayesResult::kNoCarrier, 1200, &verbose, "\r\nNO CARRIER\r\n"},
      {HayesResult::kNoCarrier, 1200, &numeric, "3\r"},
      {HayesResult::kError, 1200, &numeric, "4\r"},
      {HayesResult::kConnect, 1200, &x0, "\r\nCONNECT\r\n"},
      {HayesResult::kConnect, 1200, &verbose, "\r\nCONNECT 1200\r\n"},
      {HayesResult::kConnect, 9600, &numeric, "12\r"},
      {HayesResult::kConnect, 110, &verbose, "\r\nCONNECT\r\n"},
      {HayesResult::kOk, 1200, &quiet, ""},
      {HayesResult::kNone, 1200, &verbose, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatResult(c.result, c.rate, *c.profile), c.text) << int(c.result);
  }
}

TEST(HayesCommands, DiallingTakesItsTime) {
  HayesProfile p;
  HayesProfile blind;
  blind.resultSet = 0;
  constexpr Nanos kMs = kNsPerMs;
  // One second of waiting and four tone digits of 100 ms make 1400 ms.
  EXPECT_EQ(DialDurationNs("T3615", p), 1000 * kMs + 4 * 100 * kMs);
  EXPECT_EQ(DialDurationNs("T3615", blind), 2000 * kMs + 4 * 100 * kMs) << "S6 when blind";
  // Pulse digits take 100 ms a pulse plus 700 ms, and 0 counts as ten pulses: 1700 ms for 0, 800
  // for 1, 900 for 2. W adds 1000 ms, so the total is 5400 ms.
  EXPECT_EQ(DialDurationNs("P0W12", p),
            1000 * kMs + 1700 * kMs + 1000 * kMs + 800 * kMs + 900 * kMs);
  // The comma pauses for two seconds and the M adds nothing, which makes 3200 ms.
  EXPECT_EQ(DialDurationNs("M0,3", p), 1000 * kMs + 100 * kMs + 2000 * kMs + 100 * kMs);
}

// A Hayes link as the emulator opens it: 9600 bd, 7 data bits, even parity; DTR, RTS and OUT2.
class HayesSimTest : public ::testing::Test {
 protected:
  HayesSimTest() : m(testing::PortSettings("sim:hayes", "3614=sim")), port(m) {
    port.Program(12, 0x1A);
    port.SetMcr(0x0B);
  }
  // The cast holds because the fixture's settings put a sim:hayes at the far end of port 0.
  HayesSim& sim() { return *dynamic_cast<HayesSim*>(m.serialPorts().farEnd(0)); }
  // Command, its echo and its result, as the terminal sees them.
  std::string Command(const std::string& line, Nanos wait = kNsPerSecond) {
    port.Write(line);
    return port.ReadFor(wait);
  }
  // Leaves the modem online with echo off, so later reads hold no copy of what was typed. The
  // title page is still to come, and callers that need a quiet line must read it first. The ASSERT
  // macros need a function returning void.
  void Connect() {
    ASSERT_EQ(Command("ATE0\r"), "ATE0\r\r\nOK\r\n");
    port.Write("ATDT3614\r");
    ASSERT_EQ(port.ReadUntil("CONNECT 9600\r\n", 10 * kNsPerSecond), "\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(port.RunUntil([&] { return port.Dcd(); }, kNsPerSecond));
  }

  Machine m;
  PortProbe port;
};

TEST_F(HayesSimTest, DiallingAMappedNumberConnects) {
  EXPECT_EQ(port.Msr() & 0xF0, 0x30) << "CTS and DSR, no carrier";
  EXPECT_EQ(Command("ATZ\r"), "ATZ\r\r\nOK\r\n");
  // The emulator's initialisation with the default profile: echoed, then quiet.
  EXPECT_EQ(Command("AT &R0&K3 Q1 E0 L3 &D1 X0V2B2\r"), "AT &R0&K3 Q1 E0 L3 &D1 X0V2B2\r");
  port.Write("AT D M 0W3614\r");
  const Nanos dialled = m.Now();
  // After Q1 the modem sends no result text, so the carrier is the sign to wait for.
  ASSERT_TRUE(port.RunUntil([&] { return port.Dcd(); }, 20 * kNsPerSecond));
  // The duration is computed from the modem's own profile, because the X0 sent above lengthens the
  // initial wait.
  EXPECT_GE(m.Now() - dialled, DialDurationNs("M0W3614", sim().profile()) + HayesSim::kHandshakeNs);
  EXPECT_EQ(sim().state(), HayesSim::State::kOnline);
  EXPECT_EQ(port.ReadFor(10 * kNsPerSecond), TitlePage()) << "no CONNECT: Q1";
}

TEST_F(HayesSimTest, UnmappedNumberRingsUntilNoCarrier) {
  ASSERT_EQ(Command("ATE0\r"), "ATE0\r\r\nOK\r\n");
  port.Write("ATDT3615\r");
  // 3615 is absent from the fixture's number map. The two reads bracket the result between 50 and
  // 55 seconds, which leaves room for the dialling before the wait for an answer.
  EXPECT_EQ(port.ReadFor(50 * kNsPerSecond), "") << "S7 is 50 seconds";
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(port.Dcd());
  EXPECT_EQ(sim().state(), HayesSim::State::kCommand);
}

TEST_F(HayesSimTest, KeyPressAbortsTheCall) {
  ASSERT_EQ(Command("ATE0\r"), "ATE0\r\r\nOK\r\n");
  port.Write("ATDT3614\r");
  // Half a second falls within the one-second wait before the first digit, so the key arrives
  // while the call is still being set up.
  port.Advance(500 * kNsPerMs);
  port.Write("\x13\x41");
  EXPECT_EQ(port.ReadFor(10 * kNsPerSecond), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(port.Dcd());
}

TEST_F(HayesSimTest, EscapeWithGuardTimesThenHangUp) {
  Connect();
  port.ReadFor(10 * kNsPerSecond);  // the title page, and a second of silence after it
  port.Write("+++");
  EXPECT_EQ(port.ReadFor(500 * kNsPerMs), "") << "the guard time after the escape";
  // Together with the read before it, this places the OK between 0.5 and 1.5 seconds after the
  // escape.
  EXPECT_EQ(port.ReadFor(kNsPerSecond), "\r\nOK\r\n");
  EXPECT_EQ(sim().state(), HayesSim::State::kOnlineCommand);
  EXPECT_TRUE(port.Dcd());
  EXPECT_EQ(Command("ATH0\r"), "\r\nOK\r\n");
  // OK can arrive before the carrier falls, so the line is polled rather than read once.
  ASSERT_TRUE(port.RunUntil([&] { return !port.Dcd(); }, kNsPerSecond));
  EXPECT_EQ(sim().state(), HayesSim::State::kCommand);
}

TEST_F(HayesSimTest, EscapeWithoutGuardTimeIsData) {
  Connect();
  port.ReadFor(10 * kNsPerSecond);
  port.Write("+++");
  port.Advance(300 * kNsPerMs);
  port.Write("ATH0\r");  // too soon after the escape: data for the service
  EXPECT_EQ(port.ReadFor(3 * kNsPerSecond), "");
  EXPECT_EQ(sim().state(), HayesSim::State::kOnline);
  EXPECT_TRUE(port.Dcd());

  ASSERT_EQ(Command("ATS12=10\r"), "") << "online, that too is data";
  // The two silent seconds that follow would satisfy the second guard time, so it is the x just
  // before the plus signs that keeps this from being an escape.
  port.Write("x+++");  // no guard time before
  EXPECT_EQ(port.ReadFor(2 * kNsPerSecond), "");
  EXPECT_EQ(sim().state(), HayesSim::State::kOnline);
}

TEST_F(HayesSimTest, DtrDropHangsUpWithAndD2) {
  Connect();
  port.ReadFor(10 * kNsPerSecond);
  // 0x0A clears DTR and leaves RTS and OUT2 set. No &D command was sent, so this is the default
  // profile's reaction.
  port.SetMcr(0x0A);
  EXPECT_EQ(port.ReadFor(kNsPerSecond), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(port.Dcd());
}

TEST_F(HayesSimTest, DtrDropGoesToCommandStateWithAndD1) {
  ASSERT_EQ(Command("AT&D1\r"), "AT&D1\r\r\nOK\r\n");
  Connect();
  port.ReadFor(10 * kNsPerSecond);
  // The same drop of DTR now keeps the call: the modem answers OK and the carrier stays up.
  port.SetMcr(0x0A);
  EXPECT_EQ(port.ReadFor(kNsPerSecond), "\r\nOK\r\n");
  EXPECT_TRUE(port.Dcd());
  port.SetMcr(0x0B);
  EXPECT_EQ(Command("ATO\r"), "\r\nCONNECT 9600\r\n");
  EXPECT_EQ(sim().state(), HayesSim::State::kOnline);
  port.Write("\x13\x48");  // Suite: the service answers with its menu
  // The page equals that of a session given Suite alone, so the ATO line did not reach the
  // service.
  EXPECT_EQ(port.ReadFor(10 * kNsPerSecond), SommairePage());
}

TEST_F(HayesSimTest, ServiceHangingUpDropsTheCarrier) {
  Connect();
  port.ReadFor(10 * kNsPerSecond);
  port.Write("\x13\x49");  // Connexion/Fin: the user leaves the service
  demo::Session s;
  s.Start();
  EXPECT_EQ(port.ReadFor(5 * kNsPerSecond), s.Feed("\x13\x49") + "\r\nNO CARRIER\r\n")
      << "the goodbye page, then the carrier drops";
  EXPECT_FALSE(port.Dcd());
}

TEST_F(HayesSimTest, RtsHoldsDataBackOnlineButNotResults) {
  port.SetMcr(0x09);  // DTR and OUT2, RTS low, as a hardware survey probes a modem
  EXPECT_EQ(Command("ATE1\r"), "ATE1\r\r\nOK\r\n");
  port.SetMcr(0x0B);
  Connect();
  port.SetMcr(0x09);
  const std::string held = port.ReadFor(5 * kNsPerSecond);
  EXPECT_LE(held.size(), 1u) << "the page waits for RTS (but the character under way)";
  port.SetMcr(0x0B);
  // Joining both reads shows that holding RTS low neither loses nor repeats a character of the
  // page.
  EXPECT_EQ(held + port.ReadFor(10 * kNsPerSecond), TitlePage());
}

TEST_F(HayesSimTest, RepeatAndBackspace) {
  // The backspace is echoed like any character and removes the X from the command line.
  EXPECT_EQ(Command("ATE1X\x08Q0\r"), "ATE1X\x08Q0\r\r\nOK\r\n");
  // A/ repeats the last line at once, without a carriage return, so none is echoed before the
  // result.
  EXPECT_EQ(Command("A/"), "A/\r\nOK\r\n");
  // Text ahead of AT is echoed but ignored, and V0 already applies to its own result.
  EXPECT_EQ(Command("junk ATV0\r"), "junk ATV0\r0\r");
}

// An incoming call (PC_RING) on a modem that has its own settings.
class IncomingCallTest : public ::testing::Test {
 protected:
  static Settings WithCall() {
    Settings s = testing::PortSettings("sim:hayes");
    // The call starts five seconds after power-on.
    s.ring = "5=sim";
    return s;
  }
  IncomingCallTest() : m(WithCall()), port(m) {
    port.Program(12, 0x1A);
    port.SetMcr(0x0B);
  }
  bool Ri() { return port.Msr() & 0x40; }
  // The times (seconds from power-on) at which RI rose during the next `ns`, and what came.
  std::string Watch(Nanos ns, std::vector<int>* riRises) {
    std::string got;
    // Starting from the present level keeps an RI that is already high from counting as a rise.
    bool ri = Ri();
    const Nanos until = m.Now() + ns;
    while (m.Now() < until) {
      if (m.In(0x3FD) & 0x01) {
        got += char(m.In(0x3F8));
        continue;
      }
      const bool now = Ri();
      // The division drops the fraction, so a rise at 5.1 seconds is recorded as 5.
      if (now && !ri) riRises->push_back(int(m.Now() / kNsPerSecond));
      ri = now;
      // Steps of at most 100 ms keep RI sampled often enough to see each ring, and the minimum
      // keeps the last step from passing the end.
      m.IdleUntil(std::min(until, m.Now() + 100 * kNsPerMs));
    }
    return got;
  }

  Machine m;
  PortProbe port;
};

TEST_F(IncomingCallTest, RingsEverySixSecondsUntilAnswered) {
  ASSERT_EQ(port.ReadFor(kNsPerSecond), "");
  std::vector<int> rises;
  // One second has gone by, so this watch ends at 16 seconds: it takes in the rings at 5 and 11
  // but not the one due at 17.
  EXPECT_EQ(Watch(15 * kNsPerSecond, &rises), "\r\nRING\r\n\r\nRING\r\n");
  EXPECT_EQ(rises, (std::vector<int>{5, 11}));
  port.Write("ATA\r");
  EXPECT_EQ(port.ReadUntil("CONNECT 9600\r\n", 10 * kNsPerSecond), "ATA\r\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(port.Dcd());
  EXPECT_EQ(port.ReadFor(10 * kNsPerSecond), TitlePage());
  rises.clear();
  Watch(20 * kNsPerSecond, &rises);
  EXPECT_TRUE(rises.empty()) << "an answered call rings no more";
}

TEST_F(IncomingCallTest, AutoAnswerAfterS0Rings) {
  // The line that turns echo off is itself still echoed.
  port.Write("ATE0S0=2\r");
  EXPECT_EQ(port.ReadUntil("RING\r\n\r\nRING\r\n", 20 * kNsPerSecond),
            "ATE0S0=2\r\r\nOK\r\n\r\nRING\r\n\r\nRING\r\n");
  EXPECT_EQ(port.ReadUntil("CONNECT 9600\r\n", 10 * kNsPerSecond), "\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(port.Dcd());
}

TEST_F(IncomingCallTest, BusyModemLetsTheCallerRing) {
  // An outgoing call that nobody answers takes the line past the first rings.
  port.Write("ATE0DT3615\r");
  std::vector<int> rises;
  const std::string during = Watch(30 * kNsPerSecond, &rises);
  // The text includes the echo of the command, so the check looks for RING instead of expecting
  // nothing.
  EXPECT_EQ(during.find("RING"), std::string::npos) << during;
  EXPECT_TRUE(rises.empty());
}

}  // namespace
}  // namespace pc::host
