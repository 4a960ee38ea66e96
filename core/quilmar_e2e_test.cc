// QUILMAR.EXE run as the user runs it, through the host contract: settings in the environment,
// a key script, and what stays in the terminal (standard output) when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/help_text.h"
#include "platform/host/cp437.h"
#include "tests/support/program_run.h"

namespace core {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

class QuilmarExe : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
  }

  std::string Script(const std::string& text) {
    const std::string path = dir_ + "/keys.txt";
    std::ofstream(path) << text;
    return path;
  }

  // Runs the program in the test directory with only the given settings in its environment.
  Outcome Launch(const std::vector<std::string>& arguments, std::vector<std::string> env) {
    env.push_back("PC_DISPLAY=none");
    env.push_back("PC_CLOCK=virtual");
    env.push_back("PC_TIMEOUT=20");
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      std::vector<char*> argv{const_cast<char*>(exe_.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      execve(exe_.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(pipeFds[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) outcome.out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  std::string exe_;
  suite_test::TempDir temp_{"quilmar_e2e"};
  std::string dir_;
};

const std::string kClosing =
    "Fin NORMALE, Minitel déconnecté.\nCoût total des liaisons:   0.00 Francs.\n";

TEST_F(QuilmarExe, HelpTextStaysInTheTerminal) {
  std::string expected;
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    expected += pc::Cp437StringToUtf8(kHelpLines[i]) + "\n";
    if (i == 0) expected += "\n";
  }
  for (const char* option : {"/?", "/aide", "/AIDE"}) {
    const Outcome o = Launch({option}, {});
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_EQ(o.out, expected) << option;
  }
}

TEST_F(QuilmarExe, GluedLowerCaseOptionsRunToANormalEnd) {
  const std::string keys = Script("wait 1500\nkey Alt-X\n");
  for (const char* options : {"/R-/S-", "/r-/s-"}) {
    const Outcome o = Launch({options, "/c-"}, {"PC_KEYS=" + keys});
    EXPECT_EQ(o.status, 0) << options;
    EXPECT_EQ(o.out, kClosing) << options;
  }
}

TEST_F(QuilmarExe, CtrlBreakFromTheKeyboard) {
  const Outcome o = Launch({"/C-"}, {"PC_KEYS=" + Script("wait 500\nkey Ctrl-Break\n")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
}

// The rows of a text dump as drawn below, each made full width with blanks.
std::string DumpRows(const std::vector<std::string>& rows, size_t columns) {
  std::string text;
  for (const std::string& row : rows) {
    size_t cells = 0;
    for (const char c : row) cells += (uint8_t(c) & 0xC0) != 0x80;
    text += row + std::string(columns > cells ? columns - cells : 0, ' ') + "\n";
  }
  return text;
}

// The demonstration page as it must stand on the 40-column screen. Row 1 is the status row:
// the alarm's note, the chronometer at rest and the idle mark, the file being no connection.
const std::vector<std::string> kDemonstrationPage = {
    "                            ♫00:00:00 F",
    "",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "",
    "",
    "",
    "",
    "       D E M O N S T R A T I O N",
    "",
    "",
    "      Le service de démonstration",
    "       de votre émulateur Minitel",
    "",
    "",
    "",
    "  ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "",
    "",
    "",
    "        Service gratuit",
    "",
    "",
    "",
    "",
    "Pour entrer, appuyez sur SUITE",
};

// The shipped demonstration page read from the line, as the screen shows it once the page has
// come in: every row in its place, the mosaic bars, the accented letters, and the cursor where
// the page left it.
TEST_F(QuilmarExe, DemonstrationPageOnTheScreen) {
  const std::string page = suite_test::DistPath("DEMO.VTX");
  ASSERT_EQ(access(page.c_str(), R_OK), 0) << page << " is not built";
  std::filesystem::copy_file(page, dir_ + "/DEMO.VTX");
  const std::string keys = Script("until \"SUITE\" 20000\nwait 1000\ndump\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:DEMO.VTX", "PC_KEYS=" + keys,
                                     "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string expected =
      "--- screen 40x25 mode 1 cursor 31,25\n" + DumpRows(kDemonstrationPage, 40);
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  EXPECT_EQ(dumps.substr(0, expected.size()), expected) << dumps;
}

TEST_F(QuilmarExe, NoSerialPort) {
  const Outcome o = Launch({"/C-"}, {"PC_COM1=none"});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "Aucun port série accessible !\n");
}

}  // namespace
}  // namespace core
