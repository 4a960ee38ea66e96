// What the WebSocket far ends' tests share: the test server (Debian's python3-websockets, run by
// each test and stopped with it), a bare server on a socket for answers no real server gives,
// and certificates made for the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/host/ws_protocol.h"
#include "platform/serial_link/serial_test_support.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ws_server.h"

namespace pc::host::testing {

using suite_test::WebSocketServerMissing;
using suite_test::WsServer;

// A server on a bare socket of the loopback, read without waiting, so that a test reads it while
// the machine runs (the machine is what sends the request).
class BareServer {
 public:
  BareServer() {
    fd_ = suite_test::BindLoopback(&port_);
    listen(fd_, 4);
  }
  ~BareServer() {
    if (peer_ >= 0) close(peer_);
    close(fd_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Accepts the waiting connection, if any, and takes what it has sent since; true once the
  // text taken holds `until`.
  bool Take(const std::string& until) {
    if (peer_ < 0) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
      peer_ = accept(fd_, nullptr, nullptr);
      if (peer_ < 0) return false;
    }
    for (;;) {
      char buffer[512];
      const ssize_t n = recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 && taken_.find("<EOF>") == std::string::npos) taken_ += "<EOF>";
      if (n <= 0) break;
      taken_.append(buffer, size_t(n));
    }
    return taken_.find(until) != std::string::npos;
  }
  const std::string& taken() const { return taken_; }
  void Send(const std::string& bytes) { send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void ClosePeer() {
    close(peer_);
    peer_ = -2;  // accepts no other connection
  }
  // Closes as a crashed server does: a reset instead of an orderly end.
  void ResetPeer() {
    const linger abort{1, 0};
    setsockopt(peer_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ClosePeer();
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  uint16_t port_ = 0;
  std::string taken_;
};

// The key of the upgrade request a bare server has read.
inline std::string RequestKey(const std::string& request) {
  const std::string name = "Sec-WebSocket-Key: ";
  const size_t at = request.find(name);
  if (at == std::string::npos) return "";
  return request.substr(at + name.size(), request.find("\r\n", at) - at - name.size());
}

// A certificate authority and two server certificates it signed: one for 127.0.0.1, one for
// another name; and a second authority that signed neither.
class TestCertificates {
 public:
  TestCertificates() {
    const std::string d = dir_.path();
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    ok_ = Shell("openssl req -x509 " + key + "-keyout " + d + "/ca.key -out " + d +
                "/ca.pem -days 2 -subj /CN=Essai-AC") &&
          Shell("openssl req -x509 " + key + "-keyout " + d + "/other-ca.key -out " + d +
                "/other-ca.pem -days 2 -subj /CN=Autre-AC") &&
          Server("here", "IP:127.0.0.1") && Server("elsewhere", "DNS:ailleurs.example");
  }
  bool ok() const { return ok_; }
  std::string Path(const std::string& name) const { return dir_ / name; }

 private:
  static bool Shell(const std::string& command) {
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  bool Server(const std::string& name, const std::string& altName) {
    const std::string d = dir_.path() + "/";
    suite_test::WriteFile(d + name + ".ext", "subjectAltName=" + altName + "\n");
    return Shell("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                 d + name + ".key -out " + d + name + ".csr -subj /CN=" + name) &&
           Shell("openssl x509 -req -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
                 "ca.key -CAcreateserial -days 2 -out " + d + name + ".pem -extfile " + d + name +
                 ".ext");
  }

  suite_test::TempDir dir_{"ws-certificates"};
  bool ok_ = false;
};

}  // namespace pc::host::testing
