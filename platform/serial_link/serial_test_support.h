// What the serial far ends' tests share: a machine with one port set up as the test asks, and a
// program side that talks to the port's UART through its registers, polling and idling as a
// polled driver would.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/devices/serial_ports.h"
#include "platform/devices/uart.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/loopback.h"

namespace pc::host::testing {

inline Settings PortSettings(const std::string& farEnd, const std::string& dial = "") {
  Settings s = Settings::ForTest();
  s.com[0].farEnd = farEnd;
  s.dial = dial;
  return s;
}

class PortProbe {
 public:
  explicit PortProbe(Machine& m, uint16_t base = 0x3F8) : m_(m), base_(base) {}

  // 1200 bd, 7 data bits, even parity, 1 stop bit: the Minitel's line.
  void Program(uint16_t divisor = 96, uint8_t lcr = 0x1A) {
    m_.Out(base_ + 3, 0x80);
    m_.Out(base_, uint8_t(divisor & 0xFF));
    m_.Out(base_ + 1, uint8_t(divisor >> 8));
    m_.Out(base_ + 3, lcr);
  }
  void SetMcr(uint8_t value) { m_.Out(base_ + 4, value); }
  uint8_t Msr() { return m_.In(base_ + 6); }
  bool Dcd() { return Msr() & 0x80; }

  // Sends each byte once the holding register is empty.
  void Write(std::string_view bytes) {
    for (char c : bytes) {
      while (!(m_.In(base_ + 5) & 0x20)) m_.Idle();
      m_.Out(base_, uint8_t(c));
    }
    while (!(m_.In(base_ + 5) & 0x40)) m_.Idle();  // until the last one is on the line
  }
  // Collects what is received within ns of machine time.
  std::string ReadFor(Nanos ns) {
    std::string got;
    const Nanos until = m_.Now() + ns;
    while (m_.Now() < until) {
      if (m_.In(base_ + 5) & 0x01) {
        got += char(m_.In(base_));
      } else {
        m_.IdleUntil(until);
      }
    }
    return got;
  }
  // Collects until the text received ends with `tail`, or the limit passes.
  std::string ReadUntil(std::string_view tail, Nanos limit) {
    std::string got;
    const Nanos until = m_.Now() + limit;
    while (m_.Now() < until) {
      if (m_.In(base_ + 5) & 0x01) {
        got += char(m_.In(base_));
        if (got.size() >= tail.size() &&
            got.compare(got.size() - tail.size(), tail.size(), tail) == 0) {
          break;
        }
      } else {
        m_.IdleUntil(until);
      }
    }
    return got;
  }
  // Idles until the condition holds or the limit passes; says which.
  bool RunUntil(const std::function<bool()>& done, Nanos limit) {
    const Nanos until = m_.Now() + limit;
    while (!done()) {
      if (m_.Now() >= until) return false;
      m_.IdleUntil(std::min(until, m_.Now() + 10 * kNsPerMs));
    }
    return true;
  }
  void Advance(Nanos ns) {
    const Nanos until = m_.Now() + ns;
    while (m_.Now() < until) m_.IdleUntil(until);
  }

 private:
  Machine& m_;
  uint16_t base_;
};

// A listening socket on 127.0.0.1 with an ephemeral port, and the one connection it accepts.
class Listener {
 public:
  Listener() {
    fd_ = suite_test::BindLoopback(&port_);
    listen(fd_, 4);
  }
  ~Listener() {
    if (peer_ >= 0) close(peer_);
    close(fd_);
  }
  uint16_t port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // True when a connection is waiting, which is then accepted.
  bool Accept() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    peer_ = accept(fd_, nullptr, nullptr);
    return peer_ >= 0;
  }
  void Send(const std::string& bytes) { send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What the peer has sent within a short real-time wait; "<EOF>" once it has closed.
  std::string Receive(size_t want) {
    std::string got;
    while (got.size() < want) {
      pollfd p{peer_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      char buffer[256];
      const ssize_t n = recv(peer_, buffer, sizeof buffer, 0);
      if (n <= 0) return got + "<EOF>";
      got.append(buffer, size_t(n));
    }
    return got;
  }
  void ClosePeer() {
    close(peer_);
    peer_ = -1;
  }
  // Closes as a crashed or killed server does: a reset instead of an orderly end.
  void ResetPeer() {
    const linger abort{1, 0};
    setsockopt(peer_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ClosePeer();
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  uint16_t port_ = 0;
};

}  // namespace pc::host::testing
