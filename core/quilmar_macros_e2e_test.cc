// The macros in QUILMAR.EXE as the user meets them: one typed in the editor (Alt-O) goes out on
// the line with Ctrl+Shift+F1, and at exit the program asks where to keep the changed macros.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

class QuilmarMacros : public ::testing::Test {
 protected:
  suite_test::ProgramResult Launch(const std::string& keys, const std::string& logName) {
    const std::string script = dir_.path() + "/keys.txt";
    std::ofstream(script) << keys;
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("QUILMAR.EXE");
    run.args = {"/C-"};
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

}  // namespace
}  // namespace core
