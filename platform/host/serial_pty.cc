#include "platform/host/serial_pty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/host/notice.h"
#include "platform/host/serial_far_end.h"

namespace pc::host {

namespace {

// Bytes from the host program waiting for the UART: past this the master is no longer read and
// the pty's own buffer holds the writer back.
constexpr size_t kMaxReceiveQueue = 64 * 1024;
// Bytes for a host program that does not read them. Past this the oldest are dropped: nobody is
// listening, and the program must not grow without end.
constexpr size_t kMaxTransmitQueue = 1024 * 1024;

}  // namespace

PtyLine::PtyLine(EventLoop& loop, int comIndex, const std::string& pathFile) : loop_(loop) {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    WarnPort(comIndex, "pas de pseudo-terminal (" + SystemErrorText(errno) + ")");
    master_ = slave_ = -1;
  } else {
    // Bytes pass unchanged both ways: no echo, no line editing, no CR/LF translation.
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(slave_, TCSANOW, &t);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
    WarnPort(comIndex, "pty " + slavePath_);
    if (!pathFile.empty()) {
      if (FILE* f = std::fopen(pathFile.c_str(), "w")) {
        std::fprintf(f, "%s\n", slavePath_.c_str());
        std::fclose(f);
      } else {
        WarnPort(comIndex,
                 "impossible d'écrire dans " + pathFile + " (" + SystemErrorText(errno) + ")");
      }
    }
  }
  loop_.AddSource(this);
}

PtyLine::~PtyLine() {
  loop_.RemoveSource(this);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyLine::Transmit(uint8_t byte) {
  if (master_ < 0) return;
  if (tx_.size() >= kMaxTransmitQueue) tx_.pop_front();
  tx_.push_back(byte);
  Flush();
}

bool PtyLine::Receive(ReceivedChar* out) {
  if (rx_.empty()) return false;
  *out = ReceivedChar{rx_.front(), 0};
  rx_.pop_front();
  return true;
}

ModemInputs PtyLine::Inputs() const {
  ModemInputs in;
  in.cts = in.dsr = in.dcd = true;
  return in;
}

short PtyLine::Events() const {
  short events = 0;
  if (rx_.size() < kMaxReceiveQueue) events |= POLLIN;
  if (!tx_.empty()) events |= POLLOUT;
  return events;
}

void PtyLine::OnReady(short revents) {
  if (master_ < 0) return;
  if (revents & POLLOUT) Flush();
  if (!(revents & POLLIN)) return;
  bool got = false;
  while (rx_.size() < kMaxReceiveQueue) {
    uint8_t buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    rx_.insert(rx_.end(), buffer, buffer + n);
    got = true;
  }
  if (got) NotifyReadable();
}

void PtyLine::Flush() {
  while (!tx_.empty()) {
    uint8_t buffer[4096];
    size_t n = 0;
    for (auto it = tx_.begin(); it != tx_.end() && n < sizeof buffer; ++it) buffer[n++] = *it;
    const ssize_t written = write(master_, buffer, n);
    if (written > 0) {
      tx_.erase(tx_.begin(), tx_.begin() + written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    return;  // full: POLLOUT tells when there is room again
  }
}

}  // namespace pc::host
