// Configurations as a user meets them: chosen at start by option, in the box or from the list,
// read from the configuration directory, and LASTCONF.CNF written at every normal end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/cnf/cnf_test_files.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// The defaults as LASTCONF.CNF holds them: no price or modem file chosen names the fallbacks.
std::string DefaultLastConfiguration() {
  std::string text = suite_test::kDefaultsFile;
  text.replace(text.find("08 @"), 4, "08 C:\\LASTPRIX.PRX@");
  text.replace(text.find("10 @"), 4, "10 GENERIC.MDM@");
  return text + "\x1A";
}

constexpr char kQuit[] = "wait 1500\nkey Alt-X\n";
// A start-up on a file naming no macro file, as a user answers it: Esc in the "Macros cmdes: "
// box keeps the built-in macros.
constexpr char kNoMacroFile[] = "until \"Macros cmdes\" 5000\nkey Esc\n";
// The macro file the files below name, and its line.
constexpr char kMacroFile[] = "MACROS.MAC";
constexpr char kMacroLine[] = "07 MACROS.MAC@\r\n";

class ConfigE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
    // Every file below names a macro file, a modem definition and a price table that are there
    // (a file naming none brings up their errors or choices at each load). The price table is
    // the one a first run leaves.
    fs::copy_file(suite_test::DistPath("GENERIC.MDM"), dir_ + "/GENERIC.MDM");
    suite_test::WriteFile(
        dir_ + "/" + kMacroFile,
        ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\nCTRLS1=3615\r\n");
    ASSERT_EQ(Launch({"/C-"}, kQuit).status, 0);
    fs::rename(dir_ + "/LASTPRIX.PRX", dir_ + "/PRICES.PRX");
    fs::remove(dir_ + "/LASTCONF.CNF");
  }

  suite_test::ProgramResult Launch(const std::vector<std::string>& args, const std::string& keys,
                                   std::map<std::string, std::string> env = {}) {
    suite_test::WriteFile(dir_ + "/keys.txt", keys);
    env["PC_KEYS"] = dir_ + "/keys.txt";
    env["PC_CLOCK"] = "virtual";
    env["PC_TIMEOUT"] = "30";
    return suite_test::Run({exe_, args, env, dir_, {}});
  }

  std::string Saved() const { return suite_test::ReadFile(dir_ + "/LASTCONF.CNF"); }
  bool Exists(const std::string& name) const { return fs::exists(dir_ + "/" + name); }
  // A configuration: `text`, then the file lines it does not have.
  void Write(const std::string& name, const std::string& text) const {
    const bool namesMacros = text.rfind("07 ", 0) == 0 || text.find("\n07 ") != std::string::npos;
    suite_test::WriteFile(dir_ + "/" + name, text + (namesMacros ? "" : kMacroLine) +
                                                 "08 PRICES.PRX@\r\n10 GENERIC.MDM@\r\n");
  }

  std::string exe_;
  suite_test::TempDir temp_{"config_e2e"};
  std::string dir_;
};

// The line of a key in a saved file, from the key to the start of its comment.
std::string LineOf(const std::string& file, const std::string& key) {
  const size_t at = file.find("\r\n" + key + "=");
  if (at == std::string::npos) return "(none)";
  return file.substr(at + 2, file.find(';', at) - at - 2);
}

TEST_F(ConfigE2e, TheDefaultsSavedAtTheEndAsWrittenByHand) {
  const suite_test::ProgramResult r = Launch({"/C-"}, kQuit);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Saved(), DefaultLastConfiguration());
}

TEST_F(ConfigE2e, WhichFileTheOptionsLoad) {
  struct Case {
    std::vector<std::string> args;
    const char* aide;
  };
  const Case cases[] = {
      {{"/C-"}, "_AIDE=1       "},
      {{"/DC"}, "_AIDE=7       "},
      {{"/DC", "/C-"}, "_AIDE=7       "},
      {{"/C=SETUP"}, "_AIDE=9       "},
      {{"/C=SETUP.TXT"}, "_AIDE=9       "},  // the extension is always CNF
      {{"/DC", "/C=SETUP"}, "_AIDE=9       "},
      {{"/C-", "/C=SETUP"}, "_AIDE=9       "},
      {{"/C=CNF\\OTHER"}, "_AIDE=5       "},
      {{"/C=OTHER"}, "_AIDE=5       "},  // not here: found in CNFPATH
  };
  fs::create_directory(dir_ + "/CNF");
  for (const Case& c : cases) {
    Write("LASTCONF.CNF", "_AIDE=7\r\n");
    Write("SETUP.CNF", "_AIDE=9\r\n");
    Write("CNF/OTHER.CNF", "_AIDE=5\r\n");
    const suite_test::ProgramResult r = Launch(c.args, kQuit, {{"CNFPATH", "C:\\CNF"}});
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(LineOf(Saved(), "_AIDE"), c.aide) << c.args[0] << " " << c.args.back();
  }
}

TEST_F(ConfigE2e, WhatTheFileDoesNotOwnYetIsSavedAgain) {
  Write("LASTCONF.CNF",
        "_ECRASE=1\r\n_ADRFMT=3\r\n_CHNMNU=0\r\n_PREFIX=016\r\n_RHTCAP=79\r\n"
        "11 EDIT.COM@\r\n07 C:\\M\\MES.MAC@\r\n12 PAGE.ASC@\r\n");
  fs::create_directory(dir_ + "/M");
  fs::copy_file(dir_ + "/" + kMacroFile, dir_ + "/M/MES.MAC");
  const suite_test::ProgramResult r = Launch({"/DC"}, kQuit);
  ASSERT_EQ(r.status, 0);
  const std::string saved = Saved();
  EXPECT_EQ(LineOf(saved, "_ECRASE"), "_ECRASE=1     ");
  EXPECT_EQ(LineOf(saved, "_ADRFMT"), "_ADRFMT=3     ");
  EXPECT_EQ(LineOf(saved, "_CHNMNU"), "_CHNMNU=0     ");
  EXPECT_EQ(LineOf(saved, "_PREFIX"), "_PREFIX=016   ");
  EXPECT_EQ(LineOf(saved, "_RHTCAP"), "_RHTCAP=79    ");
  EXPECT_NE(saved.find("\r\n11 EDIT.COM@\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n07 C:\\M\\MES.MAC@\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n12 PAGE.ASC@\r\n"), std::string::npos);
}

TEST_F(ConfigE2e, TheBoxAndTheList) {
  Write("CNF/ONLY.CNF", "_AIDE=4\r\n");
  struct Case {
    const char* keys;
    const char* aide;
  };
  const Case cases[] = {
      {"wait 500\nkey Enter\nwait 500\nkey Enter\n", "_AIDE=4       "},  // *.CNF, then the list
      {"wait 500\ntext \"C:\\\\CNF\\\\ONLY\"\nkey Enter\n", "_AIDE=4       "},
      {"wait 500\ntext \"ONLY\"\nkey Enter\n", "_AIDE=4       "},  // from CNFPATH
      {"wait 500\nkey Esc\n", "_AIDE=1       "},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ + "/LASTCONF.CNF");
    const suite_test::ProgramResult r =
        Launch({}, std::string(c.keys) + kQuit, {{"CNFPATH", "C:\\CNF"}});
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(LineOf(Saved(), "_AIDE"), c.aide) << c.keys;
  }
}

// A start-up on a file naming no macro file asks for one in the "Macros cmdes: " box; Esc there
// goes on to the emulation screen without one, and the end keeps the mask. (The first run, /C-,
// loads no file and meets no box: QuilmarExe.FirstScreenSaysHowToConnect.)
TEST_F(ConfigE2e, AStartUpOnAFileNamingNoMacroFileAsksForOne) {
  Write("LASTCONF.CNF", "_AIDE=7\r\n07 *.MAC@\r\n");
  const suite_test::ProgramResult r =
      Launch({"/DC"}, std::string(kNoMacroFile) + "dump\nkey Esc\nwait 1500\ndump\nkey Alt-X\n",
             {{"PC_SCREEN_TEXT", dir_ + "/s.txt"}});
  ASSERT_EQ(r.status, 0) << "125: the box never came up";
  const std::string dumps = suite_test::ReadFile(dir_ + "/s.txt");
  const size_t second = dumps.find("--- screen", 1);
  ASSERT_NE(second, std::string::npos) << dumps;
  const std::string box = dumps.substr(0, second);
  const std::string emulation = dumps.substr(second);
  EXPECT_NE(box.find("Macros cmdes:  *.MAC"), std::string::npos) << box;
  EXPECT_EQ(emulation.find("Macros cmdes"), std::string::npos) << emulation;
  EXPECT_NE(emulation.find("serveur;\"F5\" dès la porteuse."), std::string::npos) << emulation;
  EXPECT_EQ(LineOf(Saved(), "_AIDE"), "_AIDE=7       ");
  EXPECT_NE(Saved().find("\r\n07 *.MAC@\r\n"), std::string::npos) << Saved();
}

// CNFPATH names the configuration directory in a line of its own as the run starts, not when
// help is asked for.
TEST_F(ConfigE2e, TheConfigurationDirectoryLine) {
  const std::string line = "[R\xC3\xA9p. normal fichiers configs..: C:\\CNF\\]\n";
  suite_test::ProgramResult r = Launch({"/C-"}, kQuit, {{"CNFPATH", "c:\\cnf"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(line, 0), 0u) << r.out;
  r = Launch({"/?"}, "", {{"CNFPATH", "c:\\cnf"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("configs.."), std::string::npos) << r.out;
}

TEST_F(ConfigE2e, AltXInTheBoxEndsWithCode2AndSavesNothing) {
  const suite_test::ProgramResult r = Launch({}, "wait 500\nkey Alt-X\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(Exists("LASTCONF.CNF"));
  EXPECT_FALSE(Exists("LASTPRIX.PRX"));
}

TEST_F(ConfigE2e, AFullDriveLeavesTheOldFileWhole) {
  const std::string old =
      "_AIDE=7\r\n" + std::string(kMacroLine) + "08 PRICES.PRX@\r\n10 GENERIC.MDM@\r\n\x1A";
  struct Case {
    const char* free;
    bool oldKept;
  };
  const Case cases[] = {{"0", true}, {"2000", true}, {"100000", false}};
  for (const Case& c : cases) {
    suite_test::WriteFile(dir_ + "/LASTCONF.CNF", old);
    const suite_test::ProgramResult r = Launch({"/DC"}, kQuit, {{"PC_DRIVE_C_FREE", c.free}});
    EXPECT_EQ(r.status, 0) << c.free;
    const std::string saved = Saved();
    EXPECT_EQ(saved == old, c.oldKept) << c.free;
    if (!c.oldKept) {
      EXPECT_EQ(LineOf(saved, "_AIDE"), "_AIDE=7       ");
    }
  }
}

TEST_F(ConfigE2e, ThePortInUseIsTheFilesOne) {
  Write("PORT2.CNF", "_COM=2\r\n");
  const suite_test::ProgramResult r = Launch({"/C=PORT2"}, kQuit,
                                             {{"PC_COM2", "sim:minitel"},
                                              {"PC_COM1_LOG", dir_ + "/com1.log"},
                                              {"PC_COM2_LOG", dir_ + "/com2.log"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(suite_test::ReadFile(dir_ + "/com2.log").empty());
  EXPECT_TRUE(!Exists("com1.log") || suite_test::ReadFile(dir_ + "/com1.log").empty());
  EXPECT_EQ(LineOf(Saved(), "_COM"), "_COM=2        ");
}

// On the settings screen a port digit chooses a port that is there: the line moves to it at once
// (a key typed next goes out on it) and the end saves it.
TEST_F(ConfigE2e, APortDigitOnTheScreenMovesTheLine) {
  const suite_test::ProgramResult r =
      Launch({"/C-"},
             "wait 1500\nkey Alt-F8\nwait 500\nkey 2\nwait 500\nkey Esc\nwait 500\ntext \"k\"\n" +
                 std::string(kQuit),
             {{"PC_COM2", "sim:minitel"},
              {"PC_COM1_LOG", dir_ + "/com1.log"},
              {"PC_COM2_LOG", dir_ + "/com2.log"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(LineOf(Saved(), "_COM"), "_COM=2        ");
  EXPECT_NE(suite_test::ReadFile(dir_ + "/com2.log").find_first_of("kK"), std::string::npos)
      << suite_test::ReadFile(dir_ + "/com2.log");
  EXPECT_EQ(suite_test::ReadFile(dir_ + "/com1.log").find_first_of("kK"), std::string::npos);
}

// Alt-F2 shows the VideoTex page on 80 columns, at the left with its mode panel, the side panel
// beside it; the end saves that width. Alt-F2 again comes back to 40 columns.
TEST_F(ConfigE2e, AltF2ShowsThePageOnEightyColumns) {
  const suite_test::ProgramResult r =
      Launch({"/C-"},
             "wait 1500\ndump\nkey Alt-F2\nwait 500\ndump\nkey Alt-F2\nwait 500\ndump\n"
             "key Alt-F2\nwait 500\nkey Alt-X\n",
             {{"PC_SCREEN_TEXT", dir_ + "/s.txt"}});
  EXPECT_EQ(r.status, 0);
  const std::string dumps = suite_test::ReadFile(dir_ + "/s.txt");
  // Each dump: its header line, then rows 1..25.
  std::vector<std::vector<std::string>> screens;
  for (size_t at = 0; (at = dumps.find("--- screen", at)) != std::string::npos; ++at) {
    std::vector<std::string> rows;
    size_t line = at;
    for (int row = 0; row <= 25 && line < dumps.size(); ++row) {
      const size_t end = dumps.find('\n', line);
      rows.push_back(dumps.substr(line, end - line));
      line = end + 1;
    }
    screens.push_back(rows);
  }
  ASSERT_GE(screens.size(), 3u) << dumps;
  EXPECT_EQ(screens[0][0].substr(0, 24), "--- screen 40x25 mode 1 ");
  EXPECT_EQ(screens[1][0].substr(0, 24), "--- screen 80x25 mode 3 ");
  EXPECT_EQ(screens[2][0].substr(0, 24), "--- screen 40x25 mode 1 ");
  // The page's rows 2..25 stand in columns 1..40 on both widths, the side panel right of them.
  int panelRows = 0;
  for (size_t row = 2; row <= 25; ++row) {
    const std::string& narrow = screens[0][row];
    EXPECT_EQ(screens[1][row].substr(0, narrow.size()), narrow) << row;
    if (screens[1][row].find_first_not_of(' ', narrow.size()) != std::string::npos) ++panelRows;
    EXPECT_EQ(screens[2][row], narrow) << row;
  }
  EXPECT_EQ(panelRows, 24) << "the side panel beside every row of the page";
  const std::string page = dumps.substr(0, dumps.find("--- screen", 1));
  EXPECT_NE(page.find("POUR \xC3\x89TABLIR LA CONNEXION"), std::string::npos) << page;
  EXPECT_EQ(LineOf(Saved(), "_MODCRT"), "_MODCRT=80    ");
}

TEST_F(ConfigE2e, PortLinesDefineThePortsASaveWrites) {
  Write("P.CNF", "COM2=0300:5\r\n_COM=1\r\n");
  const suite_test::ProgramResult r =
      Launch({"/C=P"}, kQuit, {{"PC_COM2_BASE", "0300"}, {"PC_COM2_IRQ", "5"}});
  EXPECT_EQ(r.status, 0);
  const std::string saved = Saved();
  EXPECT_EQ(saved.substr(saved.find("COM1="), 14), "COM1=03F8:4   ");
  EXPECT_EQ(saved.substr(saved.find("COM2="), 14), "COM2=0300:5   ");
  EXPECT_EQ(LineOf(saved, "_COM"), "_COM=1        ");
}

TEST_F(ConfigE2e, AHayesModemFromTheFile) {
  Write("HAYES.CNF", "_MODEM=2\r\n_NIVSON=1\r\n");
  // The initialisation is paced to the modem: the quit waits until it is done.
  const suite_test::ProgramResult r =
      Launch({"/C=HAYES"}, "wait 9000\nkey Alt-X\n",
             {{"PC_COM1", "sim:hayes"}, {"PC_COM1_LOG", dir_ + "/com1.log"}});
  EXPECT_EQ(r.status, 0);
  const std::string sent = suite_test::ReadFile(dir_ + "/com1.log");
  EXPECT_EQ(sent.rfind("AT Z0\r", 0), 0u) << sent;
  EXPECT_NE(sent.find(" L1 "), std::string::npos) << sent;  // the loudspeaker level read
  EXPECT_EQ(LineOf(Saved(), "_MODEM"), "_MODEM=2      ");
  EXPECT_EQ(LineOf(Saved(), "_NIVSON"), "_NIVSON=1     ");
}

// The same file, then a call as the user makes it: the number typed in the modem menu (Alt-F6,
// N), the carrier of the service it reaches, and F6 hanging up; the call is logged.
TEST_F(ConfigE2e, AHayesModemFromTheFileDialsAndHangsUp) {
  Write("HAYES.CNF", "_MODEM=2\r\n_PULSE=0\r\n");
  const suite_test::ProgramResult r = Launch(
      {"/C=HAYES"},
      "wait 9000\nkey Alt-F6\nwait 500\nkey n\nwait 300\ntext \"3615\"\nkey Enter\n"
      "until \"SUITE\" 20000\nwait 2000\nkey F6\nwait 6000\nkey Alt-X\n",
      {{"PC_COM1", "sim:hayes"}, {"PC_DIAL", "3615=sim"}, {"PC_COM1_LOG", dir_ + "/com1.log"}});
  EXPECT_EQ(r.status, 0) << "125: the service's page never came";
  const std::string sent = suite_test::ReadFile(dir_ + "/com1.log");
  EXPECT_EQ(sent.rfind("AT Z0\r", 0), 0u) << sent;
  // Tone dialling as the file says (M), then the hang-up once the call is up.
  const size_t dialled = sent.find("ATDM3615\r");
  EXPECT_NE(dialled, std::string::npos) << sent;
  EXPECT_NE(sent.find("ATH0\r", dialled), std::string::npos) << sent;
  // The carrier came and went: the connection was ended and its record written, as a call to
  // the kiosk the title page names.
  const std::string log = suite_test::ReadFile(dir_ + "/VEVODEZA.INF");
  EXPECT_NE(log.find("sur le 3615  -->   0h, 0m,"), std::string::npos) << log;
}

// The lines of a speaker log that are the settings screen's refusal (500 Hz for 500 ms).
int Refusals(const std::string& log) {
  int n = 0;
  for (size_t at = log.find(" 500 500\n"); at != std::string::npos;
       at = log.find(" 500 500\n", at + 1)) {
    ++n;
  }
  return n;
}

// The settings screen with the default machine (COM1 alone, one printer port) and no call: what
// it refuses beeps, what it takes is saved at the end, and a period past 9 is read back as 3.
TEST_F(ConfigE2e, TheSettingsScreenRefusesWithABeepAndSavesWhatItShows) {
  const std::string keys =
      "wait 1500\nkey Alt-F8\nwait 500\n"
      "key 3\nkey l\nkey o\n"                    // COM3 absent, no call to bill, one printer port
      "key p\nwait 1500\nkey p\nwait 1500\n"     // the protocol, Hayes, then no modem
      "key c\nkey q\nkey a\nkey i\nwait 2500\n"  // all of them need a modem
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"
      "wait 700\nclick 20 20 right\n"  // the period, 3 to 10
      "click 20 10 left\n"             // the blanking, 4 to 3
      "wait 500\ndump\nkey Esc\nwait 500\nkey Alt-X\n";
  const suite_test::ProgramResult r =
      Launch({"/C-"}, keys,
             {{"PC_SPEAKER_LOG", dir_ + "/speaker.log"}, {"PC_SCREEN_TEXT", dir_ + "/s.txt"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Refusals(suite_test::ReadFile(dir_ + "/speaker.log")), 7)
      << suite_test::ReadFile(dir_ + "/speaker.log");
  const std::string screen = suite_test::ReadFile(dir_ + "/s.txt");
  EXPECT_NE(screen.find("Protocole de l'ETCD......   Aucun  "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Période à Signaler....... 10  min."), std::string::npos) << screen;
  const std::string saved = Saved();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"_COM", "1"},    {"_LPT", "1"},    {"_MODEM", "0"},   {"_CHRONO", "0"}, {"_SON", "0"},
      {"_MAXCNX", "0"}, {"_RECALL", "0"}, {"_TPSMAX", "10"}, {"_ECROFF", "3"},
  };
  for (const auto& [key, value] : expected) {
    std::string line = key + "=" + value;
    line.resize(14, ' ');
    EXPECT_EQ(LineOf(saved, key), line);
  }
  // The load takes periods 1 to 9 only. The file the run saved names no macro file.
  ASSERT_EQ(Launch({"/DC"}, kNoMacroFile + std::string(kQuit)).status, 0);
  EXPECT_EQ(LineOf(Saved(), "_TPSMAX"), "_TPSMAX=3     ");
  EXPECT_EQ(LineOf(Saved(), "_ECROFF"), "_ECROFF=3     ");
}

// The settings screen during a call to the demonstration service (billed as a 3615 one): the
// port, a port digit and the protocol are refused with a beep; the line row bills the call as
// 3616 from then on, which its record and the run's total show.
TEST_F(ConfigE2e, DuringACallTheLineRowChoosesTheServiceBilled) {
  const std::string keys =
      "wait 1500\nkey F5\nuntil \"SUITE\" 30000\nwait 1000\nkey Alt-F8\nwait 500\n"
      "key v\nwait 700\nkey 2\nwait 700\nkey p\nwait 700\nkey l\nwait 500\ndump\n"
      "key Esc\nwait 1000\nkey F6\nwait 3000\nkey Alt-X\n";
  const suite_test::ProgramResult r =
      Launch({"/C-"}, keys,
             {{"PC_SPEAKER_LOG", dir_ + "/speaker.log"}, {"PC_SCREEN_TEXT", dir_ + "/s.txt"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Refusals(suite_test::ReadFile(dir_ + "/speaker.log")), 3)
      << suite_test::ReadFile(dir_ + "/speaker.log");
  const std::string screen = suite_test::ReadFile(dir_ + "/s.txt");
  EXPECT_NE(screen.find("Ligne connectée.......... 36-16"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Voie de comm. (1 à 4).... COM1:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Protocole de l'ETCD...... Protocole"), std::string::npos) << screen;
  EXPECT_NE(suite_test::ReadFile(dir_ + "/VEVODEZA.INF").find(" sur le 3616  -->"),
            std::string::npos);
  EXPECT_NE(r.out.find("Co\xC3\xBBt total des liaisons:   1.25 Francs."), std::string::npos)
      << r.out;
}

// The settings screen as the user has it with a Hayes modem on COM1: P steps to Hayes, U saves
// under a name, and a later run's E loads it back, the modem then spoken to in its commands.
TEST_F(ConfigE2e, TheScreenSavesAHayesSetUpAndLoadsItBack) {
  const std::map<std::string, std::string> hayes = {{"PC_COM1", "sim:hayes"},
                                                    {"PC_COM1_LOG", dir_ + "/com1.log"}};
  ASSERT_EQ(Launch({"/C-"},
                   "wait 1500\nkey Alt-F8\nwait 500\nkey p\nwait 1500\nkey u\nwait 500\n"
                   "text \"HAYES\"\nkey Enter\nwait 1000\nkey Esc\nwait 500\nkey Alt-X\n",
                   hayes)
                .status,
            0);
  ASSERT_TRUE(Exists("HAYES.CNF"));
  EXPECT_EQ(LineOf(suite_test::ReadFile(dir_ + "/HAYES.CNF"), "_MODEM"), "_MODEM=2      ");
  EXPECT_EQ(LineOf(Saved(), "_MODEM"), "_MODEM=2      ");

  Write("LASTCONF.CNF", "_MODEM=1\r\n");
  std::filesystem::remove(dir_ + "/com1.log");
  const suite_test::ProgramResult r =
      Launch({"/DC"},
             "wait 1500\nkey Alt-F8\nwait 500\nkey e\nwait 500\ntext \"HAYES\"\nkey Enter\n" +
                 std::string(kNoMacroFile) + "wait 9000\nkey Esc\nwait 500\nkey Alt-X\n",
             hayes);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(LineOf(Saved(), "_MODEM"), "_MODEM=2      ");
  const std::string sent = suite_test::ReadFile(dir_ + "/com1.log");
  // The run started on the Minitel protocol, which never sends a Hayes command.
  EXPECT_NE(sent.find("AT"), std::string::npos) << sent;
}

}  // namespace
}  // namespace core
