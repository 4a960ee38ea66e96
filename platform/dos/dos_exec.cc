// EXEC: a DOS program path becomes a host executable started directly (never through a shell
// string), with the terminal handed over and the parent's machine kept running, its timer and
// serial interrupts going on, until the child ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;

namespace {

// DOS gives a program at most 32 KB of environment.
constexpr size_t kMaxEnvironmentBytes = 32767;
// A descriptor that turns readable when the process ends (Linux 5.3 and later).
int OpenPidfd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Without pidfds (kernels before 5.3) the end of the child is looked for this often.
constexpr Nanos kChildPollNs = 20 * kNsPerMs;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Wakes the machine's idle when the child ends: a pidfd turns readable then.
class ChildWatch : public HostSource {
 public:
  explicit ChildWatch(int pidfd) : pidfd_(pidfd) {}
  int Fd() const override { return ended_ ? -1 : pidfd_; }
  void OnReady(short) override { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  int pidfd_;
  bool ended_ = false;
};

uint16_t SpawnErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOEXEC:
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return dos::kInvalidFormat;
    case E2BIG:
      return dos::kInvalidEnvironment;
    default:
      return dos::kInsufficientMemory;  // ENOMEM, EAGAIN: the host could not make a process
  }
}

std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    size_t end = i;
    while (end < tail.size() && tail[end] != ' ' && tail[end] != '\t' && tail[end] != '\r') ++end;
    if (end > i) words.emplace_back(tail.substr(i, end - i));
    if (end < tail.size() && tail[end] == '\r') break;  // DOS's tail ends at its CR
    i = end;
  }
  return words;
}

std::string HostShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

// Everything that has to be undone however the wait ends (also when the program is halted
// from an interrupt handler while its child runs).
struct ExecScope {
  Machine& machine;
  pid_t pid = -1;
  int pidfd = -1;
  int stateFd = -1;
  bool displaySuspended = false;
  bool signalsSaved = false;
  struct sigaction oldInterrupt {
  }, oldQuit{};

  ~ExecScope() {
    if (pid > 0) {
      // The program ends while its child still runs: the child cannot outlive its parent's
      // machine on a PC either.
      kill(pid, SIGTERM);
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (pidfd >= 0) close(pidfd);
    if (stateFd >= 0) close(stateFd);
    RestoreSignals();
    if (displaySuspended) machine.ResumeDisplay();
  }

  // The terminal's Ctrl-C and Ctrl-\ belong to the child while it runs, as system() does it.
  void IgnoreSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    signalsSaved = true;
  }
  void RestoreSignals() {
    if (!signalsSaved) return;
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    signalsSaved = false;
  }
};

}  // namespace

uint16_t Dos::Exec(std::string_view program, std::string_view tail, uint8_t* exitCode) {
  Impl& dos = *impl_;
  dos.machine.Service();
  *exitCode = 0;
  Location location;
  if (const uint16_t error = dos.Locate(program, &location)) return error;
  if (location.device != dos::Device::kNone) return dos::kAccessDenied;
  const bool interpreter = location.kind == EntryKind::kInterpreter;
  switch (location.kind) {
    case EntryKind::kMissing:
    case EntryKind::kBlocked:
      return dos::kFileNotFound;
    case EntryKind::kDirectory:
      return dos::kAccessDenied;
    case EntryKind::kFile:
      if (access(location.hostPath.c_str(), X_OK) != 0) return dos::kInvalidFormat;
      break;
    case EntryKind::kInterpreter:
      break;
  }
  size_t environmentBytes = 0;
  for (const std::string& entry : dos.environmentView) environmentBytes += entry.size() + 1;
  if (environmentBytes > kMaxEnvironmentBytes) return dos::kInvalidEnvironment;

  const std::string executable = interpreter ? HostShell() : location.hostPath;
  const bool suiteProgram = !interpreter && !dos.suiteDirectory.empty() &&
                            host::DirectoryOf(location.hostPath) == dos.suiteDirectory;

  // Arguments: the tail's words. A program of the suite takes DOS names itself; any other gets
  // the host path of each word that names an existing DOS file, so that an editor opens the
  // file the user chose and not a new one spelt in upper case.
  std::vector<std::string> arguments = {executable};
  if (!interpreter) {
    for (const std::string& word : SplitTail(tail)) {
      Location named;
      if (!suiteProgram && word.find('/') == std::string::npos && !dos::HasWildcard(word) &&
          dos.Locate(word, &named) == dos::kOk && named.device == dos::Device::kNone &&
          named.kind == EntryKind::kFile) {
        arguments.push_back(named.hostPath);
      } else {
        arguments.push_back(Cp437StringToUtf8(word));
      }
    }
  }

  std::string workingDirectory;
  if (dos.ResolveDirectory(dos.currentDrive, dos.drives[dos.currentDrive].current,
                           &workingDirectory) != dos::kOk) {
    workingDirectory = dos.drives[dos.currentDrive].root;
  }

  ExecScope scope{dos.machine};
  std::vector<std::string> environment;
  for (std::string& entry : dos.ChildEnvironment()) {
    if (StartsWith(entry, "PC_DRIVE_") || StartsWith(entry, "PC_PROGRAM=") ||
        StartsWith(entry, "PC_INHERIT_FD=")) {
      continue;
    }
    environment.push_back(std::move(entry));
  }
  for (int drive = 0; drive < dos_internal::kDriveCount; ++drive) {
    if (dos.HasDrive(drive)) {
      environment.push_back(std::string("PC_DRIVE_") + static_cast<char>('A' + drive) + "=" +
                            dos.drives[drive].root);
    }
  }
  if (!interpreter) {
    environment.push_back("PC_PROGRAM=" + Cp437StringToUtf8(dos.DosPathOfLocation(location)));
  }
  if (suiteProgram) {
    scope.stateFd = memfd_create("pc-inherited-state", MFD_CLOEXEC);
    if (scope.stateFd < 0 || !dos_internal::SaveState(dos.machine, scope.stateFd, false)) {
      return dos::kInsufficientMemory;
    }
    environment.push_back("PC_INHERIT_FD=" + std::to_string(scope.stateFd));
  }

  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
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

  dos.machine.SuspendDisplay();
  scope.displaySuspended = true;
  scope.IgnoreSignals();
  // The state descriptor is inherited by this child only: it loses close-on-exec just for the
  // spawn (this machine has a single thread, so no other spawn can catch it).
  if (scope.stateFd >= 0) fcntl(scope.stateFd, F_SETFD, 0);
  pid_t pid = -1;
  const int spawnError =
      posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
  if (scope.stateFd >= 0) fcntl(scope.stateFd, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawnError != 0) return SpawnErrorOf(spawnError);
  scope.pid = pid;

  int status = 0;
  scope.pidfd = OpenPidfd(pid);
  if (scope.pidfd >= 0) {
    ChildWatch watch(scope.pidfd);
    dos.machine.AddSource(&watch);
    struct SourceGuard {
      Machine& machine;
      HostSource* source;
      ~SourceGuard() { machine.RemoveSource(source); }
    } guard{dos.machine, &watch};
    while (!watch.ended()) dos.machine.Idle();
  }
  for (;;) {
    const pid_t done = waitpid(pid, &status, scope.pidfd >= 0 ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (done == 0) dos.machine.IdleUntil(dos.machine.Now() + kChildPollNs);
  }
  scope.pid = -1;
  if (WIFEXITED(status)) {
    *exitCode = static_cast<uint8_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    *exitCode = static_cast<uint8_t>(128 + WTERMSIG(status));
  }
  if (scope.stateFd >= 0 && dos_internal::StateGivenBack(scope.stateFd)) {
    LoadInheritedState(dos.machine, scope.stateFd);
  }
  return dos::kOk;
}

}  // namespace pc
