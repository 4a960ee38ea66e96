// Checks the demonstration pages at build time: each page compiled from its source and decoded
// on a terminal in its mode (page_check.h). Usage: demo_pagecheck STAMP PAGE.page...
// Writes STAMP when every page passes; otherwise says what is wrong with each and fails.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/demo/page_source.h"
#include "tools/page_check/page_check.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s STAMP PAGE.page...\n", argv[0]);
    return 2;
  }
  bool good = true;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    demo::CompiledPage page;
    demo::SourceError error;
    if (!in || !demo::CompilePageSource(text.str(), &page, &error)) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[i], error.line,
                   in ? error.message.c_str() : "illisible");
      good = false;
      continue;
    }
    for (const std::string& problem : page_check::CheckPage(page.bytes, page.mode)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], problem.c_str());
      good = false;
    }
  }
  if (!good) return 1;
  std::ofstream(argv[1]) << "ok\n";
  return 0;
}
