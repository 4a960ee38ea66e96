// Runs one of the suite's programs as a user would, under the host contract: a fresh process,
// settings in the environment, standard output captured, the exit status returned.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace suite_test {

struct ProgramResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// The built programs: build/dist unless SUITE_DIST says otherwise.
inline std::string DistPath(const std::string& program) {
  const char* dist = std::getenv("SUITE_DIST");
#ifdef SUITE_DIST_DIR
  if (!dist) dist = SUITE_DIST_DIR;
#endif
  return std::string(dist ? dist : "dist") + "/" + program;
}

struct ProgramRun {
  std::string program;                     // path of the executable
  std::vector<std::string> args;           // after argv[0]
  std::map<std::string, std::string> env;  // PC_* settings; PC_DISPLAY=none by default
  std::string workingDirectory;            // empty: the current one
  // false: the program sees only `env` (and PC_DISPLAY), none of the test's own environment.
  bool inheritEnvironment = true;
  // Called with the child's pid once it runs (to send it a signal, say).
  std::function<void(pid_t)> whileRunning;
};

// "NAME=value" strings as settings; of a name given twice the first counts, as getenv finds it.
inline std::map<std::string, std::string> EnvironmentOf(const std::vector<std::string>& entries) {
  std::map<std::string, std::string> env;
  for (const std::string& e : entries) {
    const size_t eq = e.find('=');
    if (eq != std::string::npos) env.emplace(e.substr(0, eq), e.substr(eq + 1));
  }
  return env;
}

inline ProgramResult Run(const ProgramRun& run) {
  std::map<std::string, std::string> env;
  for (char** e = environ; run.inheritEnvironment && *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || entry.rfind("PC_", 0) == 0) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["PC_DISPLAY"] = "none";
  for (const auto& [k, v] : run.env) env[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{run.program};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  ProgramResult result;
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    result.err = "spawn failed";
    return result;
  }
  if (run.whileRunning) run.whileRunning(pid);
  // Read both pipes until they close (a program prints little, so this does not dead-lock).
  auto drain = [](int fd, std::string* into) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) into->append(buffer, size_t(n));
    close(fd);
  };
  drain(outPipe[0], &result.out);
  drain(errPipe[0], &result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace suite_test
