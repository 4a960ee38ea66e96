// demo-service [PORT]: the demonstration service on 127.0.0.1:PORT (3615 by default, 0 for a
// free port), for a Videotex terminal or an emulator on a tcp: line. Says
// "listening on 127.0.0.1:PORT" once it takes connections; ends on SIGTERM or SIGINT.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/demo/demo_server.h"

namespace {

int stopPipe[2] = {-1, -1};

void OnStop(int) {
  const char byte = 0;
  (void)!write(stopPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 3615;
  if (argc > 2) {
    std::fprintf(stderr, "usage : %s [PORT]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    unsigned value = 0;
    const char* end = argv[1] + std::strlen(argv[1]);
    const auto r = std::from_chars(argv[1], end, value);
    if (r.ec != std::errc() || r.ptr != end || value > 65535) {
      std::fprintf(stderr, "%s : port invalide \"%s\" (0 à 65535)\n", argv[0], argv[1]);
      return 2;
    }
    port = uint16_t(value);
  }
  if (pipe(stopPipe) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  demo::DemoServer server;
  std::string error;
  if (!server.Listen(port, &error)) {
    std::fprintf(stderr, "%s : %s\n", argv[0], error.c_str());
    return 1;
  }
  std::printf("listening on 127.0.0.1:%u\n", unsigned(server.port()));
  std::fflush(stdout);
  server.Run(stopPipe[0]);
  return 0;
}
