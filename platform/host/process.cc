#include "platform/host/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace pc::host {

namespace {

// A descriptor that turns readable when the process ends (Linux 5.3 and later).
int OpenPidfd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

int ChildProcess::Spawn(const SpawnRequest& request) {
  std::vector<std::string> arguments = request.arguments;
  std::vector<std::string> environment = request.environment;
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGALRM, SIGTSTP, SIGTTIN,
                     SIGTTOU, SIGWINCH, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, signal);
  }
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The inherited descriptor loses close-on-exec just for the spawn (the machine has a single
  // thread, so no other spawn can catch it).
  if (request.inheritedFd >= 0) fcntl(request.inheritedFd, F_SETFD, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, request.executable.c_str(), &actions, &attributes,
                                argv.data(), envp.data());
  if (request.inheritedFd >= 0) fcntl(request.inheritedFd, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return error;
  pid_ = pid;
  pidfd_ = OpenPidfd(pid);
  return 0;
}

std::optional<uint8_t> ChildProcess::Reap(bool block) {
  if (pid_ <= 0) return 0;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done == 0) return std::nullopt;
    if (done < 0 && errno == EINTR) continue;
    break;
  }
  pid_ = -1;
  if (WIFEXITED(status)) return static_cast<uint8_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return static_cast<uint8_t>(128 + WTERMSIG(status));
  return 0;
}

void ChildProcess::Terminate() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (pidfd_ >= 0) close(pidfd_);
  pidfd_ = -1;
}

InterruptSignalsIgnored::InterruptSignalsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInterrupt_);
  sigaction(SIGQUIT, &ignore, &oldQuit_);
}

InterruptSignalsIgnored::~InterruptSignalsIgnored() {
  sigaction(SIGINT, &oldInterrupt_, nullptr);
  sigaction(SIGQUIT, &oldQuit_, nullptr);
}

int MakeMemoryFile(const char* name) {
  return memfd_create(name, MFD_CLOEXEC);
}

bool ReplaceContents(int fd, const uint8_t* bytes, size_t count) {
  if (ftruncate(fd, 0) != 0) return false;
  return pwrite(fd, bytes, count, 0) == static_cast<ssize_t>(count);
}

bool ReadFromStart(int fd, uint8_t* bytes, size_t count) {
  return pread(fd, bytes, count, 0) == static_cast<ssize_t>(count);
}

std::string UserShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    out.emplace_back(*entry);
  }
  return out;
}

}  // namespace pc::host
