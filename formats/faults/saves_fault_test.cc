// Every family's save as the programs make it, on a drive that fails: full before the file is
// written, full half-way through it (the host refusing to write further), or write-protected.
// Each save reports the error the user is then told of in French, leaves the old file byte for
// byte and nothing else on the drive. And a program killed at any moment of its saves leaves the
// old file or the new one, whole, and no leftover a DOS listing shows, nor any once the next
// save is made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/anr/directory_file.h"
#include "formats/cnf/cnf_file.h"
#include "formats/hlp/help_file.h"
#include "formats/mac/macro_file.h"
#include "formats/mdm/modem_definition.h"
#include "formats/prx/price_file.h"
#include "formats/text/text_file.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/file_chooser.h"
#include "ui/file_services.h"
#include "ui/message_box.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

// A machine over its own drive C:, as each program runs.
struct Program {
  explicit Program(const pc::Settings& settings) : machine(settings), tk(machine, flags) {
    ui::InitToolkit(tk);
  }
  pc::Machine machine;
  state::ToolkitFlags flags;
  ui::Toolkit tk;
};

struct Save {
  const char* what;
  const char* name;  // on C:
  std::function<uint16_t(ui::Toolkit&, const char*)> save;
};

std::vector<Save> Saves() {
  using ui::WriteMode;
  return {
      {"a configuration", "QUIL.CNF",
       [](ui::Toolkit& tk, const char* name) {
         return formats::WriteTextFile(
             tk, WriteMode::kCreate, name,
             formats::cnf::ConfigurationLines(formats::cnf::ConfigRecord::Defaults(), false));
       }},
      {"the last configuration", "LASTCONF.CNF",
       [](ui::Toolkit& tk, const char* name) {
         return formats::WriteTextFile(
             tk, WriteMode::kCreate, name,
             formats::cnf::ConfigurationLines(formats::cnf::ConfigRecord::Defaults(), true));
       }},
      {"a price table", "TARIFS.PRX",
       [](ui::Toolkit& tk, const char* name) {
         uint32_t written = 0;
         const auto bytes = formats::prx::BuildPriceFile(formats::prx::DefaultPriceTable());
         return ui::WriteBuffer(tk, WriteMode::kCreateExact, name, bytes, &written);
       }},
      {"a directory", "AMIS.ANR",
       [](ui::Toolkit& tk, const char* name) {
         formats::anr::Directory entries;
         entries[0] = {"ULLA", "0", "36150000", "ULLA", "HAYES"};
         return formats::anr::WriteDirectoryFile(tk, name, entries);
       }},
      {"macros", "PERSO.MAC",
       [](ui::Toolkit& tk, const char* name) {
         formats::mac::MacroTexts macros;
         macros[0] = "BONJOUR";
         return formats::mac::WriteMacroFile(tk, name, macros);
       }},
      {"a modem definition", "HAYES.MDM",
       [](ui::Toolkit& tk, const char* name) {
         const std::string text =
             formats::WriteModemDefinition("HAYES", formats::CompiledInProfile());
         uint32_t written = 0;
         return ui::WriteBuffer(tk, WriteMode::kCreate, name, text, &written);
       }},
      {"a help file", "AIDE.HLP",
       [](ui::Toolkit& tk, const char* name) {
         formats::HelpFile file{"#1\r\n.T1 \"Titre\"\r\n.P1 \"" + std::string(38, 'x') + "#\"",
                                "\x1A"};
         return formats::SaveHelpFile(tk, name, file);
       }},
  };
}

struct Fault {
  const char* what;
  std::optional<unsigned long long> freeBytes;
  bool writeProtected;
  std::optional<rlim_t> hostLimit;  // host writes fail past this many bytes of a file
  uint16_t error;
  const char* message;  // CP437
};

// The old file is larger than any new one: a save that fits a drive holding the old file fits.
const std::string kOld = std::string(9000, 'o') + "\r\n\x1A";

// Host writes fail past `bytes` while it lives, as a disk filling half-way through a file.
class HostFileLimit {
 public:
  explicit HostFileLimit(std::optional<rlim_t> bytes) : on_(bytes.has_value()) {
    if (!on_) return;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = *bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~HostFileLimit() {
    if (!on_) return;
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  HostFileLimit(const HostFileLimit&) = delete;
  HostFileLimit& operator=(const HostFileLimit&) = delete;

 private:
  bool on_;
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

std::vector<std::string> HostNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(directory)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SavesUnderFault, EachReportsItsErrorAndLeavesTheOldFileAlone) {
  const Fault kFaults[] = {
      {"a full drive", 0, false, {}, ui::kWriteError, "  Erreur en \202criture.    "},
      {"a drive full half-way", {}, false, 40, ui::kWriteError, "  Erreur en \202criture.    "},
      {"a write-protected disk",
       {},
       true,
       {},
       pc::dos::kWriteProtected,
       "Erreur d'acc\212s au floppy."},
  };
  for (const Fault& fault : kFaults) {
    for (const Save& save : Saves()) {
      SCOPED_TRACE(std::string(save.what) + " on " + fault.what);
      suite_test::TempDir drive;
      const std::string host = drive.path() + "/" + save.name;
      suite_test::WriteFile(host, kOld);
      pc::Settings settings = pc::Settings::ForTest();
      settings.drives[2] = drive.path();
      settings.driveFreeBytes[2] = fault.freeBytes;
      settings.driveProtected[2] = fault.writeProtected;
      Program program(settings);
      uint16_t error = 0;
      {
        const HostFileLimit limit(fault.hostLimit);
        error = save.save(program.tk, (std::string("C:\\") + save.name).c_str());
      }
      EXPECT_EQ(error, fault.error);
      EXPECT_EQ(ui::FileErrorText(error), fault.message);
      EXPECT_EQ(suite_test::ReadFile(host), kOld);
      EXPECT_EQ(HostNames(drive.path()), std::vector<std::string>{save.name});
      // The program goes on: once the drive has room again, the same save goes through.
      if (!fault.hostLimit && !fault.writeProtected) continue;
      EXPECT_EQ(save.save(program.tk, (std::string("C:\\") + save.name).c_str()),
                fault.writeProtected ? pc::dos::kWriteProtected : 0);
    }
  }
}

// Saves of two contents one after the other, killed after `delay`: the file is one of them (or
// the old file), whole.
TEST(SavesKilled, TheFileIsTheOldOrTheNewOneWhole) {
  suite_test::TempDir drive;
  const std::string host = drive.path() + "/AMIS.ANR";
  const std::string first = std::string(40000, 'a') + "\x1A";
  const std::string second = std::string(25000, 'b') + "\x1A";
  suite_test::WriteFile(host, first);
  pc::Settings settings = pc::Settings::ForTest();
  settings.drives[2] = drive.path();
  for (int round = 0; round < 24; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Program program(settings);
      for (int n = 0;; ++n) {
        uint32_t written = 0;
        const std::string& text = n % 2 == 0 ? second : first;
        ui::WriteBuffer(program.tk, ui::WriteMode::kCreate, "C:\\AMIS.ANR",
                        std::string_view(text).substr(0, text.size() - 1), &written);
      }
    }
    // From before the first save is under way to well into the run of them.
    usleep(useconds_t(2000 + 1500 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << round;
    const std::string now = suite_test::ReadFile(host);
    EXPECT_TRUE(now == first || now == second)
        << "round " << round << ": " << now.size() << " bytes";
    // A leftover of the killed save is not among the drive's files, and a save goes through.
    Program program(settings);
    ASSERT_EQ(ui::BuildFileList(program.tk, "*.*"), 0);
    EXPECT_EQ(program.tk.files.FileList, std::vector<std::string>{"AMIS.ANR"}) << round;
    uint32_t written = 0;
    ASSERT_EQ(ui::WriteBuffer(program.tk, ui::WriteMode::kCreate, "C:\\AMIS.ANR",
                              std::string_view(first).substr(0, first.size() - 1), &written),
              0);
    EXPECT_EQ(suite_test::ReadFile(host), first) << round;
    // And that save took away what the killed one left behind.
    EXPECT_EQ(HostNames(drive.path()), std::vector<std::string>{"AMIS.ANR"}) << round;
  }
}

}  // namespace
