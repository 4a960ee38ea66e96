/*
 * Runs a single-threaded TCP service on the loopback address. Run polls the stop descriptor, the
 * listening socket and the clients; bytes read pass through a client's telnet filter, then its
 * session, and the answers gather in that client's out string until the socket takes them. Listen
 * must succeed before Run. Client has no destructor that closes its descriptor, so whoever drops a
 * client closes it first.
 */
#include "platform/host/demo/demo_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace demo {

namespace {

constexpr size_t kMaxBacklogBytes = 1 << 20;

}  // namespace

DemoServer::DemoServer() = default;

DemoServer::~DemoServer() {
  for (auto& c : clients_) close(c->fd);
  if (listenFd_ >= 0) close(listenFd_);
}

bool DemoServer::Listen(uint16_t port, std::string* error) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) {
    *error = std::string("socket impossible : ") + std::strerror(errno);
    return false;
  }
  const int yes = 1;
  // Allows binding the port again while connections of an earlier run linger in TIME_WAIT.
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listenFd_, 16) != 0) {
    *error = "port " + std::to_string(port) + " indisponible : " + std::strerror(errno);
    return false;
  }
  socklen_t length = sizeof a;
  // With port 0 the system picks the port, so the real one is read back.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  return true;
}

void DemoServer::Accept() {
  for (;;) {
    // The listening socket is non-blocking, so an empty queue ends the loop with an error instead
    // of stalling every client.
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    auto c = std::make_unique<Client>();
    c->fd = fd;
    c->out = c->session.Start();
    clients_.push_back(std::move(c));
  }
}

bool DemoServer::ReadFrom(Client& c) {
  uint8_t buffer[512];
  const ssize_t n = read(c.fd, buffer, sizeof buffer);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  std::string data, reply;
  for (ssize_t i = 0; i < n; ++i) c.telnet.Feed(buffer[i], &data, &reply);
  c.out += reply;
  c.out += c.session.Feed(data);
  // A client that sends keys and never reads what they bring is let go before its backlog
  // takes the host's memory: a page is a few kilobytes.
  return c.out.size() <= kMaxBacklogBytes;
}

bool DemoServer::WriteTo(Client& c) {
  while (!c.out.empty()) {
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    // A full socket keeps the client; the unsent rest waits for POLLOUT.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    c.out.erase(0, size_t(n));
  }
  // The goodbye page is out: the service hangs up.
  return !c.session.ended();
}

void DemoServer::Run(int stopFd) {
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({stopFd, POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    for (auto& c : clients_) {
      // POLLOUT is asked for only with bytes waiting; otherwise an idle writable socket would wake
      // poll at once, forever.
      fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) Accept();
    std::vector<std::unique_ptr<Client>> kept;
    // Client i was polled as fds[i + 2]. Accept only appends, so these indices still match after
    // it.
    for (size_t i = 0; i + 2 < fds.size(); ++i) {
      std::unique_ptr<Client>& c = clients_[i];
      bool alive = true;
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) alive = ReadFrom(*c);
      if (alive) alive = WriteTo(*c);
      if (alive) {
        kept.push_back(std::move(c));
      } else {
        close(c->fd);
      }
    }
    // Clients accepted during this pass come after those polled.
    for (size_t i = fds.size() - 2; i < clients_.size(); ++i) {
      if (!WriteTo(*clients_[i])) {
        close(clients_[i]->fd);
        continue;
      }
      kept.push_back(std::move(clients_[i]));
    }
    clients_ = std::move(kept);
  }
}

}  // namespace demo
