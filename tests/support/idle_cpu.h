// CPU that one of the suite's programs uses on the real clock while it waits: the program runs in
// a fresh process, headless, until PC_TIMEOUT stops it, and the figure is the CPU time the child
// used (user and system, from wait4) over that time. A waiting program must block in poll()
// between its timer ticks, not spin.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace suite_test {

struct IdleRun {
  std::string program;                     // path of the executable
  std::vector<std::string> args;           // after argv[0]
  std::map<std::string, std::string> env;  // PC_* settings on top of the defaults below
  std::string workingDirectory;            // empty: the current one
  int seconds = 10;                        // PC_TIMEOUT
};

struct IdleResult {
  bool started = false;
  int status = -1;  // exit status, or 128 + signal; PC_TIMEOUT ends a waiting run with 124
  double cpuSeconds = 0;
  double CpuPercentOfCore(int seconds) const { return 100.0 * cpuSeconds / double(seconds); }
};

inline IdleResult RunIdle(const IdleRun& run) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || entry.rfind("PC_", 0) == 0) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["PC_DISPLAY"] = "none";
  env["PC_CLOCK"] = "real";
  env["PC_COM1"] = "none";
  for (const auto& [k, v] : run.env) env[k] = v;
  env["PC_TIMEOUT"] = std::to_string(run.seconds);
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

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
  }
  IdleResult result;
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  result.started = true;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

// One benchmark iteration of a run that must still be waiting when PC_TIMEOUT stops it (a program
// that ended early, on an error say, measured nothing). `State` is benchmark::State.
template <class State>
void MeasureIdle(State& state, const IdleRun& run) {
  for (auto _ : state) {
    const IdleResult r = RunIdle(run);
    if (!r.started) {
      state.SkipWithError(("cannot start " + run.program).c_str());
      return;
    }
    if (r.status != 124) {
      state.SkipWithError(
          ("the program ended before the timeout, status " + std::to_string(r.status)).c_str());
      return;
    }
    state.counters["cpu_seconds"] = r.cpuSeconds;
    state.counters["cpu_percent_of_core"] = r.CpuPercentOfCore(run.seconds);
  }
}

}  // namespace suite_test
