// The host contract, end to end, through the small test program: settings, key script, dumps,
// exit statuses, what stays on standard output, and the clocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/loopback.h"
#include "tests/support/program_run.h"

namespace {

using suite_test::ProgramRun;
using suite_test::ReadFile;

using suite_test::TempDir;
using suite_test::WriteFile;

class ContractTest : public ::testing::Test {
 protected:
  ProgramRun Base(const std::string& script) {
    ProgramRun run;
    run.program = suite_test::DistPath("TESTPROG.EXE");
    WriteFile(dir_ / "keys", script);
    run.env = {{"PC_CLOCK", "virtual"},
               {"PC_KEYS", dir_ / "keys"},
               {"PC_SCREEN_TEXT", dir_ / "screen.txt"},
               {"PC_SCREEN_RAW", dir_ / "screen.raw"},
               {"PC_DRIVE_C", dir_.path()},
               {"PC_TIMEOUT", "30"}};
    return run;
  }
  TempDir dir_;
};

TEST_F(ContractTest, KeysInDumpsAndExitCodeOut) {
  ProgramRun run = Base(
      "# typing goes through the BIOS translation\n"
      "text \"Abc\"\n"
      "key Enter\n"
      "until \"Abc\"\n"
      "dump\n"
      "text \"x5\"\n");
  run.args = {"/r-/S-", "é"};
  const auto result = suite_test::Run(run);
  EXPECT_EQ(result.status, 5) << result.err;
  // What stays in the user's terminal: the rows down to the cursor, trailing blanks removed.
  EXPECT_EQ(result.out, "PRET /r-/S- é\nAbc\nAU REVOIR\n");
  const std::string text = ReadFile(dir_ / "screen.txt");
  // Two records: the one asked for (Abc is shown before the program reads Enter), and the one
  // at exit.
  const size_t first = text.find("--- screen 80x25 mode 3 cursor 4,2\n");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("--- screen 80x25 mode 3 cursor 1,4\n", first + 1), std::string::npos);
  EXPECT_NE(text.find("Abc" + std::string(77, ' ') + "\n"), std::string::npos);
  const std::string raw = ReadFile(dir_ / "screen.raw");
  const std::string header = "VRAM 80 25 3 4 2\n";
  ASSERT_EQ(raw.compare(0, header.size(), header), 0);
  ASSERT_GE(raw.size(), 2 * (header.size() + 4000));
  EXPECT_EQ(raw[header.size() + 160], 'A');
  EXPECT_EQ(raw[header.size() + 161], 0x07);
}

TEST_F(ContractTest, AnHourOfVirtualTicksPassesOnTheClock) {
  ProgramRun run = Base("wait 3600000\ntext \"t\"\nkey Esc\n");
  run.env["PC_TIMEOUT"] = "4000";
  const auto result = suite_test::Run(run);
  ASSERT_EQ(result.status, 0) << result.err;
  // 09:00:00 plus one hour of ticks at 18.2065 Hz.
  EXPECT_NE(result.out.find("TICKS 655433\n"), std::string::npos) << result.out;
}

TEST_F(ContractTest, HoursPastTheFirstFourAndAMidnightKeepTheClocksTogether) {
  struct Case {
    const char* start;
    uint32_t startSeconds;  // of the day
    const char* expectDateTime;
    int midnight;
  };
  // 4 h 30 min of virtual time, past the 4 h 17 min 40 s a 64-bit product of nanoseconds and
  // counts a second would last.
  constexpr uint32_t kWaitSeconds = 16'200;
  const Case cases[] = {
      {"2001-03-05T09:00:00", 9 * 3600, "2001-03-05 13:30:0", 0},
      {"2001-03-05T20:00:00", 20 * 3600, "2001-03-06 00:30:0", 1},
  };
  for (const Case& c : cases) {
    ProgramRun run = Base("wait " + std::to_string(kWaitSeconds * 1000) +
                          "\ntext \"C\"\nuntil \"CLOCK\"\nkey Alt-X\n");
    run.env["PC_CLOCK_START"] = c.start;
    run.env["PC_TIMEOUT"] = "20000";
    // The time-out also counts real time, 20 000 s of it: a machine that stops keeping time would
    // spin that long, so a watchdog ends it after a minute instead.
    pid_t watchdog = -1;
    run.whileRunning = [&watchdog](pid_t pid) {
      watchdog = fork();
      if (watchdog == 0) {
        sleep(60);
        kill(pid, SIGKILL);
        _exit(0);
      }
    };
    const auto result = suite_test::Run(run);
    if (watchdog > 0) {
      kill(watchdog, SIGKILL);
      waitpid(watchdog, nullptr, 0);
    }
    ASSERT_EQ(result.status, 0) << c.start << ": " << result.err;
    const size_t at = result.out.find("CLOCK ");
    ASSERT_NE(at, std::string::npos) << result.out;
    unsigned ticks = 0, pit = 0;
    int midnight = -1;
    char dateTime[32] = {};
    ASSERT_EQ(std::sscanf(result.out.c_str() + at, "CLOCK %u %d %u %31[0-9: -]", &ticks, &midnight,
                          &pit, dateTime),
              4)
        << result.out;
    EXPECT_EQ(std::string(dateTime).substr(0, 18), c.expectDateTime) << c.start;
    EXPECT_EQ(midnight, c.midnight) << c.start;
    // The BIOS count starts from the time of day and wraps at 1800B0h; with channel 0's count it
    // gives the PIT counts elapsed, which must be the elapsed time at 1 193 180 a second.
    const uint64_t startTicks = uint64_t{c.startSeconds} * 0x1800B0 / 86400;
    const uint64_t counted = ticks + uint64_t(c.midnight) * 0x1800B0 - startTicks;
    const uint64_t pitCounts = counted * 65536 + (65536 - pit) % 65536;
    const double seconds = double(pitCounts) / 1'193'180.0;
    EXPECT_GE(seconds, kWaitSeconds) << c.start << ": " << result.out;
    EXPECT_LT(seconds, kWaitSeconds + 2.0) << c.start << ": " << result.out;
    EXPECT_NE(result.out.find("AU REVOIR"), std::string::npos) << result.out;
  }
}

TEST_F(ContractTest, ExecOfASuiteProgramSharesTheScreenBothWays) {
  ProgramRun run = Base("text \"e\"\nuntil \"ENFANT\"\nkey Esc\n");
  run.env["PC_DRIVE_D"] = suite_test::DistPath("");
  const auto result = suite_test::Run(run);
  ASSERT_EQ(result.status, 0) << result.err;
  // The child wrote on the screen it was handed, below the parent's line, and the parent goes on
  // below the child's line.
  EXPECT_EQ(result.out, "PRET\nPRET /Q\nAU REVOIR\nENFANT 7 ERREUR 0\nAU REVOIR\n");
}

TEST_F(ContractTest, HarnessStatuses) {
  struct Case {
    const char* name;
    std::string script;
    std::map<std::string, std::string> env;
    int status;
    std::string err;  // the whole of standard error, when given
  };
  const Case cases[] = {
      {"timeout",
       "",
       {{"PC_TIMEOUT", "5"}},
       124,
       "PC_TIMEOUT: 5 s de temps machine écoulées, le programme tournait encore; arrêt, statut "
       "124\n"},
      {"until fails",
       "# looks for a word the program never writes\nuntil \"JAMAIS\" 2000\n",
       {},
       125,
       "PC_KEYS ligne 2: \"JAMAIS\" n'est pas apparu à l'écran en 2000 ms; arrêt, statut 125\n"},
      {"bad key name", "key Hyper\n", {}, 122, ""},
      {"bad command", "press A\n", {}, 122, ""},
      {"bad setting", "", {{"PC_CLOCK", "fast"}}, 122, ""},
      {"bad port", "", {{"PC_COM1", "serial:/dev/x"}}, 122, ""},
      {"bad timeout", "", {{"PC_TIMEOUT", "-1"}}, 122, ""},
  };
  for (const Case& c : cases) {
    ProgramRun run = Base(c.script);
    for (const auto& [k, v] : c.env) run.env[k] = v;
    const auto result = suite_test::Run(run);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err) << c.name;
    }
    if (c.status == 122) {
      EXPECT_FALSE(result.err.empty()) << c.name;
    } else {
      // The harness stops without the exit procedure, after a dump.
      EXPECT_EQ(result.out.find("AU REVOIR"), std::string::npos) << c.name;
      EXPECT_NE(ReadFile(dir_ / "screen.txt").find("PRET"), std::string::npos) << c.name;
    }
  }
}

TEST_F(ContractTest, EverySettingIsCheckedBeforeTheProgramStarts) {
  struct Case {
    std::string name;
    std::string value;
    int status;
    std::string message;  // what standard error must hold (for 122)
  };
  const std::string missing = dir_ / "absent/x";
  const Case cases[] = {
      // Names the host does not know.
      {"PC_COM5", "tcp:localhost:3615", 122, "PC_COM5: variable inconnue (variables connues: "},
      {"PC_SCREEN", "x", 122, "PC_SCREEN: variable inconnue"},
      {"PC_COM1_SPEED", "1200", 122, "PC_COMn[_BASE|_IRQ|_UART|_LOG|_PTY|_TRACE]"},
      {"PC_DRIVE_CC", "/", 122, "PC_DRIVE_CC: variable inconnue"},
      // Files that cannot be read or written.
      {"PC_COM1", "file:" + missing, 122,
       "PC_COM1: impossible de lire \"" + missing + "\" (répertoire ou fichier absent)"},
      {"PC_COM1_LOG", missing, 122, "PC_COM1_LOG: impossible d'écrire dans \"" + missing + "\""},
      {"PC_COM2_PTY", dir_.path(), 122,
       "PC_COM2_PTY: impossible d'écrire dans \"" + dir_.path() + "\" (c'est un répertoire)"},
      {"PC_COM3_TRACE", missing, 122, "PC_COM3_TRACE: impossible d'écrire"},
      {"PC_SCREEN_TEXT", missing, 122, "PC_SCREEN_TEXT: impossible d'écrire"},
      {"PC_SCREEN_RAW", dir_.path(), 122, "PC_SCREEN_RAW: impossible d'écrire"},
      {"PC_SPEAKER_LOG", missing, 122, "PC_SPEAKER_LOG: impossible d'écrire"},
      // Values, each message listing what the variable takes.
      {"PC_LPT1", "lpr", 122,
       "PC_LPT1: imprimante invalide \"lpr\" (none, file:CHEMIN, pipe:PROGRAMME ARGUMENTS..., "
       "paperout, ioerror ou busy)"},
      {"PC_LPT3", "pipe:\t", 122, "PC_LPT3: imprimante invalide"},
      {"PC_COM1_BASE", "3F8h", 122, "PC_COM1_BASE: adresse invalide \"3F8h\" (HHHH"},
      {"PC_COM1_IRQ", "16", 122, "PC_COM1_IRQ: ligne d'interruption invalide \"16\" (0 à 15)"},
      {"PC_RING", "bientôt=sim", 122, "PC_RING: appel invalide \"bientôt=sim\" (SECONDES="},
      {"PC_RING", "30=ftp:x", 122, "PC_RING: appel invalide"},
      {"PC_COM1", "ws://h,x/", 122, "PC_COM1: une URL ne contient pas de virgule (écrire %2C)"},
      {"PC_COM2", "wss://[::1/", 122, "PC_COM2: adresse IPv6 sans \"]\""},
      {"PC_COM1", "sim:minitel:ws://h:99999/", 122, "PC_COM1: sim:minitel: port invalide"},
      {"PC_DIAL", "3615=ws:///x", 122, "PC_DIAL: "},
      {"PC_DRIVE_C_PROTECT", "oui", 122, "PC_DRIVE_C_PROTECT: valeur invalide \"oui\" (on ou off)"},
      {"PC_DRIVE_C_FREE", "10k", 122, "PC_DRIVE_C_FREE: nombre d'octets invalide \"10k\""},
      {"PC_TIMEOUT", "0", 122, "PC_TIMEOUT: nombre de secondes invalide \"0\" (plus de 0"},
      // Good values of the same variables run.
      {"PC_COM1", "file:/dev/null", 0, ""},
      {"PC_COM1_LOG", dir_ / "com1.log", 0, ""},
      {"PC_COM2_TRACE", dir_ / "com2.trace", 0, ""},
      {"PC_SPEAKER_LOG", dir_ / "speaker.log", 0, ""},
      {"PC_COM2_BASE", "02F8", 0, ""},
      {"PC_COM2_IRQ", "3", 0, ""},
      {"PC_RING", "30=tcp:localhost:3615", 0, ""},
      {"PC_RING", "30=wss://[::1]:8443/v?x=%2C", 0, ""},
      {"PC_DIAL", "3615=wss://videotex.invalid/ws,3614=sim", 0, ""},
      {"PC_COM2", "sim:minitel:wss://videotex.invalid/ws", 0, ""},
      {"PC_DRIVE_C_PROTECT", "off", 0, ""},
      {"PC_DRIVE_C_FREE", "1000000", 0, ""},
      {"PC_LPT2", "file:" + dir_ / "lpt2", 0, ""},
      {"PC_LPT1", "paperout", 0, ""},
      {"PC_LPT2", "ioerror", 0, ""},
      {"PC_LPT3", "busy", 0, ""},
  };
  for (const Case& c : cases) {
    ProgramRun run = Base("key Esc\n");
    run.env[c.name] = c.value;
    const auto result = suite_test::Run(run);
    const std::string label = c.name + "=" + c.value;
    EXPECT_EQ(result.status, c.status) << label << ": " << result.err;
    if (c.status == 122) {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << label << ": " << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << label;
      EXPECT_EQ(result.out, "") << label << ": the program must not start";
    }
  }
}

TEST_F(ContractTest, ADriveGivenItsSpaceCutsAWriteShortAndAProtectedOneTakesNothing) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string keys;
    std::string out;  // the program's lines between its greeting and its farewell
    long fileBytes;   // C:\ECRIT.TXT afterwards, -1 for none
  };
  const Case cases[] = {
      {"1500 bytes free",
       {{"PC_DRIVE_C_FREE", "1500"}},
       "FWWWF",
       "LIBRE 1024\nECRIT 0 1000\nECRIT 0 500\nECRIT 0 0\nLIBRE 0\n",
       1500},
      {"write-protected", {{"PC_DRIVE_C_PROTECT", "on"}}, "W", "ECRIT 19 0\n", -1},
      {"both, the protection first",
       {{"PC_DRIVE_C_PROTECT", "on"}, {"PC_DRIVE_C_FREE", "5000"}},
       "WF",
       "ECRIT 19 0\nLIBRE 4608\n",
       -1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_ / "ECRIT.TXT");
    std::string script;
    for (char key : c.keys) script += std::string("key ") + key + "\n";
    ProgramRun run = Base(script + "key Esc\n");
    for (const auto& [name, value] : c.settings) run.env[name] = value;
    const auto result = suite_test::Run(run);
    EXPECT_EQ(result.status, 0) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, "PRET\n" + c.out + "AU REVOIR\n") << c.what;
    std::error_code error;
    const auto size = std::filesystem::file_size(dir_ / "ECRIT.TXT", error);
    EXPECT_EQ(error ? -1L : static_cast<long>(size), c.fileBytes) << c.what;
  }
}

// The lines of a speaker log, as numbers.
struct LoggedTone {
  long startMs, hertz, lengthMs;
};
std::vector<LoggedTone> ParseSpeakerLog(const std::string& text) {
  std::vector<LoggedTone> tones;
  std::istringstream lines(text);
  LoggedTone t{};
  while (lines >> t.startMs >> t.hertz >> t.lengthMs) tones.push_back(t);
  return tones;
}

// The speaker log of a whole run: a beep the program waits out, then a tone it leaves sounding
// when it ends, by its own exit or stopped by the harness; the file is appended to, never emptied.
// A tone starts when the program has read its key, within a few milliseconds of the script's
// time; a tone cut by the end of the run ends at the script's time.
TEST_F(ContractTest, SpeakerLogHoldsEveryToneOfTheRun) {
  struct Case {
    const char* name;
    std::string script;
    std::map<std::string, std::string> env;
    int status;
    std::vector<LoggedTone> tones;  // to within kSlackMs
  };
  constexpr long kSlackMs = 3;
  const Case cases[] = {
      // Esc ends the run at 1800 ms with the tone still on.
      {"exit",
       "wait 1000\ntext \"B\"\nwait 500\ntext \"S\"\nwait 300\nkey Esc\n",
       {},
       0,
       {{1000, 440, 250}, {1500, 1000, 300}}},
      {"silenced",
       "wait 200\ntext \"S\"\nwait 100\ntext \"Q\"\nkey Esc\n",
       {},
       0,
       {{200, 1000, 100}}},
      // The harness stops the run at 5 s of clock time, the tone with it.
      {"time-out", "wait 1000\ntext \"S\"\n", {{"PC_TIMEOUT", "5"}}, 124, {{1000, 1000, 4000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = dir_ / (std::string(c.name) + ".log");
    WriteFile(log, "1 2 3\n");
    ProgramRun run = Base(c.script);
    run.env["PC_SPEAKER_LOG"] = log;
    for (const auto& [k, v] : c.env) run.env[k] = v;
    const auto result = suite_test::Run(run);
    EXPECT_EQ(result.status, c.status) << result.err;
    const std::string text = ReadFile(log);
    const std::vector<LoggedTone> tones = ParseSpeakerLog(text);
    ASSERT_EQ(tones.size(), c.tones.size() + 1) << text;
    EXPECT_EQ(text.substr(0, 6), "1 2 3\n");
    for (size_t i = 0; i < c.tones.size(); ++i) {
      const LoggedTone& got = tones[i + 1];
      const LoggedTone& want = c.tones[i];
      EXPECT_NEAR(got.startMs, want.startMs, kSlackMs) << text;
      EXPECT_EQ(got.hertz, want.hertz) << text;
      EXPECT_NEAR(got.lengthMs, want.lengthMs, kSlackMs) << text;
    }
  }
  // The beep the program times itself lasts exactly its time.
  EXPECT_NE(ReadFile(dir_ / "exit.log").find(" 440 250\n"), std::string::npos);
}

// The port's trace through the settings alone: the program's DTR, the far end's lines, and the
// rings of an incoming call on the simulated modem, appended after what the file held.
TEST_F(ContractTest, PortTraceAndAnIncomingCall) {
  const std::string trace = dir_ / "com1.trace";
  WriteFile(trace, "avant\n");
  ProgramRun run = Base("wait 500\ntext \"D\"\nwait 8500\nkey Esc\n");
  run.env["PC_COM1"] = "sim:hayes";
  run.env["PC_COM1_TRACE"] = trace;
  run.env["PC_RING"] = "2=sim";
  const auto result = suite_test::Run(run);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string text = ReadFile(trace);
  EXPECT_EQ(text.substr(0, 22), "avant\n0 CTS 1\n0 DSR 1\n") << text;
  EXPECT_NE(text.find(" DTR 1\n"), std::string::npos) << text;
  for (const char* line : {"\n2000 RI 1\n", "\n4000 RI 0\n", "\n8000 RI 1\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // The program reads nothing: the first byte of the RING result waits in the UART, the rest
  // behind it at the far end.
  EXPECT_NE(text.find("\n2000 < 0D\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" < 52\n"), std::string::npos) << text;
}

TEST_F(ContractTest, AFarEndThatFailsSaysWhyOnTheHostLineAndOnStandardError) {
  // A loopback port bound but not listening refuses connections.
  uint16_t port = 0;
  const int fd = suite_test::BindLoopback(&port);
  ASSERT_NE(port, 0);
  const std::string farEnd = "tcp:127.0.0.1:" + std::to_string(port);

  ProgramRun run = Base("text \"D\"\nwait 500\ndump\nkey Esc\n");
  run.env["PC_COM1"] = farEnd;
  const auto result = suite_test::Run(run);
  close(fd);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string notice = "COM1: " + farEnd + ": connexion refusée";
  EXPECT_EQ(result.err, notice + "\n");
  // The dump taken while the notice is up shows it after the rows; the key that follows takes it
  // away, and the screen itself never had it.
  const std::string text = ReadFile(dir_ / "screen.txt");
  const size_t at = text.find("--- notice " + notice + "\n");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("--- notice", at + 1), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, at).find("connexion"), std::string::npos) << "never in video memory";
  EXPECT_EQ(result.out, "PRET\nAU REVOIR\n");
}

TEST_F(ContractTest, EveryWayOutBecomesCtrlBreakAndTheExitProcedureRuns) {
  struct Case {
    const char* name;
    int signal;  // 0: standard output's reader goes away instead
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},
      {"SIGQUIT", SIGQUIT}, {"SIGPIPE", SIGPIPE}, {"standard output closed", 0},
  };
  for (const Case& c : cases) {
    // The ending comes once the program is surely running: its greeting is on the screen.
    ProgramRun run = Base("until \"PRET\"\ndump\n");
    run.env["PC_CLOCK"] = "real";
    const std::string dump = dir_ / "screen.txt";
    std::remove(dump.c_str());  // the greeting of the previous run must not count
    if (c.signal == 0) {
      // As `| head` does: the reader of the pipe reads nothing and leaves once the greeting is up.
      // The program's status comes through the shell, on standard error.
      run.args = {
          "-c",
          "{ \"$0\"; echo \"statut $?\" >&2; } | { while ! grep -q PRET \"$1\" 2>/dev/null; "
          "do sleep 0.01; done; }",
          run.program, dump};
      run.program = "/bin/sh";
    } else {
      run.whileRunning = [dump, &c](pid_t pid) {
        for (int i = 0; i < 1000 && ReadFile(dump).find("PRET") == std::string::npos; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, c.signal);
      };
    }
    const auto result = suite_test::Run(run);
    if (c.signal == 0) {
      EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
      EXPECT_EQ(result.err, "statut 2\n") << c.name;
    } else {
      EXPECT_EQ(result.status, 2) << c.name << ": " << result.err;
      EXPECT_EQ(result.out, "PRET\nBREAK\nAU REVOIR\n") << c.name;
    }
    // The exit routine ran: its line is in the dump taken at the exit.
    EXPECT_NE(ReadFile(dump).find("AU REVOIR"), std::string::npos) << c.name;
  }
}

TEST_F(ContractTest, RealClockIdlesUntilTheTimeout) {
  ProgramRun run = Base("");
  run.env["PC_CLOCK"] = "real";
  run.env["PC_TIMEOUT"] = "1";
  const auto result = suite_test::Run(run);
  EXPECT_EQ(result.status, 124) << result.err;
  EXPECT_EQ(result.out, "PRET\n");
}

}  // namespace
