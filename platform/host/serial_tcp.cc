#include "platform/host/serial_tcp.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/host/file_system.h"
#include "platform/host/notice.h"

namespace pc::host {

namespace {

// Bytes the peer sent that wait for the UART. Past this the socket is no longer read, so TCP's
// own flow control holds the peer back and nothing is lost.
constexpr size_t kMaxReceiveQueue = 64 * 1024;

// getaddrinfo for a stream to the address's port; flags are added to AI_NUMERICSERV.
int Lookup(const TcpAddress& address, int flags, addrinfo** found) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  return getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, found);
}

// Keeps one address to try; false (and nothing kept) when it cannot be an address.
bool AddAddress(const void* address, size_t length, std::vector<sockaddr_storage>* addresses,
                std::vector<socklen_t>* lengths) {
  if (length > sizeof(sockaddr_storage)) return false;
  sockaddr_storage storage{};
  std::memcpy(&storage, address, length);
  addresses->push_back(storage);
  lengths->push_back(socklen_t(length));
  return true;
}

void WriteAll(int fd, const void* data, size_t size) {
  size_t done = 0;
  (void)WriteFile(fd, static_cast<const uint8_t*>(data), size, &done);
}

std::string LookupFailure(int status, const std::string& host) {
  switch (status) {
    case EAI_NONAME:
    case EAI_NODATA:
      return "hôte inconnu \"" + host + "\"";
    case EAI_AGAIN:
      return "serveur de noms injoignable pour \"" + host + "\"";
    default:
      return "recherche de \"" + host + "\" impossible (" + gai_strerror(status) + ")";
  }
}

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
  failure_.clear();
  lastConnectError_ = 0;
  // An address written in numbers needs no lookup; a name is looked up by a child process, so
  // that the timer and the other lines keep running however long the resolver takes.
  addrinfo* found = nullptr;
  if (Lookup(address_, AI_NUMERICHOST, &found) == 0) {
    for (const addrinfo* a = found; a; a = a->ai_next) {
      AddAddress(a->ai_addr, a->ai_addrlen, &addresses_, &addressLengths_);
    }
    freeaddrinfo(found);
    state_ = State::kConnecting;
    TryNextAddress();
    return;
  }
  state_ = State::kResolving;
  StartResolver();
}

// The child writes the lookup's status, then each address as its length and its bytes, and
// ends; the pipe's end of file tells the machine that the answer is whole.
void TcpStream::StartResolver() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    Fail("recherche de \"" + address_.host + "\" impossible (" + SystemErrorText(errno) + ")");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    addrinfo* found = nullptr;
    const int32_t status = Lookup(address_, 0, &found);
    WriteAll(fds[1], &status, sizeof status);
    for (const addrinfo* a = status == 0 ? found : nullptr; a; a = a->ai_next) {
      const uint32_t length = a->ai_addrlen;
      WriteAll(fds[1], &length, sizeof length);
      WriteAll(fds[1], a->ai_addr, a->ai_addrlen);
    }
    _exit(0);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    Fail("recherche de \"" + address_.host + "\" impossible (" + SystemErrorText(errno) + ")");
    return;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  resolver_ = child;
  resolverFd_ = fds[0];
  resolverAnswer_.clear();
}

void TcpStream::StopResolver() {
  if (resolverFd_ >= 0) close(resolverFd_);
  resolverFd_ = -1;
  if (resolver_ > 0) {
    kill(resolver_, SIGKILL);
    while (waitpid(resolver_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  resolver_ = -1;
}

void TcpStream::ReadResolver() {
  for (;;) {
    char buffer[512];
    const ssize_t n = read(resolverFd_, buffer, sizeof buffer);
    if (n > 0) {
      resolverAnswer_.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // more to come
    break;
  }
  close(resolverFd_);
  resolverFd_ = -1;
  while (waitpid(resolver_, nullptr, 0) < 0 && errno == EINTR) {
  }
  resolver_ = -1;
  const std::string& a = resolverAnswer_;
  int32_t status = EAI_FAIL;
  if (a.size() >= sizeof status) std::memcpy(&status, a.data(), sizeof status);
  for (size_t at = sizeof status; status == 0 && at + sizeof(uint32_t) <= a.size();) {
    uint32_t length = 0;
    std::memcpy(&length, a.data() + at, sizeof length);
    at += sizeof length;
    if (at + length > a.size() ||
        !AddAddress(a.data() + at, length, &addresses_, &addressLengths_)) {
      break;
    }
    at += length;
  }
  if (status != 0) {
    Fail(LookupFailure(status, address_.host));
    return;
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
    lastConnectError_ = errno;
    close(fd_);
    fd_ = -1;
  }
  if (addresses_.empty()) {
    Fail("aucune adresse pour \"" + address_.host + "\"");
  } else if (lastConnectError_ == ECONNREFUSED) {
    Fail("connexion refusée");
  } else {
    Fail("connexion impossible (" + SystemErrorText(lastConnectError_) + ")");
  }
}

void TcpStream::SetPortName(std::string portName) {
  portName_ = std::move(portName);
}

void TcpStream::Fail(std::string reason) {
  // Reported from the event queue, so that no caller of Connect hears of it from inside.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  StopResolver();
  failure_ = std::move(reason);
  Notice(Label() + failure_);
  state_ = State::kEnded;
  notifyEvent_.Cancel();
  notifyEvent_ = loop_.ScheduleAfter(0, [this] {
    notifyEvent_.Release();
    if (listener_) listener_->StreamStateChanged();
  });
}

void TcpStream::Close() {
  notifyEvent_.Cancel();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  StopResolver();
  rx_.clear();
  tx_.clear();
  state_ = State::kClosed;
}

void TcpStream::ChangeState(State next) {
  state_ = next;
  if (listener_) listener_->StreamStateChanged();
}

std::string TcpStream::Label() const {
  const std::string farEnd =
      (farEndName_.empty() ? "tcp:" + address_.host + ":" + std::to_string(address_.port)
                           : farEndName_) +
      ": ";
  return portName_.empty() ? farEnd : portName_ + ": " + farEnd;
}

void TcpStream::End(int error) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  tx_.clear();
  if (error != 0) {
    failure_ = error == ECONNRESET || error == EPIPE
                   ? "connexion coupée par le correspondant"
                   : "connexion perdue (" + SystemErrorText(error) + ")";
    Notice(Label() + failure_);
  }
  ChangeState(State::kEnded);
}

bool TcpStream::Read(uint8_t* byte) {
  if (rx_.empty()) return false;
  *byte = rx_.front();
  rx_.pop_front();
  return true;
}

void TcpStream::Write(uint8_t byte) {
  Write(&byte, 1);
}

void TcpStream::Write(const uint8_t* bytes, size_t size) {
  if (state_ != State::kOpen || size == 0) return;
  tx_.insert(tx_.end(), bytes, bytes + size);
  Flush();
}

void TcpStream::SetFarEndName(std::string farEndName) {
  farEndName_ = std::move(farEndName);
}

short TcpStream::Events() const {
  if (state_ == State::kResolving) return POLLIN;
  if (state_ == State::kConnecting) return POLLOUT;
  short events = 0;
  if (rx_.size() < kMaxReceiveQueue) events |= POLLIN;
  if (!tx_.empty()) events |= POLLOUT;
  return events;
}

void TcpStream::OnReady(short revents) {
  if (state_ == State::kResolving && resolverFd_ >= 0) {
    ReadResolver();
    return;
  }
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
    lastConnectError_ = error;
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
    if (got && listener_) listener_->StreamReadable();
    End(n < 0 ? errno : 0);  // end of stream, or a reset
    return;
  }
  if (got && listener_) listener_->StreamReadable();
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
    End(sent < 0 ? errno : 0);
    return;
  }
}

}  // namespace pc::host
