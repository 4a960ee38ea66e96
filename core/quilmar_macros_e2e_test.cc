// The macros in QUILMAR.EXE as the user meets them: one typed in the editor (Alt-O) goes out on
// the line with Ctrl+Shift+F1, and at exit the program asks where to keep the changed macros.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

class QuilmarMacros : public ::testing::Test {
 protected:
  suite_test::ProgramResult Launch(const std::string& keys, const std::string& logName,
                                   const std::string& configuration = "-") {
    const std::string script = dir_.path() + "/keys.txt";
    std::ofstream(script) << keys;
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("QUILMAR.EXE");
    run.args = {configuration == "-" ? "/C-" : "/C=" + configuration};
    run.env = {{"PC_CLOCK", "virtual"},
               {"PC_TIMEOUT", "30"},
               {"PC_COM1", "file:/dev/null"},
               {"PC_COM1_LOG", dir_.path() + "/" + logName},
               {"PC_KEYS", script}};
    run.workingDirectory = dir_.path();
    return suite_test::Run(run);
  }
  std::string Read(const std::string& name) {
    return suite_test::ReadFile(dir_.path() + "/" + name);
  }

  suite_test::TempDir dir_{"quilmar-macros"};
};

const std::string kQuit = "wait 500\nkey Alt-Q\nwait 500\ntext \"o\"\n";

TEST_F(QuilmarMacros, AMacroTypedInTheEditorGoesOutAndIsKeptAtExit) {
  // Macro 1 is "AB", Correction, Envoi: %C stays Correction though Shift is part of the keys that
  // send it.
  const std::string keys =
      "wait 1500\nkey Alt-O\nwait 500\nkey Enter\ntext \"ab%c%e\"\n"
      "key Enter\nwait 300\nkey Esc\nwait 300\nkey Ctrl-Shift-F1\n" +
      kQuit + "until \"Nom: \" 3000\ntext \"m\"\nkey Enter\nwait 1000\n";
  const suite_test::ProgramResult run = Launch(keys, "line.log");
  EXPECT_EQ(run.status, 0) << run.out;
  const suite_test::ProgramResult baseline = Launch("wait 1500\n" + kQuit, "quit.log");
  EXPECT_EQ(baseline.status, 0);

  const std::string log = Read("line.log");
  const std::string sent = "AB\x13\x47\x13\x41";
  const size_t at = log.find(sent);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(0, at) + log.substr(at + sent.size()), Read("quit.log"))
      << "nothing but the macro between the program's start and end";
  EXPECT_EQ(Read("M.MAC"),
            ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n"
            "CTRLS1=AB%C%E\r\nCTRLS2=\r\nCTRLS3=\r\nCTRLS4=\r\nCTRLS5=\r\nCTRLS6=\r\n"
            "CTRLS7=\r\nCTRLS8=\r\nCTRLS9=\r\nCTRLS0=\r\n\x1A");
}

// A configuration names the macro file: its macros go out as the mode encodes their escapes
// (%5 is the TeleInfo keypad's 5 and nothing in VideoTex); one edited with Alt-O and saved with U
// goes out too, and nothing is left to save at exit. The line takes a byte a clock tick: the
// waits let each macro go out whole before the program ends.
TEST_F(QuilmarMacros, TheConfigurationsMacrosInEachMode) {
  // The price table a first run leaves and the modem file, so that loading a configuration asks
  // for neither.
  ASSERT_EQ(Launch("wait 1500\n" + kQuit, "first.log").status, 0);
  std::filesystem::rename(dir_.path() + "/LASTPRIX.PRX", dir_.path() + "/PRICES.PRX");
  std::filesystem::copy_file(suite_test::DistPath("GENERIC.MDM"), dir_.path() + "/GENERIC.MDM");
  suite_test::WriteFile(dir_.path() + "/M.MAC",
                        ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n"
                        "CTRLS1=A%G%A%C%S%E%5%%\r\n\x1A");
  struct Case {
    const char* mode;
    std::string sent;  // macro 1, then macro 2
  };
  const Case cases[] = {
      {"1", "A\x13\x44\x13\x45\x13\x47\x13\x48\x13\x41%3615"},
      {"3", "A\x1BOm\x1BOQ\x1BOl\x1BOn\x1BOM\x1BOu%3615"},
  };
  for (const Case& c : cases) {
    suite_test::WriteFile(dir_.path() + "/T.CNF",
                          std::string("_MODTRM=") + c.mode +
                              "\r\n07 M.MAC@\r\n08 PRICES.PRX@\r\n10 GENERIC.MDM@\r\n\x1A");
    // The line logs are appended to.
    for (const char* name : {"K.MAC", "line.log", "quit.log"}) {
      std::filesystem::remove(dir_.path() + "/" + name);
    }
    const std::string keys =
        "wait 1500\nkey Alt-O\nwait 500\nkey Down\nkey Enter\ntext \"3615\"\nkey Enter\n"
        "text \"u\"\nuntil \"Nom: \" 3000\ntext \"K\"\nkey Enter\nwait 500\nkey Esc\nwait 300\n"
        "key Ctrl-Shift-F1\nwait 3000\nkey Ctrl-Shift-F2\nwait 3000\n" +
        kQuit + "wait 1000\n";
    const suite_test::ProgramResult run = Launch(keys, "line.log", "T");
    ASSERT_EQ(run.status, 0) << c.mode << run.out;
    const suite_test::ProgramResult baseline = Launch("wait 1500\n" + kQuit, "quit.log", "T");
    ASSERT_EQ(baseline.status, 0) << c.mode;
    const std::string log = Read("line.log");
    const size_t at = log.find(c.sent);
    ASSERT_NE(at, std::string::npos) << "mode " << c.mode << ": " << log;
    EXPECT_EQ(log.substr(0, at) + log.substr(at + c.sent.size()), Read("quit.log"))
        << "mode " << c.mode << ": nothing but the macros between the program's start and end";
    EXPECT_EQ(Read("K.MAC"),
              ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n"
              "CTRLS1=A%G%A%C%S%E%5%%\r\nCTRLS2=3615\r\nCTRLS3=\r\nCTRLS4=\r\nCTRLS5=\r\n"
              "CTRLS6=\r\nCTRLS7=\r\nCTRLS8=\r\nCTRLS9=\r\nCTRLS0=\r\n\x1A")
        << c.mode;
  }
}

}  // namespace
}  // namespace core
