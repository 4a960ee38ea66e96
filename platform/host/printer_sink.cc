#include "platform/host/printer_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace pc::host {

namespace {

// How long the end of a run gives a printing program to finish after its input is closed.
constexpr int kReapAttempts = 100;
constexpr long kReapIntervalNs = 10'000'000;

// Into a regular file the bytes are written in blocks: a page printed one byte at a time would
// otherwise cost a system call per character. A block goes out when it is full, at every status
// check (so what was printed before a program looks at the printer is in the file), when the port
// asks for it and when the port goes away. Anything else (a device, a FIFO) takes each byte as it
// comes, so that a failing write fails the character that made it.
class FileSink : public PrinterSink {
 public:
  static constexpr size_t kBlockBytes = 4096;

  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override {
    Flush();
    if (fd_ >= 0) close(fd_);
  }

  Condition Check() override {
    if (!opened_) {
      opened_ = true;
      fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd_ < 0) failed_ = true;
      struct stat info {};
      blocks_ = fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    Flush();
    return failed_ ? Condition::kFailed : Condition::kReady;
  }

  Condition Send(uint8_t byte) override {
    if (!opened_ && Check() == Condition::kFailed) return Condition::kFailed;
    if (failed_) return Condition::kFailed;
    block_.push_back(char(byte));
    if (!blocks_ || block_.size() >= kBlockBytes) Flush();
    return failed_ ? Condition::kFailed : Condition::kReady;
  }

  void Flush() override {
    size_t done = 0;
    while (!failed_ && done < block_.size()) {
      const ssize_t n = write(fd_, block_.data() + done, block_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        break;
      }
      done += size_t(n);
    }
    block_.clear();
  }

 private:
  std::string path_;
  std::string block_;
  int fd_ = -1;
  bool opened_ = false;
  bool blocks_ = false;  // a regular file
  bool failed_ = false;
};

// A printer that stays in one condition whatever is sent to it; every byte is lost.
class StuckSink : public PrinterSink {
 public:
  explicit StuckSink(Condition condition) : condition_(condition) {}
  Condition Check() override { return condition_; }
  Condition Send(uint8_t) override { return condition_; }

 private:
  Condition condition_;
};

class PipeSink : public PrinterSink {
 public:
  explicit PipeSink(std::vector<std::string> argv) : argv_(std::move(argv)) {}
  ~PipeSink() override {
    if (fd_ >= 0) close(fd_);
    Reap(kReapAttempts);
  }

  Condition Check() override {
    if (!started_) Start();
    if (failed_) return Condition::kFailed;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) < 0) return Condition::kBusy;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      Fail();  // the reader closed its end
      return Condition::kFailed;
    }
    return (p.revents & POLLOUT) ? Condition::kReady : Condition::kBusy;
  }

  Condition Send(uint8_t byte) override {
    if (!started_) Start();
    if (failed_) return Condition::kFailed;
    // A write to a pipe nobody reads raises SIGPIPE; it is held back here and taken, so that the
    // failure comes back as EPIPE and nothing else in the process is disturbed.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t n;
    do {
      n = write(fd_, &byte, 1);
    } while (n < 0 && errno == EINTR);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
      const timespec none{0, 0};
      sigtimedwait(&pipeSignal, nullptr, &none);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (n == 1) return Condition::kReady;
    if (error == EAGAIN || error == EWOULDBLOCK) return Condition::kBusy;
    Fail();
    return Condition::kFailed;
  }

  int WaitFd() const override { return failed_ ? -1 : fd_; }

 private:
  void Start() {
    started_ = true;
    if (argv_.empty()) {
      failed_ = true;
      return;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      failed_ = true;
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    // The program's own output would land on the emulated screen's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (std::string& word : argv_) args.push_back(word.data());
    args.push_back(nullptr);
    const int result = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (result != 0) {
      pid_ = -1;
      close(ends[1]);
      failed_ = true;
      return;
    }
    fd_ = ends[1];
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }

  void Fail() {
    failed_ = true;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    Reap(1);
  }

  void Reap(int attempts) {
    for (int i = 0; pid_ > 0 && i < attempts; ++i) {
      const pid_t done = waitpid(pid_, nullptr, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        pid_ = -1;
        break;
      }
      if (i + 1 < attempts) {
        const timespec pause{0, kReapIntervalNs};
        nanosleep(&pause, nullptr);
      }
    }
  }

  std::vector<std::string> argv_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

std::vector<std::string> SplitCommand(std::string_view command) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    const size_t start = i;
    while (i < command.size() && command[i] != ' ' && command[i] != '\t') ++i;
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  return words;
}

bool ValidPrinterSetting(std::string_view setting) {
  if (setting == "none" || setting == "paperout" || setting == "ioerror" || setting == "busy") {
    return true;
  }
  if (setting.rfind("file:", 0) == 0) return setting.size() > 5;
  if (setting.rfind("pipe:", 0) == 0) return !SplitCommand(setting.substr(5)).empty();
  return false;
}

std::unique_ptr<PrinterSink> MakePrinterSink(std::string_view setting) {
  if (setting.rfind("file:", 0) == 0)
    return std::make_unique<FileSink>(std::string(setting.substr(5)));
  if (setting.rfind("pipe:", 0) == 0)
    return std::make_unique<PipeSink>(SplitCommand(setting.substr(5)));
  if (setting == "paperout") return std::make_unique<StuckSink>(PrinterSink::Condition::kPaperOut);
  if (setting == "ioerror") return std::make_unique<StuckSink>(PrinterSink::Condition::kIoError);
  // Busy with nothing to wait on: every print call waits out its time-out.
  if (setting == "busy") return std::make_unique<StuckSink>(PrinterSink::Condition::kBusy);
  return nullptr;
}

}  // namespace pc::host
