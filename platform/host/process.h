// Host processes for the DOS's EXEC: a program started directly (never through a shell string),
// its end watched without blocking the machine, and the few process-wide settings that go with
// it (the terminal's interrupt signals, an inherited memory file, the environment).
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::host {

struct SpawnRequest {
  std::string executable;              // a host path
  std::vector<std::string> arguments;  // the whole argument vector, its first word included
  std::vector<std::string> environment;
  std::string workingDirectory;
  int inheritedFd = -1;  // a close-on-exec descriptor this child alone inherits, or -1
};

// One child process. Destroying it while the child still runs ends the child (SIGTERM) and
// waits for it: a child does not outlive the machine that started it.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Terminate(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program with the host's default signal dispositions and an empty signal mask.
  // Returns 0 or the errno value of the failure.
  int Spawn(const SpawnRequest& request);
  // A descriptor that turns readable when the child ends (Linux 5.3 and later), or -1: then
  // the caller polls Reap without blocking.
  int EndFd() const { return pidfd_; }
  // The exit code once the child has ended (the shell's 128 + signal for a signal; 0 when its
  // status was lost); nothing while it runs. `block` waits for the end.
  std::optional<uint8_t> Reap(bool block);
  void Terminate();

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
};

// The terminal's Ctrl-C and Ctrl-\ belong to a child while it runs, as system() does it: they
// are ignored here for the life of this object.
class InterruptSignalsIgnored {
 public:
  InterruptSignalsIgnored();
  ~InterruptSignalsIgnored();
  InterruptSignalsIgnored(const InterruptSignalsIgnored&) = delete;
  InterruptSignalsIgnored& operator=(const InterruptSignalsIgnored&) = delete;

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldQuit_ {};
};

// An anonymous file in memory, close-on-exec; -1 when the host has none to give.
int MakeMemoryFile(const char* name);
// Replaces the whole content of a file by these bytes; false when not all were written.
bool ReplaceContents(int fd, const uint8_t* bytes, size_t count);
// Reads exactly count bytes from the start of a file; false when there are fewer.
bool ReadFromStart(int fd, uint8_t* bytes, size_t count);

// The user's shell ($SHELL when it is an absolute path to an executable, else /bin/sh).
std::string UserShell();
// The process's environment, "NAME=value" strings as the host holds them.
std::vector<std::string> ProcessEnvironment();

}  // namespace pc::host
