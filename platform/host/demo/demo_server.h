// The demonstration service served on 127.0.0.1 over TCP: one session per client, any number of
// clients at once, the pages sent as fast as the socket takes them. One thread polls the
// listening socket and every client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/demo/session.h"
#include "platform/host/demo/telnet.h"

namespace demo {

class DemoServer {
 public:
  DemoServer();
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Listens on 127.0.0.1:port (0: a free port). False with a French reason.
  bool Listen(uint16_t port, std::string* error);
  uint16_t port() const { return port_; }

  // Serves until stopFd becomes readable (a signal handler writes to it).
  void Run(int stopFd);

 private:
  struct Client {
    int fd = -1;
    Session session;
    TelnetFilter telnet;
    std::string out;
  };
  void Accept();
  // False when the client is gone.
  bool ReadFrom(Client& c);
  bool WriteTo(Client& c);

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace demo
