// The telephone directory in QUILMAR.EXE as the user meets it, with a Hayes modem (the simulated
// one of COM1, the demonstration service behind 3615): Alt-N opens the directory the
// configuration names, A calls the entry, the service text goes out ten seconds after the
// carrier followed by Envoi and the service answers; Esc abandons a call that does not connect;
// an entry naming another configuration has it loaded first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Three entries: the demonstration service with its service text, a number nobody answers, and
// the same number under another configuration.
const std::string kDirectory =
    "#\r\n1\r\nDEMO\r\n:\r\n3615\r\nULLA\r\n:\r\n"
    "#\r\n2\r\nNONE\r\n:\r\n3614\r\n:\r\n:\r\n"
    "#\r\n3\r\nOTHER\r\n:\r\n3617\r\n:\r\nOTHER\r\n\x1A";

// A configuration whose files are all there (MACROS.MAC, PRICES.PRX, TEL.ANR, GENERIC.MDM): a file
// naming none brings up their errors or choices at each load.
std::string Configuration(const std::string& more) {
  return "_MODEM=2\r\n" + more +
         "07 MACROS.MAC@\r\n08 PRICES.PRX@\r\n09 TEL.ANR@\r\n10 GENERIC.MDM@\r\n\x1A";
}

class DirectoryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    fs::copy_file(suite_test::DistPath("GENERIC.MDM"), Path("GENERIC.MDM"));
    // The price table a first run leaves, so that a load does not ask for one.
    ASSERT_EQ(Launch("wait 1500\nkey Alt-X\n", {"/C-"}).status, 0);
    fs::rename(Path("LASTPRIX.PRX"), Path("PRICES.PRX"));
    suite_test::WriteFile(Path("TEL.ANR"), kDirectory);
    suite_test::WriteFile(Path("MACROS.MAC"),
                          ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n");
    suite_test::WriteFile(Path("HAYES.CNF"), Configuration(""));
    // Another directory colour, and every call on tone dialling.
    suite_test::WriteFile(Path("OTHER.CNF"), Configuration("_PULSE=0\r\n_ANRGR=1\r\n"));
    fs::remove(Path("trace"));
    fs::remove(Path("speaker.log"));
  }

  std::string Path(const std::string& name) const { return temp_.path() + "/" + name; }

  suite_test::ProgramResult Launch(
      const std::string& keys, const std::vector<std::string>& args = {"/C=HAYES"},
      const std::string& timeoutSeconds = "300",
      const std::vector<std::pair<std::string, std::string>>& more = {}) {
    suite_test::WriteFile(Path("keys.txt"), keys);
    suite_test::ProgramRun run;
    run.program = exe_;
    run.args = args;
    run.workingDirectory = temp_.path();
    run.env = {{"PC_CLOCK", "virtual"},          {"PC_TIMEOUT", timeoutSeconds},
               {"PC_COM1", "sim:hayes"},         {"PC_DIAL", "3615=sim"},
               {"PC_COM1_TRACE", Path("trace")}, {"PC_SPEAKER_LOG", Path("speaker.log")},
               {"PC_KEYS", Path("keys.txt")},    {"PC_LPT1", "file:" + Path("printed")}};
    run.env.insert(more.begin(), more.end());
    return suite_test::Run(run);
  }

  struct Event {
    long ms;
    std::string what;
  };
  std::vector<Event> Trace() const {
    std::vector<Event> events;
    std::istringstream lines(suite_test::ReadFile(Path("trace")));
    for (std::string line; std::getline(lines, line);) {
      const size_t space = line.find(' ');
      events.push_back({std::stol(line.substr(0, space)), line.substr(space + 1)});
    }
    return events;
  }
  // The bytes sent from `fromMs` on.
  std::string SentFrom(long fromMs) const {
    std::string bytes;
    for (const Event& e : Trace()) {
      if (e.ms >= fromMs && e.what.rfind("> ", 0) == 0) {
        bytes += char(std::stoi(e.what.substr(2), nullptr, 16));
      }
    }
    return bytes;
  }
  long FirstMs(const std::string& what, long fromMs = 0) const {
    for (const Event& e : Trace()) {
      if (e.ms >= fromMs && e.what == what) return e.ms;
    }
    return -1;
  }
  // The tones from `fromMs` on, as "HZ/MS".
  std::vector<std::string> TonesFrom(long fromMs) const {
    std::vector<std::string> tones;
    std::istringstream lines(suite_test::ReadFile(Path("speaker.log")));
    long start = 0, hertz = 0, length = 0;
    while (lines >> start >> hertz >> length) {
      if (start >= fromMs) tones.push_back(std::to_string(hertz) + "/" + std::to_string(length));
    }
    return tones;
  }
  // When the dial command of `number` began to go out.
  long DialMs(const std::string& number) const {
    const std::vector<Event> trace = Trace();
    std::string sent;
    std::vector<long> at;
    for (const Event& e : trace) {
      if (e.what.rfind("> ", 0) != 0) continue;
      sent += char(std::stoi(e.what.substr(2), nullptr, 16));
      at.push_back(e.ms);
    }
    const size_t found = sent.find("ATD");
    for (size_t p = found; p != std::string::npos; p = sent.find("ATD", p + 1)) {
      if (sent.find(number + "\r", p) == sent.find('\r', p) - number.size()) return at[p];
    }
    return -1;
  }

  std::string exe_;
  suite_test::TempDir temp_{"directory_e2e"};
};

// Entry 4 typed in the window (name and number, Esc past the service and the configuration).
const std::string kOpenAndType =
    "wait 15000\nkey Alt-N\nuntil \"DEMO\" 5000\nkey Down\nkey Down\nkey Down\nkey Enter\n"
    "text \"NEUF\"\nkey Enter\ntext \"0123\"\nkey Enter\nkey Esc\nkey Esc\nwait 300\n";
const std::string kEntryFour = "#\r\n4\r\nNEUF\r\n:\r\n0123\r\n:\r\n:\r\n#\r\n5\r\n";

// E saves over the configured file, C empties the window, L reads the file back, and I prints it
// on LPT1; nothing is left to save at exit.
TEST_F(DirectoryE2e, TypedEntriesSavedReadBackAndPrinted) {
  const suite_test::ProgramResult run =
      Launch(kOpenAndType +
                 "text \"e\"\nuntil \"Sauver: \" 3000\nkey Enter\nuntil \"craser l'ancien\" 3000\n"
                 "text \"o\"\nwait 500\ntext \"c\"\nwait 500\ntext \"l\"\nuntil \"lire: \" 3000\n"
                 "text \"TEL\"\nkey Enter\nuntil \"NEUF\" 3000\nkey Right\ntext \"i\"\nwait "
                 "3000\nkey Esc\n"
                 "wait 500\nkey Alt-X\n",
             {"/C=HAYES"}, "120");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string saved = suite_test::ReadFile(Path("TEL.ANR"));
  EXPECT_NE(saved.find(kEntryFour), std::string::npos) << saved;
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 280);
  EXPECT_TRUE(saved.ends_with("\r\n\x1A"));
  const std::string bar(50, '\262');
  EXPECT_EQ(suite_test::ReadFile(Path("printed")),
            " Nom  \262 Pr\202fixe  \262 Num\202ro   \262    Code   \262  Config.\n\r" + bar +
                "\n\r"
                "DEMO  \262          \262 3615     \262 ULLA      \262         \n\r"
                "NONE  \262          \262 3614     \262           \262         \n\r"
                "OTHER \262          \262 3617     \262           \262 OTHER\n\r"
                "NEUF  \262          \262 0123     \262           \262         \n\r"
                "\n\r");
}

// A changed directory is offered for saving at exit, but not when Ctrl-Break ends the program.
TEST_F(DirectoryE2e, TheChangedDirectoryAtExit) {
  struct Case {
    const char* what;
    std::string ending;
    bool saved;
  };
  const Case cases[] = {
      {"Alt-X",
       "key Alt-X\nuntil \"Anr modifi\" 5000\ntext \"o\"\nuntil \"Sauver: \" 3000\n"
       "text \"NEW\"\nkey Enter\nwait 2000\n",
       true},
      {"Ctrl-Break", "key Ctrl-Break\nwait 5000\n", false},
  };
  const std::string before = suite_test::ReadFile(Path("TEL.ANR"));
  for (const Case& c : cases) {
    fs::remove(Path("NEW.ANR"));
    const suite_test::ProgramResult run =
        Launch(kOpenAndType + "key Esc\nwait 500\n" + c.ending, {"/C=HAYES"}, "120");
    ASSERT_EQ(run.status, 0) << c.what << run.out << run.err;
    EXPECT_EQ(fs::exists(Path("NEW.ANR")), c.saved) << c.what;
    if (c.saved) {
      EXPECT_NE(suite_test::ReadFile(Path("NEW.ANR")).find(kEntryFour), std::string::npos);
    }
    EXPECT_EQ(suite_test::ReadFile(Path("TEL.ANR")), before) << c.what;
  }
}

// ANRPATH names the directory files' folder: announced at start, searched for the configured
// file, and proposed for saving a directory that has no file yet.
TEST_F(DirectoryE2e, TheFolderOfANRPATH) {
  fs::create_directory(Path("ANNU"));
  fs::rename(Path("TEL.ANR"), Path("ANNU/TEL.ANR"));
  const suite_test::ProgramResult run = Launch(
      "wait 15000\nkey Alt-N\nuntil \"DEMO\" 5000\ntext \"c\"\nwait 500\ntext \"e\"\n"
      "until \"Sauver:  C:\\\\ANNU\\\\\" 3000\nkey End\ntext \"NEW\"\nkey Enter\nwait 500\n"
      "key Esc\nwait 500\nkey Alt-X\n",
      {"/C=HAYES"}, "120", {{"ANRPATH", "c:\\annu*"}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[R\xC3\xA9p. normal fichiers annuaires: C:\\ANNU\\]\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(suite_test::ReadFile(Path("ANNU/NEW.ANR")).starts_with("#\r\n1\r\n:\r\n"));
}

// F1 is the directory's own help file, over the window, which is there again after it.
TEST_F(DirectoryE2e, F1ShowsTheDirectorysHelp) {
  fs::copy_file(suite_test::DistPath("ANNUAIRE.HLP"), Path("ANNUAIRE.HLP"));
  const suite_test::ProgramResult run = Launch(
      "wait 15000\nkey Alt-N\nuntil \"DEMO\" 5000\nkey F1\nuntil \"Annuaire - les touches\" 5000\n"
      "key Esc\nuntil \"DEMO\" 5000\nkey Esc\nwait 500\nkey Alt-X\n",
      {"/C=HAYES"}, "120");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(DirectoryE2e, AnEntryCalledTheServiceTextThenEnvoiTenSecondsAfterTheCarrier) {
  const suite_test::ProgramResult run = Launch(
      "wait 15000\nkey Alt-N\nuntil \"DEMO\" 5000\ntext \"a\"\n"
      "until \"Les nouvelles du jour\" 60000\nwait 500\nkey Alt-X\n");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const long dialMs = DialMs("3615");
  ASSERT_GE(dialMs, 0) << SentFrom(0);
  EXPECT_EQ(SentFrom(dialMs).substr(0, 8), "ATDP3615");
  const long carrierMs = FirstMs("DCD 1", dialMs);
  ASSERT_GT(carrierMs, dialMs);
  // The carrier watch sees the carrier within its second; the text follows ten seconds later.
  const long textMs = FirstMs("> 55", carrierMs);
  EXPECT_GE(textMs - carrierMs, 10'000);
  EXPECT_LE(textMs - carrierMs, 11'200);
  EXPECT_EQ(SentFrom(textMs).substr(0, 6), "ULLA\x13\x41") << "the text, then Envoi";
  const std::vector<std::string> tones = TonesFrom(dialMs - 1000);
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones[0], "800/200") << "the beep of the dial";
}

// By keys, or with the mouse alone: the page arrow twice, the entry, "Appel_du_numéro", then Esc
// on the command line to abandon and again to close.
TEST_F(DirectoryE2e, EscAbandonsACallThatDoesNotConnect) {
  const std::string open = "wait 15000\nkey Alt-N\nuntil \"NONE\" 5000\n";
  const std::string scripts[] = {
      open + "key Down\ntext \"a\"\nwait 8000\nkey Esc\nwait 6000\nkey Esc\n",
      open +
          "click 38 25\nwait 300\nclick 38 25\nwait 300\nclick 3 8\nwait 300\n"
          "click 20 24\nwait 8000\nclick 38 24\nwait 6000\nclick 38 24\n",
  };
  for (const std::string& script : scripts) {
    fs::remove(Path("trace"));
    fs::remove(Path("speaker.log"));
    const suite_test::ProgramResult run = Launch(script + "wait 1000\nkey Alt-X\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const long dialMs = DialMs("3614");
    ASSERT_GE(dialMs, 0) << SentFrom(0);
    EXPECT_EQ(FirstMs("DCD 1", dialMs), -1);
    // The hang-up follows the abandon's two beeps; the dial's own came before the command.
    const std::vector<std::string> tones = TonesFrom(dialMs - 1000);
    EXPECT_EQ(tones, (std::vector<std::string>{"800/200", "800/100", "500/100"})) << script;
    const std::string after = SentFrom(dialMs);
    const size_t dialEnd = after.find('\r');
    ASSERT_NE(dialEnd, std::string::npos);
    EXPECT_EQ(after.substr(dialEnd + 1, 5), "ATH0\r") << after;
  }
}

TEST_F(DirectoryE2e, AnEntrysOwnConfigurationIsLoadedBeforeItsCall) {
  const suite_test::ProgramResult run = Launch(
      "wait 15000\nkey Alt-N\nuntil \"OTHER\" 5000\nkey Down\nkey Down\ntext \"a\"\n"
      "until \"Configuration:  OTHER.CNF\" 5000\nkey Enter\nwait 8000\nkey Esc\n"
      "wait 6000\nkey Esc\nwait 1000\nkey Alt-X\n");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Dialled on the loaded configuration's tone dialling, which is the one saved at the end.
  const long dialMs = DialMs("3617");
  ASSERT_GE(dialMs, 0) << SentFrom(0);
  EXPECT_EQ(SentFrom(dialMs).substr(0, 8), "ATDM3617");
  const std::string last = suite_test::ReadFile(Path("LASTCONF.CNF"));
  EXPECT_NE(last.find("_ANRGR=1 "), std::string::npos) << last;
}

// A call refused beeps once, low and long: an entry without a number, a line without a Hayes
// modem.
TEST_F(DirectoryE2e, ARefusedCallBeeps) {
  std::string minitel = Configuration("");
  minitel.replace(0, 10, "_MODEM=1\r\n");
  suite_test::WriteFile(Path("MINITEL.CNF"), minitel);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* keys;
  };
  const Case cases[] = {
      {"an entry without a number", {"/C=HAYES"}, "key End\ntext \"a\"\n"},
      {"no Hayes modem", {"/C=MINITEL"}, "text \"a\"\n"},
  };
  for (const Case& c : cases) {
    fs::remove(Path("speaker.log"));
    const suite_test::ProgramResult run =
        Launch(std::string("wait 15000\nkey Alt-N\nuntil \"DEMO\" 5000\n") + c.keys +
                   "wait 2000\nkey Esc\nwait 1000\nkey Alt-X\n",
               c.args);
    ASSERT_EQ(run.status, 0) << c.what << run.out << run.err;
    EXPECT_EQ(TonesFrom(15'000), std::vector<std::string>{"500/500"}) << c.what;
    EXPECT_EQ(DialMs("3615"), -1) << c.what;
  }
}

}  // namespace
}  // namespace core
