// The capture names and settings as a configuration holds them: loaded into the captures, which
// then write where the file says, and saved again from the captures at the end of the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// The file lines of every configuration below: a macro file, a price table and a modem
// definition that are there, as the suite's own files name them (a file naming none brings up
// their errors or choices at each load).
constexpr char kFileLines[] = "07 MACROS.MAC@\r\n08 PRICES.PRX@\r\n10 GENERIC.MDM@\r\n";

class CaptureConfigE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
    fs::copy_file(suite_test::DistPath("GENERIC.MDM"), dir_ + "/GENERIC.MDM");
    suite_test::WriteFile(dir_ + "/MACROS.MAC",
                          ">>> Fichier de macros-commandes pour QUILMAR <<<\r\n\r\n");
    ASSERT_EQ(Launch({"/C-"}, "wait 1500\nkey Alt-X\n").status, 0);
    fs::rename(dir_ + "/LASTPRIX.PRX", dir_ + "/PRICES.PRX");
    fs::remove(dir_ + "/LASTCONF.CNF");
    // A page whose first row reads BONJOUR.
    suite_test::WriteFile(dir_ + "/PAGE.VTX",
                          "\x0C\x1F\x41\x41"
                          "BONJOUR");
  }

  suite_test::ProgramResult Launch(const std::vector<std::string>& args, const std::string& keys,
                                   std::map<std::string, std::string> env = {}) {
    suite_test::WriteFile(dir_ + "/keys.txt", keys);
    env["PC_KEYS"] = dir_ + "/keys.txt";
    env["PC_CLOCK"] = "virtual";
    env["PC_TIMEOUT"] = "30";
    return suite_test::Run({exe_, args, env, dir_, {}});
  }
  std::string Read(const std::string& name) const {
    return suite_test::ReadFile(dir_ + "/" + name);
  }

  std::string exe_;
  suite_test::TempDir temp_{"capture_config_e2e"};
  std::string dir_;
};

TEST_F(CaptureConfigE2e, ALoadedNameAndWindowAreWhereTheCaptureGoes) {
  suite_test::WriteFile(dir_ + "/CAPT.CNF",
                        "_EOL=2\r\n_LFTCAP=0\r\n_UPCAP=1\r\n_RHTCAP=9\r\n_DNCAP=2\r\n"
                        "12 JOURNAL@\r\n" +
                            std::string(kFileLines));
  const suite_test::ProgramResult r =
      Launch({"/C=CAPT.CNF"}, "until \"BONJOUR\" 5000\nkey Alt-1\nwait 3000\nkey Alt-X\n",
             {{"PC_COM1", "file:PAGE.VTX"}});
  EXPECT_EQ(r.status, 0) << r.err;
  // Rows 1 and 2, columns 0 to 9, each ended by CR alone; the page separator; one Ctrl-Z.
  EXPECT_EQ(Read("JOURNAL.ASC"), "BONJOUR   \r          \r\x0C\r\x1A");
  EXPECT_FALSE(fs::exists(dir_ + "/SCREEN.ASC"));
  const std::string saved = Read("LASTCONF.CNF");
  EXPECT_NE(saved.find("\r\n12 JOURNAL.ASC@\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n_DNCAP=2 "), std::string::npos) << saved;
}

TEST_F(CaptureConfigE2e, NamesAndTheWindowChangedInTheRunAreSaved) {
  suite_test::WriteFile(dir_ + "/CAPT.CNF", "_AIDE=1\r\n12 JOURNAL@\r\n13 PAGES@\r\n14 ANNU@\r\n" +
                                                std::string(kFileLines));
  // Alt-0: the first name becomes AUTRE, the second its default; Alt-C: the window one column
  // narrower and one row shorter.
  const std::string keys =
      "wait 1500\nkey Alt-0\nwait 300\nkey Enter\ntext \"AUTRE\"\nkey Enter\nwait 300\n"
      "key Down\nkey N\nkey Esc\nwait 300\n"
      "key Alt-C\nwait 300\nkey Left\nkey Up\nkey Enter\nwait 300\nkey Alt-X\n";
  const suite_test::ProgramResult r = Launch({"/C=CAPT.CNF"}, keys);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string saved = Read("LASTCONF.CNF");
  EXPECT_NE(saved.find("\r\n12 AUTRE.ASC@\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n13 SCREEN.VTX@\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n14 ANNU.ADR@\r\n"), std::string::npos) << "loaded, kept: " << saved;
  EXPECT_NE(saved.find("\r\n_RHTCAP=38 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n_DNCAP=23 "), std::string::npos) << saved;
}

}  // namespace
}  // namespace core
