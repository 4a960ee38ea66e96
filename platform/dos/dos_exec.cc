// EXEC: a DOS program path becomes a host executable started directly (never through a shell
// string), with the terminal handed over and the parent's machine kept running, its timer and
// serial interrupts going on, until the child ends.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/dos_internal.h"
#include "platform/host/cp437.h"
#include "platform/host/file_system.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::EntryKind;
using dos_internal::Location;

namespace {

// DOS gives a program at most 32 KB of environment.
constexpr size_t kMaxEnvironmentBytes = 32767;
// Without pidfds (kernels before 5.3) the end of the child is looked for this often.
constexpr Nanos kChildPollNs = 20 * kNsPerMs;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Every program of the suite links this file and so carries these bytes among its constants: a
// copy of it is known as one of the suite wherever it has been put.
[[gnu::used]] constexpr std::string_view kSuiteMark = "\x7FQUILMAR-SUITE-PROGRAM\x7F";

}  // namespace

bool dos_internal::CarriesSuiteMark(const std::string& hostPath) {
  const int fd = host::OpenFile(hostPath, host::FileAccess::kRead, host::FileCreation::kExisting);
  if (fd < 0) return false;
  constexpr size_t kChunkBytes = 1 << 16;
  std::string window;
  std::vector<uint8_t> chunk(kChunkBytes);
  bool found = false;
  bool first = true;
  for (size_t done = 0;;) {
    if (host::ReadFile(fd, chunk.data(), chunk.size(), &done) != 0 || done == 0) break;
    if (first &&
        (done < 4 || std::string_view(reinterpret_cast<const char*>(chunk.data()), 4) != "\x7F"
                                                                                         "ELF")) {
      break;
    }
    first = false;
    // Keep the tail of the previous chunk so a mark across two chunks is still seen.
    const size_t keep = std::min(window.size(), kSuiteMark.size() - 1);
    window.erase(0, window.size() - keep);
    window.append(reinterpret_cast<const char*>(chunk.data()), done);
    if (window.find(kSuiteMark) != std::string::npos) {
      found = true;
      break;
    }
  }
  host::CloseFile(fd);
  return found;
}

namespace {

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

// The process a pidfd stands for, from the kernel's description of the descriptor; -1 when it
// cannot be told.
long PidOfPidfd(int pidfd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(pidfd));
  std::string line;
  while (std::getline(info, line)) {
    if (StartsWith(line, "Pid:")) return std::strtol(line.c_str() + 4, nullptr, 10);
  }
  return -1;
}

// The directory a running process is in; empty once it has ended (a process that has exited
// no longer has one) or when it cannot be read.
std::string DirectoryOfProcess(long pid) {
  if (pid <= 0) return {};
  std::error_code error;
  const std::filesystem::path cwd =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
  return error ? std::string() : cwd.string();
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

// Everything that has to be undone however the wait ends (also when the program is halted
// from an interrupt handler while its child runs), in this order: the child first, then the
// state record, the signals and the display.
struct ExecScope {
  Machine& machine;
  host::ChildProcess child;
  int stateFd = -1;
  bool displaySuspended = false;
  std::optional<host::InterruptSignalsIgnored> signalsIgnored;

  ~ExecScope() {
    child.Terminate();
    host::CloseFile(stateFd);
    signalsIgnored.reset();
    if (displaySuspended) machine.ResumeDisplay();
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
      if (!host::IsExecutable(location.hostPath)) return dos::kInvalidFormat;
      break;
    case EntryKind::kInterpreter:
      break;
  }
  size_t environmentBytes = 0;
  for (const std::string& entry : dos.environmentView) environmentBytes += entry.size() + 1;
  if (environmentBytes > kMaxEnvironmentBytes) return dos::kInvalidEnvironment;

  const std::string executable = interpreter ? host::UserShell() : location.hostPath;
  const bool suiteProgram =
      !interpreter && ((!dos.suiteDirectory.empty() &&
                        host::DirectoryOf(location.hostPath) == dos.suiteDirectory) ||
                       dos_internal::CarriesSuiteMark(location.hostPath));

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
    if (!dos.HasDrive(drive)) continue;
    const std::string name = std::string("PC_DRIVE_") + static_cast<char>('A' + drive);
    environment.push_back(name + "=" + dos.drives[drive].root);
    // The child sees the same disk: protected as this one, with the space this run left.
    if (dos.drives[drive].writeProtected) environment.push_back(name + "_PROTECT=on");
    if (const auto free = dos.drives[drive].freeBytes) {
      // The setting takes at most 18 digits.
      constexpr unsigned long long kMostGiven = 999'999'999'999'999'999ULL;
      environment.push_back(name + "_FREE=" + std::to_string(std::min(*free, kMostGiven)));
    }
  }
  if (!interpreter) {
    environment.push_back("PC_PROGRAM=" + Cp437StringToUtf8(dos.DosPathOfLocation(location)));
  }
  if (suiteProgram) {
    scope.stateFd = host::MakeMemoryFile("pc-inherited-state");
    if (scope.stateFd < 0 || !dos_internal::SaveState(dos.machine, scope.stateFd, false)) {
      return dos::kInsufficientMemory;
    }
    environment.push_back("PC_INHERIT_FD=" + std::to_string(scope.stateFd));
  }

  dos.machine.SuspendDisplay();
  scope.displaySuspended = true;
  scope.signalsIgnored.emplace();
  const int spawnError = scope.child.Spawn({.executable = executable,
                                            .arguments = std::move(arguments),
                                            .environment = std::move(environment),
                                            .workingDirectory = workingDirectory,
                                            .inheritedFd = scope.stateFd});
  if (spawnError != 0) return SpawnErrorOf(spawnError);

  const bool endSignalled = scope.child.EndFd() >= 0;
  std::string lastDirectory;
  if (endSignalled) {
    ChildWatch watch(scope.child.EndFd());
    dos.machine.AddSource(&watch);
    struct SourceGuard {
      Machine& machine;
      HostSource* source;
      ~SourceGuard() { machine.RemoveSource(source); }
    } guard{dos.machine, &watch};
    // The child's directory is looked at each time the machine wakes while it runs: the last
    // one seen is where it ended, as near as the host lets a parent tell.
    const long pid = PidOfPidfd(scope.child.EndFd());
    while (!watch.ended()) {
      dos.machine.Idle();
      if (std::string seen = DirectoryOfProcess(pid); !seen.empty())
        lastDirectory = std::move(seen);
    }
  }
  for (;;) {
    if (const std::optional<uint8_t> code = scope.child.Reap(endSignalled)) {
      *exitCode = *code;
      break;
    }
    dos.machine.IdleUntil(dos.machine.Now() + kChildPollNs);
  }
  if (scope.stateFd >= 0 && dos_internal::StateGivenBack(scope.stateFd)) {
    LoadInheritedState(dos.machine, scope.stateFd);
  }
  // As a DOS child's CD does, the directory it ended in stays current, when DOS can name it.
  if (!lastDirectory.empty() && lastDirectory != workingDirectory) {
    dos.EnterHostDirectory(lastDirectory);
  }
  return dos::kOk;
}

}  // namespace pc
