// Writes the demonstration service's title page as a Videotex stream file, so that a
// page can be replayed on a serial port (PC_COM1=file:DEMO.VTX) with no server at all.
#include <cstdio>
#include <string>

#include "platform/host/demo/session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.VTX\n", argv[0]);
    return 2;
  }
  const std::string stream = demo::Session().Start();
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(stream.data(), 1, stream.size(), out) == stream.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
