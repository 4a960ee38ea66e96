// libFuzzer target: any DOS path resolved on a drive whose directory holds symbolic links (to a
// directory and a file outside the drive, to a directory inside it, to its own parent, to
// nothing, and to itself). Whatever the path, the host path it gives, when it gives one, lies
// inside the drive's directory, followed through every link, as does the directory a name not
// yet made would be created in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Require(bool holds, const char* what, std::string_view path) {
  if (holds) return;
  std::fprintf(stderr, "DOS path: %s (%.*s)\n", what, int(path.size()), path.data());
  std::abort();
}

// The drive's directory, and beside it what the links lead out to.
struct Drive {
  suite_test::TempDir top{"dos-paths-fuzz"};
  std::string root = [this] {
    const fs::path base(top.path());
    fs::create_directories(base / "c" / "SUB" / "DEEP");
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "SECRET.TXT") << "dehors";
    std::ofstream(base / "c" / "FILE.TXT") << "dedans";
    std::ofstream(base / "c" / "SUB" / "NOTE.TXT") << "note";
    fs::create_directory_symlink(base / "outside", base / "c" / "OUT");
    fs::create_symlink(base / "outside" / "SECRET.TXT", base / "c" / "LEAK.TXT");
    fs::create_directory_symlink("../..", base / "c" / "SUB" / "UP");
    fs::create_directory_symlink("SUB", base / "c" / "INSIDE");
    fs::create_symlink("NOWHERE", base / "c" / "DANGLING");
    fs::create_symlink("LOOP", base / "c" / "LOOP");
    return fs::canonical(base / "c").string();
  }();
  pc::Settings settings = [this] {
    pc::Settings s = pc::Settings::ForTest();
    s.drives[2] = root;
    return s;
  }();
  pc::Machine machine{settings};
  // The drive is there: its own files resolve, through a link inside it too.
  Drive() {
    for (std::string_view mine : {"C:\\FILE.TXT", "C:\\INSIDE\\NOTE.TXT"}) {
      uint16_t error = 0;
      Require(!machine.dos().HostPath(mine, &error).empty() && error == 0,
              "a file of the drive not found", mine);
    }
  }
};

bool Inside(const std::string& root, const fs::path& path) {
  std::error_code ignored;
  // A name not made yet: its directory is what must lie inside.
  fs::path real = fs::weakly_canonical(path, ignored);
  if (real.empty()) return false;
  const std::string text = real.string();
  return text == root || text.rfind(root + "/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drive drive;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  uint16_t error = 0;
  const std::string host = drive.machine.dos().HostPath(path, &error);
  if (error != 0) {
    Require(host.empty(), "a host path given with an error", path);
    return 0;
  }
  Require(!host.empty(), "no host path and no error", path);
  Require(Inside(drive.root, host), "a host path outside the drive", path);
  return 0;
}
