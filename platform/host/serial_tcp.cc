#include "platform/host/serial_tcp.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace pc::host {

namespace {

// Bytes the peer sent that wait for the UART. Past this the socket is no longer read, so TCP's
// own flow control holds the peer back and nothing is lost.
constexpr size_t kMaxReceiveQueue = 64 * 1024;

}  // namespace

// --- TcpStream ----------------------------------------------------------------------------------

TcpStream::TcpStream(EventLoop& loop, TcpAddress address, Listener* listener)
    : loop_(loop), address_(std::move(address)), listener_(listener) {
  loop_.AddSource(this);
}

TcpStream::~TcpStream() {
  Close();
  loop_.RemoveSource(this);
}

void TcpStream::Connect() {
  Close();
  addresses_.clear();
  addressLengths_.clear();
  nextAddress_ = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address_.port);
  if (getaddrinfo(address_.host.c_str(), port.c_str(), &hints, &found) == 0) {
    for (addrinfo* a = found; a; a = a->ai_next) {
      sockaddr_storage storage{};
      std::memcpy(&storage, a->ai_addr, a->ai_addrlen);
      addresses_.push_back(storage);
      addressLengths_.push_back(socklen_t(a->ai_addrlen));
    }
    freeaddrinfo(found);
  }
  state_ = State::kConnecting;
  TryNextAddress();
}

void TcpStream::TryNextAddress() {
  while (nextAddress_ < addresses_.size()) {
    const sockaddr_storage& a = addresses_[nextAddress_];
    const socklen_t length = addressLengths_[nextAddress_];
    ++nextAddress_;
    fd_ = socket(a.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) continue;
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Even a connection made at once is reported from OnReady, when poll finds it writable.
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&a), length) == 0 || errno == EINPROGRESS) {
      return;
    }
    close(fd_);
    fd_ = -1;
  }
  Fail();
}

void TcpStream::Fail() {
  // Reported from the event queue, so that no caller of Connect hears of it from inside.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  state_ = State::kEnded;
  notifyEvent_.Cancel();
  notifyEvent_ = loop_.ScheduleAfter(0, [this] {
    notifyEvent_.Release();
    if (listener_) listener_->TcpStateChanged();
  });
}

void TcpStream::Close() {
  notifyEvent_.Cancel();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  rx_.clear();
  tx_.clear();
  state_ = State::kClosed;
}

void TcpStream::ChangeState(State next) {
  state_ = next;
  if (listener_) listener_->TcpStateChanged();
}

void TcpStream::End() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  tx_.clear();
  ChangeState(State::kEnded);
}

bool TcpStream::Read(uint8_t* byte) {
  if (rx_.empty()) return false;
  *byte = rx_.front();
  rx_.pop_front();
  return true;
}

void TcpStream::Write(uint8_t byte) {
  if (state_ != State::kOpen) return;
  tx_.push_back(byte);
  Flush();
}

short TcpStream::Events() const {
  if (state_ == State::kConnecting) return POLLOUT;
  short events = 0;
  if (rx_.size() < kMaxReceiveQueue) events |= POLLIN;
  if (!tx_.empty()) events |= POLLOUT;
  return events;
}

void TcpStream::OnReady(short revents) {
  if (fd_ < 0) return;
  if (state_ == State::kConnecting) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == EINPROGRESS || error == EALREADY) return;
    if (error == 0) {
      ChangeState(State::kOpen);
      return;
    }
    close(fd_);
    fd_ = -1;
    TryNextAddress();
    return;
  }
  if (revents & POLLOUT) Flush();
  if (fd_ >= 0 && (revents & (POLLIN | POLLHUP | POLLERR))) ReadSome();
}

void TcpStream::ReadSome() {
  bool got = false;
  while (fd_ >= 0 && rx_.size() < kMaxReceiveQueue) {
    uint8_t buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      rx_.insert(rx_.end(), buffer, buffer + n);
      got = true;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    if (got && listener_) listener_->TcpReadable();
    End();  // end of stream, or a reset
    return;
  }
  if (got && listener_) listener_->TcpReadable();
}

void TcpStream::Flush() {
  while (fd_ >= 0 && !tx_.empty()) {
    uint8_t buffer[4096];
    size_t n = 0;
    for (auto it = tx_.begin(); it != tx_.end() && n < sizeof buffer; ++it) buffer[n++] = *it;
    const ssize_t sent = send(fd_, buffer, n, MSG_NOSIGNAL);
    if (sent > 0) {
      tx_.erase(tx_.begin(), tx_.begin() + sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    End();
    return;
  }
}

// --- TcpLine ------------------------------------------------------------------------------------

TcpLine::TcpLine(EventLoop& loop, TcpAddress address)
    : loop_(loop), stream_(loop, std::move(address), this) {}

TcpLine::~TcpLine() = default;

void TcpLine::Transmit(uint8_t byte) {
  stream_.Write(byte);
}

bool TcpLine::Receive(ReceivedChar* out) {
  uint8_t byte = 0;
  if (!stream_.Read(&byte)) return false;
  *out = ReceivedChar{byte, 0};
  if (stream_.state() == TcpStream::State::kEnded && !stream_.HasData()) CheckCarrier();
  return true;
}

ModemInputs TcpLine::Inputs() const {
  ModemInputs in;
  in.cts = true;
  in.dsr = true;
  in.dcd = carrierReported_;
  return in;
}

void TcpLine::SetOutputs(const ModemOutputs& outputs) {
  if (outputs.dtr && !dtr_) {
    dropEvent_.Cancel();
    const TcpStream::State s = stream_.state();
    if (s == TcpStream::State::kClosed || s == TcpStream::State::kEnded) stream_.Connect();
  } else if (!outputs.dtr && dtr_ && !dropEvent_) {
    dropEvent_ = loop_.ScheduleAfter(kDtrDetectNs, [this] {
      dropEvent_.Release();
      stream_.Close();
      CheckCarrier();
    });
  }
  dtr_ = outputs.dtr;
}

void TcpLine::TcpStateChanged() {
  CheckCarrier();
  NotifyReadable();
}

void TcpLine::CheckCarrier() {
  // The change is told from the event queue: it may be found in the middle of a UART's receive.
  if (carrierEvent_) return;
  carrierEvent_ = loop_.ScheduleAfter(0, [this] {
    carrierEvent_.Release();
    const TcpStream::State s = stream_.state();
    const bool carrier =
        s == TcpStream::State::kOpen || (s == TcpStream::State::kEnded && stream_.HasData());
    if (carrier == carrierReported_) return;
    carrierReported_ = carrier;
    NotifyInputsChanged();
  });
}

// --- The remote over TCP ------------------------------------------------------------------------

namespace {

class TcpRemote final : public Remote, private TcpStream::Listener {
 public:
  TcpRemote(EventLoop& loop, TcpAddress address, RemoteClient* client)
      : stream_(loop, std::move(address), this), client_(client) {}

  void Open() override { stream_.Connect(); }
  bool Read(uint8_t* byte) override { return stream_.Read(byte); }
  void Write(uint8_t byte) override { stream_.Write(byte); }
  bool Connected() const override { return stream_.state() == TcpStream::State::kOpen; }

 private:
  void TcpStateChanged() override {
    if (stream_.state() == TcpStream::State::kOpen) {
      client_->RemoteConnected();
    } else if (stream_.state() == TcpStream::State::kEnded) {
      client_->RemoteEnded();
    }
  }
  void TcpReadable() override { client_->RemoteReadable(); }

  TcpStream stream_;
  RemoteClient* client_;
};

}  // namespace

RemoteFactory TcpRemoteFactory(EventLoop& loop, TcpAddress address) {
  return [&loop, address](RemoteClient* client) -> std::unique_ptr<Remote> {
    return std::make_unique<TcpRemote>(loop, address, client);
  };
}

}  // namespace pc::host
