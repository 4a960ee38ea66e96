// The modem module on a machine whose COM1 leads to a simulated Hayes modem, a Minitel's line or
// nothing: what goes out on the line for each command, byte for byte and with its timing, read
// from the port's trace; the carrier watch; the waiting box.
#include "modem/modem_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modem/modem_commands.h"
#include "serial/serial_link.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_test_support.h"

namespace modem {
namespace {

// One line of the port's trace: a time in milliseconds, then the event as text, such as "> 41" for
// the byte 0x41 sent or "DTR 0" for a signal going low.
struct TraceLine {
  int64_t ms = 0;
  std::string event;
};

// Stands in for the rest of the program and counts the calls CarrierWatch makes, so a test can
// require exactly one chronometer reset and one end for each connection.
struct CountingPeers : ModemPeers {
  void EndConnection() override { ++ends; }
  void ZeroChronometer() override { ++zeros; }
  int ends = 0;
  int zeros = 0;
};

// Index 0 is COM1 and drive index 2 is C:, which maps to the test's temporary directory. Only 3615
// leads to a simulated service, so a dial to another number such as 3617 gets no carrier.
pc::Settings PortSettings(const std::string& farEnd, const std::string& trace,
                          const std::string& drive, const std::string& ring) {
  pc::Settings s = pc::Settings::ForTest();
  s.com[0].farEnd = farEnd;
  s.com[0].tracePath = trace;
  s.dial = "3615=sim";
  s.ring = ring;
  s.drives[2] = drive;
  return s;
}

// One machine, the program's link opened on COM1 as the emulator opens it, and the module.
class ModemLine {
 public:
  ModemLine(const std::string& farEnd, uint8_t modemControl, const std::string& ring = "")
      : machine(PortSettings(farEnd, dir / "trace", dir.path(), ring)),
        tk(machine, state),
        link(machine),
        modem(machine, state, tk, link) {
    ui::InitToolkit(tk);
    // The modem control is needed in two places: the module reads it from the state and the serial
    // layer from the link's settings. Both are set before the link opens.
    state.modemControl = modemControl;
    link.settings.modemControl = modemControl;
    link.settings.flowControl = state.flowControl;
    modem.SetPeers(&peers);
    serial::ComStartup(link);
    serial::ComOpenLink(link, serial::OpenVariant::kStartUp);
  }
  // Runs while the members still exist, so the link is closed before the machine it uses is
  // destroyed.
  ~ModemLine() { serial::ComShutdown(link); }

  void Wait(uint32_t ms) { machine.Delay(ms); }
  // Characters typed one every 100 ms from `startMs` on.
  void Type(std::string_view text, uint32_t startMs) {
    for (char c : text) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForChar(uint8_t(c), &strokes)) << c;
      // The strokes are captured by value because the event fires later, after this loop's
      // variable is gone.
      At(startMs, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      startMs += 100;
    }
  }
  void At(uint32_t ms, std::function<void()> f) {
    // Simulated time moves only while the machine waits or a call blocks. An event set here
    // therefore fires inside a later Wait or ModemCommand, which is how the tests act in the
    // middle of a send.
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs, std::move(f));
  }
  // Waits, watching the carrier once a second as the timer does.
  void WatchFor(uint32_t seconds) {
    for (uint32_t i = 0; i < seconds; ++i) {
      // The wait comes first, so a carrier change is noticed up to a second after it happens, and
      // the connected flag lags the trace by as much.
      Wait(1000);
      modem.CarrierWatch();
    }
  }

  std::vector<TraceLine> Trace() const {
    // Read afresh on each call, so a test can take a mark, run a command and then see the new
    // lines.
    std::ifstream in(dir / "trace");
    std::vector<TraceLine> lines;
    TraceLine line;
    while (in >> line.ms && std::getline(in >> std::ws, line.event)) lines.push_back(line);
    return lines;
  }
  // Where the trace stands now, to read what comes after.
  size_t Mark() const { return Trace().size(); }
  // The bytes sent from a mark on.
  std::string Sent(size_t from = 0) const {
    std::string bytes;
    const std::vector<TraceLine> lines = Trace();
    for (size_t i = from; i < lines.size(); ++i) {
      // "> 41" loses its first two characters and "41" is read as hexadecimal, giving 'A'. Bytes
      // received start with "< " and are passed over.
      if (lines[i].event.rfind("> ", 0) == 0)
        bytes += char(std::stoi(lines[i].event.substr(2), nullptr, 16));
    }
    return bytes;
  }
  // Like Sent, but each byte keeps its time, for checking the gaps between them.
  std::vector<TraceLine> SentLines(size_t from = 0) const {
    std::vector<TraceLine> sent;
    const std::vector<TraceLine> lines = Trace();
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].event.rfind("> ", 0) == 0) sent.push_back(lines[i]);
    }
    return sent;
  }
  // The events that are not bytes (the lines of the port), from a mark on.
  std::vector<std::string> Levels(size_t from = 0) const {
    std::vector<std::string> levels;
    const std::vector<TraceLine> lines = Trace();
    for (size_t i = from; i < lines.size(); ++i) {
      const std::string& e = lines[i].event;
      // Bytes in both directions are left out, which leaves changes such as "DTR 0" or "DCD 1" in
      // the order they happened.
      if (e[0] != '>' && e[0] != '<') levels.push_back(e);
    }
    return levels;
  }

  void Connect() {
    modem.ModemCommand(kDialCommand, "3615");
    WatchFor(12);  // pulse dialling, blind after X0: about 8 s to the carrier
    // A failed assertion leaves only Connect, not the test that called it, which then goes on
    // without a connection.
    ASSERT_TRUE(state.connected);
    WatchFor(4);  // the title page
  }

  // A modem-definition file on C:.
  void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the "\r\n" line ends of the definition files exactly as written.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  // Members are built in this order and destroyed in reverse. The directory comes first because
  // the machine's settings need its path, and the module comes last because it holds references to
  // the machine, state, toolkit and link.
  suite_test::TempDir dir;
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit tk;
  serial::ComLink link;
  CountingPeers peers;
  ModemModule modem;
};

// Three timer ticks at 18.2065 a second, in whole milliseconds of the trace.
void ExpectPacedBytes(const std::vector<TraceLine>& sent, size_t first, size_t count,
                      const char* what) {
  // 3 / 18.2065 s is about 164.8 ms, and whole-millisecond times can shift a gap slightly, hence
  // 164 to 166. For count bytes there are count - 1 gaps; the one before the first byte is not
  // checked, as it belongs to the space between commands.
  for (size_t i = first + 1; i < first + count && i < sent.size(); ++i) {
    const int64_t gap = sent[i].ms - sent[i - 1].ms;
    EXPECT_GE(gap, 164) << what << ", byte " << i;
    EXPECT_LE(gap, 166) << what << ", byte " << i;
  }
}

TEST(HayesCommands, InitialisationPacedWithDtrLowered) {
  ModemLine line("sim:hayes", state::kHayesControl);
  const size_t mark = line.Mark();
  line.modem.InitialiseModem();
  EXPECT_EQ(line.Sent(mark), "AT Z0\rAT &R0&K3 Q1 E0 L3 &D1 X0V2B2\r");
  const std::vector<TraceLine> sent = line.SentLines(mark);
  // "AT Z0" and its carriage return make 6 bytes, so the initialisation starts at index 6. The two
  // are checked apart because the gap between commands does not follow the pacing.
  ExpectPacedBytes(sent, 0, 6, "reset");
  ExpectPacedBytes(sent, 6, sent.size() - 6, "initialisation");
  // DTR control: each command goes with DTR low, and DTR comes back after it.
  EXPECT_EQ(line.Levels(mark), (std::vector<std::string>{"DTR 0", "DTR 1", "DTR 0", "DTR 1"}));
  EXPECT_EQ(line.modem.busyBoxDepth, 0);
}

TEST(HayesCommands, InitialisationWithEscapeControlFromGenericMdm) {
  ModemLine line("sim:hayes", state::kHayesControl);
  std::ifstream generic(std::string(SUITE_DIST_DIR) + "/GENERIC.MDM", std::ios::binary);
  std::stringstream bytes;
  bytes << generic.rdbuf();
  line.WriteFile("GENERIC.MDM", bytes.str());
  ASSERT_EQ(line.modem.LoadModemProfile("C:\\GENERIC.MDM"), 0);
  // These three settings shape the line: compared with the initialisation in the test above, it
  // carries Q0 E1 instead of Q1 E0, L1 instead of L3, and &D2 with S2=043 instead of &D1; 43 is
  // the code of '+'. No escape precedes it, since nothing is connected yet.
  line.modem.settings.dtrCommand = false;
  line.modem.settings.debug = true;
  line.modem.settings.level = '1';
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kInitialiseCommand, "");
  EXPECT_EQ(line.Sent(mark), "AT &R0&K3 Q0 E1 L1 &D2 S2=043 X0V2B2\r");
  EXPECT_TRUE(line.Levels(mark).empty()) << "DTR stays up under escape control";
}

TEST(HayesCommands, DiallingBringsTheCarrier) {
  ModemLine line("sim:hayes", state::kHayesControl);
  line.modem.settings.pulse = false;
  // Any value but zero would do: it shows that the dial restarts the count.
  line.state.dialTicks = 77;
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kDialCommand, "3615");
  EXPECT_EQ(line.Sent(mark), "ATD M 3615\r");
  EXPECT_TRUE(line.state.dialPending);
  EXPECT_EQ(line.state.dialTicks, 0);
  EXPECT_EQ(line.modem.lastNumber.view(), "3615");
  EXPECT_EQ(line.modem.lastDialCommand.view(), "ATD M 3615");
  // The command has gone out, but connected changes only when CarrierWatch sees the carrier,
  // within the watch that follows.
  EXPECT_FALSE(line.state.connected);
  line.WatchFor(8);
  EXPECT_TRUE(line.state.connected);
  EXPECT_FALSE(line.state.localEcho);
  EXPECT_EQ(line.peers.zeros, 1);
  const std::vector<std::string> levels = line.Levels(mark);
  EXPECT_NE(std::find(levels.begin(), levels.end(), "DCD 1"), levels.end());

  // Connected: neither a dial nor a redial goes out.
  const size_t later = line.Mark();
  line.modem.ModemCommand(kDialCommand, "3614");
  line.modem.ModemCommand(kRedialCommand, "");
  // Looks for an 'A', with which these command lines begin, instead of an empty stream, so that
  // other bytes on the link do not matter.
  EXPECT_EQ(line.Sent(later).find('A'), std::string::npos);
  // The refused dial gave an empty line, so the number of the running call was not replaced by
  // 3614.
  EXPECT_EQ(line.modem.lastNumber.view(), "3615");
}

TEST(HayesCommands, RedialSendsTheKeptCommandOnce) {
  ModemLine line("sim:hayes", state::kHayesControl);
  // The prefix "0" turns 3617 into "0W3617" in the kept command. The redial works from that line,
  // so adding the prefix again would show as a doubled "0W".
  line.modem.settings.dialPrefix.Assign("0");
  line.modem.ModemCommand(kDialCommand, "3617");  // not mapped: no carrier ever comes
  line.Wait(2000);
  const size_t mark = line.Mark();
  line.state.dialTicks = 1100;
  line.modem.ModemCommand(kRedialCommand, "");
  EXPECT_EQ(line.Sent(mark), "ATD P 0W3617\r") << "the prefix once";
  EXPECT_TRUE(line.state.dialPending);
  EXPECT_EQ(line.state.dialTicks, 0);
}

TEST(HayesCommands, HangUpUnderEscapeControlWithGuardSilences) {
  ModemLine line("sim:hayes", state::kHayesControl);
  // "PREFIX = +" gives the escape "+++", and CMDOFF the "O" of the "ATO" that returns the modem to
  // data.
  line.WriteFile("MODEM.MDM",
                 "Modem\r\nPREFIX = +\r\nCMDSEQ = AT\r\nDECONX = H0\r\nCMDOFF = O\r\n"
                 "CONNEX = D\r\n");
  ASSERT_EQ(line.modem.LoadModemProfile("C:\\MODEM.MDM"), 0);
  line.modem.settings.dtrCommand = false;
  line.Connect();

  // Typed data goes just before the hang-up: the escape waits for its silence.
  const std::string typed = "ABCDEFGH";
  serial::ComWrite(line.link, reinterpret_cast<const uint8_t*>(typed.data()), 8);
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kHangUpCommand, "");
  EXPECT_EQ(line.Sent(mark), typed + "+++ATH0\rATO\r");
  const std::vector<TraceLine> sent = line.SentLines(mark);
  // 8 typed bytes, 3 of escape, 5 of "ATH0\r" and 4 of "ATO\r" make 20. The escape thus holds
  // indices 8 to 10, the hang-up 11 to 15 and the return to data 16 to 19, which the checks below
  // rely on.
  ASSERT_EQ(sent.size(), 8u + 3 + 5 + 4);
  const int64_t guardMs = kEscapeGuardMs + kEscapeGuardMarginMs;
  // Measured from the last typed byte. Without first waiting for the transmit ring to empty, the
  // silence would be counted from the request and come out too short on the line.
  EXPECT_GE(sent[8].ms - sent[7].ms, guardMs) << "silence before the escape";
  ExpectPacedBytes(sent, 8, 3, "escape");
  EXPECT_GE(sent[11].ms - sent[10].ms, guardMs) << "silence after the escape";
  ExpectPacedBytes(sent, 11, 5, "hang-up");
  ExpectPacedBytes(sent, 16, 4, "back to data");
  const std::vector<std::string> levels = line.Levels(mark);
  EXPECT_EQ(std::find(levels.begin(), levels.end(), "DTR 0"), levels.end()) << "DTR stays up";
  EXPECT_FALSE(line.state.dialPending);

  line.WatchFor(2);
  EXPECT_FALSE(line.state.connected) << "the modem took the escape and hung up";
  EXPECT_EQ(line.peers.ends, 1);
  EXPECT_TRUE(line.state.localEcho);
  // Watching on with the carrier already gone must not report a second end.
  line.WatchFor(2);
  EXPECT_EQ(line.peers.ends, 1) << "one end for one connection";
}

TEST(HayesCommands, HangUpUnderDtrControl) {
  ModemLine line("sim:hayes", state::kHayesControl);
  line.modem.InitialiseModem();  // &D1: a drop of DTR gives the modem's command state
  line.Connect();
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kHangUpCommand, "");
  EXPECT_EQ(line.Sent(mark), "ATH0\r") << "no escape";
  std::vector<std::string> events;
  const std::vector<TraceLine> trace = line.Trace();
  for (size_t i = mark; i < trace.size(); ++i) {
    // What the modem answers is left out, so that only sent bytes and signal changes are compared,
    // in order.
    if (trace[i].event[0] != '<') events.push_back(trace[i].event);
  }
  // With &D1 the drop of DTR gives the modem's command state; ATH0 then drops the carrier.
  EXPECT_EQ(events, (std::vector<std::string>{"DTR 0", "> 41", "> 54", "> 48", "> 30", "> 0D",
                                              "DCD 0", "DTR 1"}))
      << "DTR low during the whole command";
  line.WatchFor(2);
  EXPECT_FALSE(line.state.connected);
  EXPECT_EQ(line.peers.ends, 1);
}

TEST(HayesCommands, EscapeThatCannotBeSentSkipsTheCommand) {
  ModemLine line("sim:hayes", state::kHayesControl);
  // An empty PREFIX leaves no escape sequence to send, so the paced send fails. The hang-up is
  // then skipped altogether: sent while the modem is in data mode, "ATH0" would reach the other
  // end as plain text.
  line.WriteFile("SANS.MDM",
                 "Sans escape\r\nPREFIX =\r\nCMDSEQ = AT\r\nDECONX = H0\r\nCONNEX = D\r\n");
  ASSERT_EQ(line.modem.LoadModemProfile("C:\\SANS.MDM"), 0);
  line.modem.settings.dtrCommand = false;
  line.Connect();
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kHangUpCommand, "");
  EXPECT_EQ(line.Sent(mark), "");
  line.WatchFor(2);
  EXPECT_TRUE(line.state.connected);
}

TEST(HayesCommands, AnsweredCallEchoes) {
  ModemLine line("sim:hayes", state::kHayesControl, "3=sim");
  // Any value other than 'N' shows that answering turns automatic redialling off.
  line.state.autoRedial = 'O';
  line.Wait(4000);  // the first ring
  // Set by the test because RunHayes only clears this flag; the answer command is the one that
  // leaves it standing. When the carrier comes, it decides that both echoes are switched on.
  line.modem.answerMode = true;
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kAnswerCommand, "");
  EXPECT_EQ(line.Sent(mark), "ATA \r");
  EXPECT_TRUE(line.modem.answerMode);
  EXPECT_TRUE(line.state.dialPending);
  EXPECT_EQ(line.state.autoRedial, 'N');
  line.WatchFor(5);
  EXPECT_TRUE(line.state.connected);
  EXPECT_TRUE(line.state.localEcho);
  EXPECT_TRUE(line.state.answerEcho);
  const std::vector<std::string> levels = line.Levels(mark);
  EXPECT_NE(std::find(levels.begin(), levels.end(), "DCD 1"), levels.end());

  // Any other command ends the answer mode.
  line.modem.ModemCommand(kRestoreMessagesCommand, "");
  EXPECT_FALSE(line.modem.answerMode);
}

TEST(HayesCommands, CommandAskedForDuringASendGoesOutWholeAfterIt) {
  ModemLine line("sim:hayes", state::kHayesControl);
  const size_t mark = line.Mark();
  // The timer's hang-up in the middle of the initialisation.
  line.At(1000, [&] { line.modem.ModemCommand(kHangUpCommand, ""); });
  line.modem.ModemCommand(kInitialiseCommand, "");
  // The hang-up follows the last byte of the first line, with no byte of one inside the other. The
  // outer ModemCommand sends both before it returns.
  EXPECT_EQ(line.Sent(mark), "AT &R0&K3 Q1 E0 L3 &D1 X0V2B2\rATH0\r");
  EXPECT_EQ(line.modem.busyBoxDepth, 0);
}

TEST(HayesCommands, NoCallIsStartedWhileALogRecordWaits) {
  ModemLine line("sim:hayes", state::kHayesControl);
  line.state.logPending = true;
  // Gives the redial a command to repeat; with nothing kept, an empty result would not prove that
  // the log record held it back.
  line.modem.lastDialCommand.Assign("ATD 3615");
  struct Case {
    int command;
    const char* text;
    std::string sent;
  };
  // The first five start or answer a call and must send nothing. The last two do not, and go out
  // although the record is still waiting.
  const Case cases[] = {
      {kOffHookCommand, "", ""},
      {kAnswerCommand, "", ""},
      {kDialCommand, "3615", ""},
      {kRedialCommand, "", ""},
      {kConnectionKeyCommand, "", ""},
      {kHangUpCommand, "", "ATH0\r"},
      {kMessagesOffCommand, "", "ATQ1E0\r"},
  };
  for (const Case& c : cases) {
    const size_t mark = line.Mark();
    line.modem.ModemCommand(c.command, c.text);
    EXPECT_EQ(line.Sent(mark), c.sent) << c.command;
  }
  EXPECT_FALSE(line.state.dialPending);
  // logPending stays true here, which shows that it counts only together with logEnabled.
  line.state.logEnabled = false;  // /E-: no record is ever written, nothing waits for one
  const size_t mark = line.Mark();
  line.modem.ModemCommand(kDialCommand, "3615");
  EXPECT_EQ(line.Sent(mark), "ATD P 3615\r");
}

TEST(HayesCommands, BoxOfTheLongCommands) {
  ModemLine line("sim:hayes", state::kHayesControl);
  // A filled screen makes a missing or misplaced restore visible, which a blank one could hide.
  ui::testing::FillScreen(line.tk);
  const std::vector<uint16_t> before = ui::testing::ScreenCells(line.tk);
  struct Case {
    int command;
    std::string text;
  };
  const Case cases[] = {{kInitialiseCommand, "║ INITIALISATION  DU  MODEM ║"},
                        {kHangUpCommand, "║  DÉCONNEXION EN COURS...  ║"}};
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    uint8_t frameAttr = 0, textAttr = 0;
    // The box exists only during the send, so it has to be read from an event. The shorter
    // command, "ATH0\r", has 4 gaps of about 165 ms, some 660 ms, so 500 ms falls inside both
    // sends.
    line.At(500, [&] {
      for (int row = 10; row <= 12; ++row)
        rows.push_back(ui::testing::RowText(line.tk, row, 8, 36));
      // AttrAt takes the column before the row, while RowText takes the row first. This is the top
      // left corner of the frame, at column 8 of row 10.
      frameAttr = ui::testing::AttrAt(line.tk, 8, 10);
      textAttr = ui::testing::AttrAt(line.tk, 11, 11);
    });
    line.modem.ModemCommand(c.command, "");
    EXPECT_EQ(rows, (std::vector<std::string>{"╔═══════════════════════════╗", c.text,
                                              "╚═══════════════════════════╝"}))
        << c.command;
    EXPECT_EQ(frameAttr, ui::Attribute(line.tk.palette.white, line.tk.palette.noticeBackground));
    EXPECT_EQ(textAttr, frameAttr | 0x80) << "the text blinks";
    EXPECT_EQ(ui::testing::ScreenCells(line.tk), before) << "what the box covered comes back";
  }
  // The other commands show no box.
  bool touched = false;
  line.At(300, [&] { touched = ui::testing::ScreenCells(line.tk) != before; });
  line.modem.ModemCommand(kRestoreMessagesCommand, "");
  EXPECT_FALSE(touched);
}

TEST(HayesCommands, KeysTypedDuringTheSendAreDropped) {
  ModemLine line("sim:hayes", state::kHayesControl);
  std::vector<pc::host::KeyEvent> strokes;
  ASSERT_TRUE(pc::host::KeyStrokesForChar('x', &strokes));
  // The key arrives while the send is still running and stays in the BIOS buffer until SendHayes
  // empties it at the end. Otherwise the program would act on it afterwards.
  line.At(300, [&] {
    for (const pc::host::KeyEvent& e : strokes) line.machine.keyboard().HostKey(e);
  });
  line.modem.ModemCommand(kRestoreMessagesCommand, "");
  EXPECT_FALSE(pc::bios::KeyAvailable(line.machine));
}

// The name of a modem-definition file asked for, found and loaded, or not.
class DriverChoice : public ::testing::Test {
 protected:
  DriverChoice() : line("file:/dev/null", state::kHayesControl) {
    // One file lies in the MDMPATH directory and one in the root. Their CONNEX values, DT and DP,
    // differ from each other and from the compiled-in "D ", so Connex tells which profile is in
    // force.
    std::filesystem::create_directory(line.dir / "PILOTES");
    line.WriteFile("PILOTES/RAPIDE.MDM", "Rapide\r\nCMDSEQ = AT\r\nCONNEX = DT\r\n");
    line.WriteFile("LENT.MDM", "Lent\r\nCMDSEQ = AT\r\nCONNEX = DP\r\n");
    // Has to be set before Start, which reads the variable once. The lower case shows that the
    // stored directory comes out in capitals.
    line.machine.dos().SetEnv("MDMPATH", "c:\\pilotes");
    line.modem.Start(false);
    // A test that expects a box must therefore schedule a key beforehand, or the call showing it
    // would not return.
    line.state.MessageDelay = 0;  // boxes stay until a key
  }
  std::string Connex() const { return std::string(line.modem.profile().Command(formats::kConnex)); }
  // Types the keys from 200 ms on, and notes what the screen shows at 100 ms and 150 ms after.
  void Keys(std::vector<std::string> names) {
    uint32_t t = 200;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      line.At(t, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) line.machine.keyboard().HostKey(e);
      });
      t += 100;
    }
  }
  // The screen's text, looked at 100 ms from now.
  void LookAt(std::string* text) {
    // The caller's string is filled later through the pointer, so it must still exist when the
    // event fires.
    line.At(100, [this, text] {
      for (int row = 1; row <= 25; ++row) *text += ui::testing::RowText(line.tk, row) + "\n";
    });
  }
  ModemLine line;
};

TEST_F(DriverChoice, MdmPathIsTheDriversDirectory) {
  EXPECT_EQ(line.modem.directory(), "C:\\PILOTES\\");
  EXPECT_NE(
      ui::testing::RowText(line.tk, 1).find("[Rép. normal pilotes des modems: C:\\PILOTES\\]"),
      std::string::npos)
      << ui::testing::RowText(line.tk, 1);
}

TEST_F(DriverChoice, ConfiguredNameLoadedWithoutAsking) {
  struct Case {
    const char* name;
    std::string connex;
  };
  // The first name is found although it lies outside the MDMPATH directory. The second lacks its
  // extension and is found inside that directory. The third gives a full path, again without the
  // extension.
  const Case cases[] = {{"LENT.MDM", "DP"}, {"RAPIDE", "DT"}, {"C:\\LENT", "DP"}};
  for (const Case& c : cases) {
    line.modem.settings.fileName.Assign(c.name);
    line.modem.SelectModemDriver(false);
    EXPECT_EQ(Connex(), c.connex) << c.name;
  }
}

TEST_F(DriverChoice, MissingFileKeepsTheProfileAndSaysSo) {
  // Loading a file first makes the check at the end meaningful: "DP" can only come from LENT.MDM,
  // so the failed load kept the previous profile and did not fall back to the compiled-in one.
  line.modem.settings.fileName.Assign("LENT.MDM");
  line.modem.SelectModemDriver(false);
  std::string screen;
  LookAt(&screen);
  // Pressed at 200 ms, after the screen was read at 100 ms, to close the error box.
  Keys({"Esc"});
  line.modem.settings.fileName.Assign("ABSENT.MDM");
  line.modem.SelectModemDriver(false);
  EXPECT_NE(screen.find("Erreur d'accès au(x) .MDM"), std::string::npos) << screen;
  EXPECT_EQ(Connex(), "DP");
}

TEST_F(DriverChoice, AskedNameIsLoadedAndKept) {
  std::string screen;
  LookAt(&screen);
  line.Type("RAPIDE", 200);  // typing replaces the name offered
  // The six letters go from 200 ms to 700 ms, one every 100 ms, so Enter at 800 ms comes right
  // after the last.
  line.At(800, [this] {
    std::vector<pc::host::KeyEvent> strokes;
    pc::host::KeyStrokesForName("Enter", &strokes);
    for (const pc::host::KeyEvent& e : strokes) line.machine.keyboard().HostKey(e);
  });
  line.modem.SelectModemDriver(true);
  EXPECT_NE(screen.find("Pilote modem: "), std::string::npos) << screen;
  EXPECT_EQ(Connex(), "DT");
  // The settings keep the full path of the file found, not the short name that was typed.
  EXPECT_EQ(line.modem.settings.fileName.view(), "C:\\PILOTES\\RAPIDE.MDM");
}

TEST_F(DriverChoice, CancelledChoiceDoesNothing) {
  std::string screen;
  Keys({"Esc"});
  // Esc comes at 200 ms. An error box put up after it would stay until a key, and so would still
  // be on the screen at 400 ms.
  line.At(400, [&] {
    for (int row = 1; row <= 25; ++row) screen += ui::testing::RowText(line.tk, row) + "\n";
  });
  line.modem.SelectModemDriver(true);
  EXPECT_EQ(screen.find("Erreur"), std::string::npos) << screen;
  // The compiled-in value and the default file name: neither the profile nor the settings were
  // touched.
  EXPECT_EQ(Connex(), "D ");
  EXPECT_EQ(line.modem.settings.fileName.view(), "GENERIC.MDM");
}

TEST(MinitelCommands, ProtocolSequencesOfEachCommand) {
  ModemLine line("file:/dev/null", state::kMinitelControl);
  struct Case {
    int command;
    bool connected;
    std::string sent;
  };
  // Command 15 appears twice because its sequence depends on whether a connection is up. An empty
  // string means that the command has no sequence and nothing goes out.
  const Case cases[] = {
      {0, false, "\x1B\x39\x67"},
      {1, false, "\x1B\x39\x7F"},
      {2, false, ""},
      {3, false, ""},
      {4, false, ""},
      {7, false, ""},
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
    line.state.connected = c.connected;
    // Set before each case, since RunMinitel has to clear it even when it sends nothing.
    line.state.dialPending = true;
    const size_t mark = line.Mark();
    // The number is passed to every command but never reaches the line: the Minitel path does not
    // use the text.
    line.modem.ModemCommand(c.command, "3615");
    // These bytes are handed to the link without pacing, so time must pass before they show in the
    // trace.
    line.Wait(200);
    EXPECT_EQ(line.Sent(mark), c.sent) << c.command << (c.connected ? " connected" : "");
    EXPECT_FALSE(line.state.dialPending) << c.command;
  }
  line.state.connected = true;
  line.modem.CarrierWatch();
  EXPECT_TRUE(line.state.connected) << "the Minitel's stream tells the connection";
}

TEST(NoEquipment, NothingEverLeaves) {
  // The simulated modem is on the line all the same, so the silence comes from the module and not
  // from a missing far end.
  ModemLine line("sim:hayes", state::kNoModemControl);
  const size_t mark = line.Mark();
  for (int command = 0; command <= 15; ++command) {
    line.state.dialPending = true;
    line.modem.ModemCommand(command, "3615");
    EXPECT_FALSE(line.state.dialPending) << command;
  }
  line.modem.InitialiseModem();
  // Forced on to show that CarrierWatch clears it when there is no equipment, without looking at
  // the line signals.
  line.state.connected = true;
  line.modem.CarrierWatch();
  // Gives any byte left in the transmit ring time to reach the trace before it is read.
  line.Wait(500);
  // The driver's own XON, which it sends when the line opens without RTS/CTS, is not a command.
  std::string sent = line.Sent(mark);
  std::erase(sent, '\x11');
  EXPECT_EQ(sent, "");
  EXPECT_FALSE(line.state.connected);
}

}  // namespace
}  // namespace modem
