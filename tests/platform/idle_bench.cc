// CPU used by a program that waits for a key on the real clock: the idle must block in poll()
// between timer ticks, not spin.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

void BM_IdleKeyWaitCpu(benchmark::State& state) {
  const double seconds = double(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> envStrings = {"PC_DISPLAY=none", "PC_CLOCK=real",
                                           "PC_TIMEOUT=" + std::to_string(int(seconds)),
                                           "PC_COM1=none"};
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("PC_", 0) != 0) envStrings.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = std::string(SUITE_DIST_DIR) + "/TESTPROG.EXE";
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("cannot start TESTPROG.EXE");
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.counters["cpu_seconds"] = cpu;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
  }
}
BENCHMARK(BM_IdleKeyWaitCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
