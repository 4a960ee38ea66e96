// Taking the user's terminal and giving it back: raw input, the alternate screen, the mouse and
// keyboard-protocol modes, SIGWINCH, and the crash handlers that restore all of it when the
// process dies on a fault.
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/host/tty_display.h"

namespace pc::host {

namespace {

// Entering: the alternate screen, no autowrap (a cell in the last column must not scroll),
// the cursor hidden until the first frame places it, mouse reports of presses, drags and every
// motion in SGR form, focus reports (to let go of held keys when the window loses focus).
constexpr std::string_view kEnterSequence =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?1004h";
// Leaving, in the reverse order; the cursor back to the terminal's default shape.
constexpr std::string_view kLeaveSequence =
    "\x1b[?1004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h"
    "\x1b[?1049l";
constexpr std::string_view kPopKeyboardProtocol = "\x1b[<u";
constexpr std::string_view kQueryKeyboardProtocol = "\x1b[?u";

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
static_assert(kCrashSignals.size() == 5);

// Everything a crash handler needs, prepared beforehand: a handler may only make
// async-signal-safe calls (write, tcsetattr, sigaction, raise) and read plain data.
struct CrashRestore {
  volatile sig_atomic_t armed = 0;
  int inFd = -1;
  int outFd = -1;
  bool haveTermios = false;
  struct termios termios {};
  char sequence[128] = {};
  size_t length = 0;
  bool installed = false;
  std::array<struct sigaction, kCrashSignals.size()> previous{};
};
CrashRestore gCrash;

volatile sig_atomic_t gWakeFd = -1;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;

// Signals that only tell the display something: a new size, or running again after a stop.
struct NoticeSignal {
  int signal;
  volatile sig_atomic_t* flag;
  struct sigaction previous;
};
std::array<NoticeSignal, 2> gNotices = {{{SIGWINCH, &gResized, {}}, {SIGCONT, &gContinued, {}}}};
bool gNoticesInstalled = false;
struct sigaction gPreviousStop {};

void WakeDisplay() {
  const int fd = gWakeFd;
  if (fd >= 0) {
    const char byte = 1;
    (void)!write(fd, &byte, 1);
  }
}

// The restore sequence and the saved modes, written from a signal handler.
void GiveBackTerminal() {
  size_t done = 0;
  while (done < gCrash.length) {
    const ssize_t n = write(gCrash.outFd, gCrash.sequence + done, gCrash.length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (gCrash.haveTermios) tcsetattr(gCrash.inFd, TCSANOW, &gCrash.termios);
}

void OnCrash(int signal) {
  if (gCrash.armed) {
    gCrash.armed = 0;
    GiveBackTerminal();
  }
  // Back to what was there before us, then the signal again: it is blocked while we run, so
  // it arrives as soon as we return, with its old meaning (a core dump, or someone's handler).
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &gCrash.previous[i], nullptr);
  }
  raise(signal);
}

void OnNotice(int signal) {
  const int savedErrno = errno;
  for (NoticeSignal& notice : gNotices) {
    if (notice.signal != signal) continue;
    *notice.flag = 1;
    const struct sigaction& previous = notice.previous;
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
        previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
  WakeDisplay();
  errno = savedErrno;
}

// Stopped from outside (kill -TSTP; Ctrl-Z is a PC key): the shell gets its terminal back while
// we are stopped, and we take it again when continued.
void OnStop(int) {
  const int savedErrno = errno;
  if (gCrash.armed) GiveBackTerminal();
  raise(SIGSTOP);
  gContinued = 1;
  WakeDisplay();
  errno = savedErrno;
}

void InstallHandlers(int wakeFd) {
  gWakeFd = wakeFd;
  if (!gCrash.installed) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
      sigaction(kCrashSignals[i], &action, &gCrash.previous[i]);
    }
    gCrash.installed = true;
  }
  if (!gNoticesInstalled) {
    struct sigaction action {};
    action.sa_handler = OnNotice;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (NoticeSignal& notice : gNotices) sigaction(notice.signal, &action, &notice.previous);
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, &gPreviousStop);
    gNoticesInstalled = true;
  }
}

void RemoveHandlers() {
  gCrash.armed = 0;
  if (gCrash.installed) {
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
      sigaction(kCrashSignals[i], &gCrash.previous[i], nullptr);
    }
    gCrash.installed = false;
  }
  if (gNoticesInstalled) {
    for (NoticeSignal& notice : gNotices) sigaction(notice.signal, &notice.previous, nullptr);
    sigaction(SIGTSTP, &gPreviousStop, nullptr);
    gNoticesInstalled = false;
  }
  gWakeFd = -1;
}

}  // namespace

bool TtyDisplay::TakeResizeSignal() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

bool TtyDisplay::TakeContinueSignal() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

TtyDisplay::TtyDisplay(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
  }
  for (int fd : {timerFd_, wakeRead_}) {
    if (epollFd_ < 0 || fd < 0) continue;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

TtyDisplay::~TtyDisplay() {
  Stop();
  for (int fd : {epollFd_, timerFd_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) close(fd);
  }
}

void TtyDisplay::Start() {
  if (started_) return;
  haveTermios_ = tcgetattr(inFd_, &savedTermios_) == 0;
  started_ = true;
  EnterTerminal();
}

void TtyDisplay::Stop() {
  if (!started_) return;
  if (!suspended_) LeaveTerminal();
  started_ = false;
  suspended_ = false;
}

void TtyDisplay::Suspend() {
  if (!started_ || suspended_) return;
  LeaveTerminal();
  suspended_ = true;
  // Keys held now are let go on the child's side: the PC lets go of them when we are back.
  releasePending_ = true;
}

void TtyDisplay::Resume() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  EnterTerminal();
  Redraw();
  // Wake the machine so that the held keys are released at once, not at the next key.
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    (void)!write(wakeWrite_, &byte, 1);
  }
}

void TtyDisplay::EnterTerminal() {
  UpdateCrashRestore();
  InstallHandlers(wakeWrite_);
  ApplyModes();
  if (epollFd_ >= 0) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = inFd_;
    inputOpen_ = epoll_ctl(epollFd_, EPOLL_CTL_ADD, inFd_, &event) == 0 || errno == EEXIST;
  }
}

void TtyDisplay::ApplyModes() {
  if (haveTermios_) {
    // Raw input: no echo, no line editing, no signals from Ctrl-C/Ctrl-Z/Ctrl-\ (they are PC
    // keys), no flow control (Ctrl-S and Ctrl-Q too), 8 bits. Output processing is kept.
    struct termios raw = savedTermios_;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inFd_, TCSANOW, &raw);
  }
  ReadTerminalSize();
  renderer_.Invalidate();
  outputBroken_ = false;
  // Until the terminal answers again, keys are read the legacy way: a press without its
  // release would stick.
  input_.EndKeyboardProtocol();
  std::string enter(kEnterSequence);
  protocolPushed_ = input_.keyboardProtocolOffered();
  if (protocolPushed_) enter += "\x1b[>" + std::to_string(TerminalInput::kKeyboardFlags) + "u";
  enter += kQueryKeyboardProtocol;
  WriteAll(enter);
  UpdateCrashRestore();
}

void TtyDisplay::LeaveTerminal() {
  CloseInput();
  WriteAll(RestoreSequence());
  protocolPushed_ = false;
  input_.EndKeyboardProtocol();
  // TCSAFLUSH: what we wrote reaches the terminal first, and mouse reports or keys we did not
  // read are dropped rather than left for the shell.
  if (haveTermios_) tcsetattr(inFd_, TCSAFLUSH, &savedTermios_);
  RemoveHandlers();
}

void TtyDisplay::CloseInput() {
  if (inputOpen_ && epollFd_ >= 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, inFd_, nullptr);
  inputOpen_ = false;
}

void TtyDisplay::PushKeyboardProtocol() {
  if (protocolPushed_) return;
  WriteAll("\x1b[>" + std::to_string(TerminalInput::kKeyboardFlags) + "u" +
           std::string(kQueryKeyboardProtocol));
  protocolPushed_ = true;
  UpdateCrashRestore();
}

std::string TtyDisplay::RestoreSequence() const {
  std::string sequence;
  if (protocolPushed_) sequence += kPopKeyboardProtocol;
  sequence += kLeaveSequence;
  return sequence;
}

void TtyDisplay::UpdateCrashRestore() {
  gCrash.armed = 0;
  const std::string sequence = RestoreSequence();
  gCrash.length = std::min(sequence.size(), sizeof gCrash.sequence);
  std::memcpy(gCrash.sequence, sequence.data(), gCrash.length);
  gCrash.inFd = inFd_;
  gCrash.outFd = outFd_;
  gCrash.haveTermios = haveTermios_;
  gCrash.termios = savedTermios_;
  gCrash.armed = 1;
}

void TtyDisplay::ReadTerminalSize() {
  winsize size{};
  if ((ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) &&
      (ioctl(inFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)) {
    size.ws_col = 80;
    size.ws_row = 25;
  }
  if (size.ws_row == 0) size.ws_row = 25;
  renderer_.SetTerminalSize(size.ws_col, size.ws_row);
}

}  // namespace pc::host
