// The WebSocket server of the tests (Debian's python3-websockets, platform/serial_link/
// ws_test_server.py), started by a test on 127.0.0.1 and stopped with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace suite_test {

inline constexpr const char* kPython = "/usr/bin/python3";

// Whether the test server can run at all; the reason when it cannot.
inline bool WebSocketServerMissing(std::string* reason) {
  if (system("/usr/bin/python3 -c 'import websockets' >/dev/null 2>&1") == 0) return false;
  *reason = "python3-websockets absent (scripts/install-deps l'installe)";
  return true;
}

// ws_test_server.py on 127.0.0.1, over TLS when given a certificate and its key.
class WsServer {
 public:
  explicit WsServer(const std::string& certificate = "", const std::string& key = "") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string script =
        std::string(SUITE_SOURCE_DIR) + "/platform/serial_link/ws_test_server.py";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      if (certificate.empty()) {
        execl(kPython, kPython, script.c_str(), nullptr);
      } else {
        execl(kPython, kPython, script.c_str(), certificate.c_str(), key.c_str(), nullptr);
      }
      _exit(127);
    }
    close(fds[1]);
    std::string line;
    while (line.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 10'000) <= 0) break;
      char buffer[64];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
  }
  ~WsServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WsServer(const WsServer&) = delete;
  WsServer& operator=(const WsServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path, bool secure = false) const {
    return std::string(secure ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace suite_test
