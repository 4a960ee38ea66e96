// libFuzzer target: any INIT.CNF bytes read as INSTALL reads them, off a drive through the file
// services, and written back as INSTALL writes its file, through the safe save. What is read must
// be a record INSTALL's checks leave as it is; and the file INSTALL writes from it must read back
// as the same record whenever the names of its file section can carry their values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "formats/cnf/cnf_file.h"
#include "formats/text/keyed_lines.h"
#include "install/init_cnf.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"
#include "ui/toolkit.h"

namespace {

namespace cnf = formats::cnf;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "INIT.CNF: %s\n", what);
  std::abort();
}

// One machine for the whole run, its drive C: a directory of its own.
struct Drive {
  suite_test::TempDir directory{"init-cnf-fuzz"};
  pc::Settings settings = [this] {
    pc::Settings s = pc::Settings::ForTest();
    s.drives[2] = directory.path();
    return s;
  }();
  pc::Machine machine{settings};
  state::ToolkitFlags flags;
  ui::Toolkit tk{machine, flags};
  Drive() { ui::InitToolkit(tk); }
  void Put(std::string_view bytes) {
    std::ofstream(directory.path() + "/INIT.CNF", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
  }
};

bool SameRecord(const cnf::ConfigRecord& a, const cnf::ConfigRecord& b) {
  for (size_t i = 0; i < a.ports.size(); ++i) {
    if (a.ports[i].base != b.ports[i].base || a.ports[i].irq != b.ports[i].irq) return false;
  }
  return a.values == b.values && a.prefix == b.prefix && a.files == b.files;
}

bool NamesCarried(const cnf::ConfigRecord& record) {
  for (const std::string& name : record.files) {
    const std::string upper = formats::UpperCaseLine(name);
    for (const cnf::Setting& s : cnf::kSettings) {
      if (upper.find(s.key) != std::string::npos) return false;
    }
    for (std::string_view key : cnf::kPortKeys) {
      if (upper.find(key) != std::string::npos) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drive drive;
  drive.Put(std::string_view(reinterpret_cast<const char*>(data), size));
  cnf::ConfigRecord record;
  if (!install::ReadInitCnf(drive.tk, "C:\\INIT.CNF", &record)) return 0;
  cnf::ConfigRecord checked = record;
  install::CheckInstallValues(&checked);
  Require(SameRecord(checked, record), "a value INSTALL's checks would still change");
  if (!NamesCarried(record)) return 0;

  Require(install::WriteInitCnf(drive.tk, "C:\\INIT.CNF", record) == 0, "INIT.CNF not written");
  cnf::ConfigRecord again;
  Require(install::ReadInitCnf(drive.tk, "C:\\INIT.CNF", &again), "INIT.CNF not read back");
  Require(SameRecord(record, again), "INSTALL's file reads back as another record");
  return 0;
}
