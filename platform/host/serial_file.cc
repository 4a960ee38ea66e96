#include "platform/host/serial_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/notice.h"
#include "platform/host/serial_far_end.h"

namespace pc::host {

namespace {
// The file is read a piece at a time as the UART takes it, so a long recording costs no memory.
constexpr size_t kChunkBytes = 4096;
}  // namespace

FileLine::FileLine(EventLoop& loop, const std::string& path, int comIndex) : loop_(loop) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0)
    WarnPort(comIndex, "impossible de lire " + path + " (" + SystemErrorText(errno) + ")");
}

FileLine::~FileLine() {
  if (fd_ >= 0) close(fd_);
}

void FileLine::SetOutputs(const ModemOutputs& outputs) {
  // The UART shows DTR inactive during loop-back, so a driver's loop-back test does not start it.
  if (!outputs.dtr || armed_) return;
  armed_ = true;
  startEvent_ = loop_.ScheduleAfter(kStartDelayNs, [this] {
    startEvent_.Release();
    started_ = true;
    NotifyReadable();
  });
}

bool FileLine::Refill() {
  if (fd_ < 0) return false;
  buffer_.resize(kChunkBytes);
  next_ = 0;
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      buffer_.resize(size_t(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // End of file (or an error): silence from now on.
    buffer_.clear();
    close(fd_);
    fd_ = -1;
    return false;
  }
}

bool FileLine::Receive(ReceivedChar* out) {
  if (!started_) return false;
  if (next_ >= buffer_.size() && !Refill()) return false;
  *out = ReceivedChar{buffer_[next_++], 0};
  return true;
}

ModemInputs FileLine::Inputs() const {
  ModemInputs in;
  in.cts = in.dsr = true;
  return in;
}

}  // namespace pc::host
