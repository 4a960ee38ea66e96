// help_files OUTPUT SOURCE: writes the code page 437 help or side-panel file OUTPUT (its kind by
// its extension) from the UTF-8 SOURCE, or refuses a source that does not fit the layout.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/help_files/help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_files SORTIE SOURCE\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: illisible\n", argv[2]);
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  const help_files::Built built = help_files::BuildByName(argv[1], source.str());
  if (!built.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], built.error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << built.bytes;
  return out.good() ? 0 : 1;
}
