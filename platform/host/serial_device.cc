#include "platform/host/serial_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

#include "platform/host/notice.h"
#include "platform/host/serial_far_end.h"

namespace pc::host {

namespace {

constexpr Nanos kRetryNs = kNsPerSecond;
// The modem inputs are polled at the rate of the BIOS clock tick (65 536 / 1 193 180 s), about
// what a program watching them through the BIOS would see.
constexpr Nanos kInputPollNs = 54'925'493;
// Characters from the device waiting for the UART. Past this the device is no longer read; only
// a program that stops reading its port for minutes gets there.
constexpr size_t kMaxReceiveQueue = 1024 * 1024;

struct SpeedEntry {
  uint32_t baudRate;
  speed_t constant;
};
constexpr std::array<SpeedEntry, 19> kSpeeds = {{
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
}};
static_assert(kSpeeds.size() == 19);

}  // namespace

bool ParmrkDecoder::Feed(uint8_t byte, ReceivedChar* out) {
  switch (state_) {
    case 0:
      if (byte == 0xFF) {
        state_ = 1;
        return false;
      }
      *out = {byte, 0};
      return true;
    case 1:
      if (byte == 0x00) {
        state_ = 2;
        return false;
      }
      state_ = 0;
      *out = {byte, 0};  // FF FF: a data FF (anything else cannot follow a mark)
      return true;
    default:
      state_ = 0;
      // The host marks parity and framing errors alike, and a break as an error on a NUL.
      *out = byte == 0 ? ReceivedChar{0, kBreakReceived} : ReceivedChar{byte, kParityError};
      return true;
  }
}

DeviceLine::DeviceLine(EventLoop& loop, std::string path, bool noCts, int comIndex)
    : loop_(loop), path_(std::move(path)), noCts_(noCts), comIndex_(comIndex) {
  loop_.AddSource(this);
  if (!Open()) nextRetry_ = loop_.Now() + kRetryNs;
  ScheduleTick();
}

DeviceLine::~DeviceLine() {
  loop_.RemoveSource(this);
  if (fd_ >= 0) close(fd_);
}

void DeviceLine::Warn(const std::string& text) {
  // Retries find the same fault again and again: the user hears of each new one once.
  if (text == lastWarning_) return;
  lastWarning_ = text;
  WarnPort(comIndex_, text);
}

bool DeviceLine::Open() {
  fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    Warn("impossible d'ouvrir " + path_ + " (" + SystemErrorText(errno) +
         "), nouvel essai toutes les " + std::to_string(kRetryNs / kNsPerSecond) + " s");
    return false;
  }
  if (!isatty(fd_)) {
    Warn(path_ + " n'est pas un port série");
    close(fd_);
    fd_ = -1;
    return false;
  }
  ioctl(fd_, TIOCEXCL);
  if (!lastWarning_.empty()) WarnPort(comIndex_, path_ + " ouvert");
  lastWarning_.clear();
  decoder_.Reset();
  ApplyFormat();
  ApplyOutputs();
  PollInputs();
  return true;
}

void DeviceLine::Lost() {
  Warn(path_ + " a disparu (lignes tombées, pas de porteuse); nouvel essai toutes les " +
       std::to_string(kRetryNs / kNsPerSecond) + " s");
  close(fd_);
  fd_ = -1;
  tx_.clear();
  nextRetry_ = loop_.Now() + kRetryNs;
  if (inputs_ != ModemInputs{}) {
    inputs_ = {};
    NotifyInputsChanged();
  }
}

void DeviceLine::ScheduleTick() {
  tickEvent_ = loop_.ScheduleAfter(kInputPollNs, [this] {
    tickEvent_.Release();
    if (fd_ >= 0) {
      PollInputs();
    } else if (loop_.Now() >= nextRetry_) {
      if (!Open()) nextRetry_ = loop_.Now() + kRetryNs;
    }
    ScheduleTick();
  });
}

void DeviceLine::SetFormat(const LineFormat& format) {
  format_ = format;
  if (fd_ >= 0) ApplyFormat();
}

void DeviceLine::SetOutputs(const ModemOutputs& outputs) {
  const bool breakChanged = outputs.breakOn != outputs_.breakOn;
  outputs_ = outputs;
  if (fd_ < 0) return;
  ApplyOutputs();
  if (breakChanged) ioctl(fd_, outputs_.breakOn ? TIOCSBRK : TIOCCBRK);
}

void DeviceLine::ApplyFormat() {
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return;
  cfmakeraw(&t);
  // The program drives RTS and reads CTS itself; the host must not do flow control of its own,
  // nor hang up or block on the modem lines.
  t.c_cflag &= ~tcflag_t(CRTSCTS | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL);
  t.c_cflag |= CLOCAL | CREAD;
  static constexpr std::array<tcflag_t, 4> kSizes = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[std::min<int>(std::max<int>(format_.dataBits, 5), 8) - 5];
  if (format_.stopBits == 2) t.c_cflag |= CSTOPB;
  switch (format_.parity) {
    case Parity::kNone:
      break;
    case Parity::kOdd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case Parity::kEven:
      t.c_cflag |= PARENB;
      break;
    case Parity::kMark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::kSpace:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
  t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | ISTRIP | IGNBRK | BRKINT | IGNPAR | INPCK);
  t.c_iflag |= PARMRK;
  if (format_.parity != Parity::kNone) t.c_iflag |= INPCK;
  // VMIN 1 with O_NONBLOCK: an empty read fails with EAGAIN, so a read of 0 means a hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const uint32_t baud = format_.BaudRate();
  const SpeedEntry* standard = nullptr;
  for (const SpeedEntry& e : kSpeeds) {
    if (e.baudRate == baud) standard = &e;
  }
  cfsetispeed(&t, standard ? standard->constant : B9600);
  cfsetospeed(&t, standard ? standard->constant : B9600);
  tcsetattr(fd_, TCSANOW, &t);
  if (!standard && !SetArbitrarySpeed(fd_, baud)) {
    Warn(path_ + " refuse " + std::to_string(baud) + " bauds");
  }
}

void DeviceLine::ApplyOutputs() {
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) bits = 0;
  bits &= ~(TIOCM_DTR | TIOCM_RTS);
  if (outputs_.dtr) bits |= TIOCM_DTR;
  if (outputs_.rts) bits |= TIOCM_RTS;
  ioctl(fd_, TIOCMSET, &bits);
}

void DeviceLine::PollInputs() {
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) {
    if (errno == EIO || errno == ENXIO || errno == ENODEV) {
      Lost();
      return;
    }
    bits = 0;  // a driver without modem lines: every input low (but CTS with nocts)
  }
  ModemInputs now;
  now.cts = noCts_ || (bits & TIOCM_CTS);
  now.dsr = bits & TIOCM_DSR;
  now.ri = bits & TIOCM_RI;
  now.dcd = bits & TIOCM_CAR;
  if (now == inputs_) return;
  inputs_ = now;
  NotifyInputsChanged();
}

void DeviceLine::Transmit(uint8_t byte) {
  if (fd_ < 0) return;
  tx_.push_back(byte);
  Flush();
}

bool DeviceLine::Receive(ReceivedChar* out) {
  if (rx_.empty()) return false;
  *out = rx_.front();
  rx_.pop_front();
  return true;
}

short DeviceLine::Events() const {
  short events = 0;
  if (rx_.size() < kMaxReceiveQueue) events |= POLLIN;
  if (!tx_.empty()) events |= POLLOUT;
  return events;
}

void DeviceLine::OnReady(short revents) {
  if (fd_ < 0) return;
  if (revents & POLLOUT) Flush();
  if (fd_ < 0) return;
  if (revents & (POLLIN | POLLHUP | POLLERR)) {
    bool got = false;
    while (rx_.size() < kMaxReceiveQueue) {
      uint8_t buffer[1024];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          ReceivedChar c;
          if (decoder_.Feed(buffer[i], &c)) rx_.push_back(c);
        }
        got = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Nothing more will come: the device was unplugged or hung up.
      if (got) NotifyReadable();
      Lost();
      return;
    }
    if (got) NotifyReadable();
  }
}

void DeviceLine::Flush() {
  while (fd_ >= 0 && !tx_.empty()) {
    uint8_t buffer[1024];
    size_t n = 0;
    for (auto it = tx_.begin(); it != tx_.end() && n < sizeof buffer; ++it) buffer[n++] = *it;
    const ssize_t written = write(fd_, buffer, n);
    if (written > 0) {
      tx_.erase(tx_.begin(), tx_.begin() + written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Lost();
    return;
  }
}

}  // namespace pc::host
