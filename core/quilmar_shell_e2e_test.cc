// Programs run from QUILMAR (Alt-E) and the DOS shell (Alt-S), through the host contract: test
// programs on the host record the arguments and the directory they were given, and the
// emulator must come back to its screen, still on the line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace core {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

class QuilmarShell : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
    std::filesystem::create_directory(dir_ + "/BIN");
    std::filesystem::create_directory(dir_ + "/WORK");
  }

  void Program(const std::string& relative, const std::string& script) {
    const std::string path = dir_ + "/" + relative;
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // A program that writes its arguments and directory to record.txt.
  void RecordingProgram(const std::string& relative) {
    Program(relative,
            "#!/bin/sh\n{ for a in \"$@\"; do echo \"arg:$a\"; done; echo \"pwd:$(pwd)\"; } >> "
            "\"$QUILTEST_RECORD\"\n");
  }

  std::string Script(const std::string& text) {
    const std::string path = dir_ + "/keys.txt";
    std::ofstream(path) << text;
    return path;
  }

  Outcome Launch(const std::vector<std::string>& arguments, std::vector<std::string> env) {
    env.push_back("PC_DISPLAY=none");
    env.push_back("PC_CLOCK=virtual");
    env.push_back("PC_TIMEOUT=30");
    env.push_back("PATH=" + dir_ + "/BIN:/usr/bin:/bin");
    env.push_back("QUILTEST_RECORD=" + dir_ + "/record.txt");
    env.push_back("PC_SCREEN_TEXT=" + dir_ + "/screen.txt");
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

  std::string Dumps() const { return suite_test::ReadFile(dir_ + "/screen.txt"); }
  std::string Record() const { return suite_test::ReadFile(dir_ + "/record.txt"); }

  std::string exe_;
  suite_test::TempDir temp_{"quilmar_shell"};
  std::string dir_;
};

// The dumps of a run, one screen each.
std::vector<std::string> SplitDumps(const std::string& dumps) {
  std::vector<std::string> screens;
  for (size_t at = dumps.find("--- screen"); at != std::string::npos;) {
    const size_t next = dumps.find("--- screen", at + 1);
    screens.push_back(dumps.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  return screens;
}

TEST_F(QuilmarShell, AnEditorFoundAlongPathGetsTheArgumentAsTyped) {
  RecordingProgram("BIN/EDIT.EXE");
  const std::string keys = Script(
      "wait 1500\ndump\nkey Alt-E\nuntil \"Programme:\" 3000\ntext \"EDIT\"\nkey Enter\n"
      "until \"Fichier/Cmde:\" 3000\ntext \"NOTE;$(ls) /X\"\nkey Enter\n"
      "until \"(o/N)\" 3000\ntext \"n\"\nwait 1500\ndump\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys});
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(Record(), "arg:NOTE;$(LS)/X\npwd:" + dir_ + "\n");
  const std::vector<std::string> screens = SplitDumps(Dumps());
  ASSERT_EQ(screens.size(), 3u) << Dumps();  // the last one at the end of the run
  EXPECT_EQ(screens[1], screens[0]) << "the emulator's screen comes back as it was";
}

}  // namespace
}  // namespace core
