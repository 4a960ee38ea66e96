// DORFALIN's two appends, the report (RPT) and a graph's image (CBE), on a drive that fails: full,
// filling half-way through the record, write-protected. The user is told in the program's own
// box, the file keeps its old bytes (or gets the whole new record after them), nothing else on
// the drive changes, and DORFALIN goes on to its normal end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "tests/support/files.h"
#include "tests/support/program_dir.h"

namespace report {
namespace {

namespace fs = std::filesystem;

const std::string kLog =
    std::string(77, '*') + "\r\n" +
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *\r\n" +
    "*" + std::string(24, ' ') + "Q U I L M A R VERSION 2.32" + std::string(25, ' ') + "*\r\n" +
    "\r\n" + "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.\r\n" +
    "Le  5/ 2/1994 \x85 10: 0: 0 sur le 3614  -->   0h,10m, 0s SOIT   3.00 francs.\r\n" + "\x1A";

// What the file held before the run: an earlier save, its Ctrl-Z at the end.
const std::string kOld = "RAPPORT PRECEDENT\r\n\x1A";

// Every file of the drive, name to bytes, but the run's own (key script, dumps).
std::map<std::string, std::string> DriveFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (name == "keys.txt" || name == "screen.txt") continue;
    files[name] = e.is_regular_file() ? suite_test::ReadFile(e.path()) : "<dir>";
  }
  return files;
}

// The text rows of every dump, code page 437.
std::vector<std::vector<std::string>> DumpsCp437(const suite_test::ProgramDir& dir) {
  std::vector<std::vector<std::string>> dumps = dir.Dumps();
  for (auto& dump : dumps) {
    for (std::string& row : dump) row = pc::Utf8ToCp437(row);
  }
  return dumps;
}

struct Fault {
  const char* what;
  std::map<std::string, std::string> env;
  bool fails;  // the record cannot go whole
};

struct Append {
  const char* what;
  const char* file;  // on C:
  std::string keys;  // from the results screen back to it, the save made
};

TEST(DorfalinFaults, AppendsOnAFailingDrive) {
  const std::vector<Fault> faults = {
      {"a sound drive", {}, false},
      {"a full drive", {{"PC_DRIVE_C_FREE", "0"}}, true},
      // Less room than the record, so the host writes a part and then refuses.
      {"a drive that fills half-way", {{"PC_DRIVE_C_FREE", "300"}}, true},
      {"a write-protected drive", {{"PC_DRIVE_C_PROTECT", "on"}}, true},
  };
  const std::vector<Append> appends = {
      {"the report", "VEVODEZA.RPT",
       "key Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\ndump\nwait 3000\n"},
      {"the graph's image", "VEVODEZA.CBE",
       "key F2\nuntil \"Sauve_CBE\"\nkey Ctrl-S\nuntil \"destination\"\nkey Enter\nwait 500\n"
       "dump\nwait 3000\nkey Esc\nuntil \"Jour\"\n"},
  };
  for (const Append& a : appends) {
    for (const Fault& f : faults) {
      const std::string label = std::string(a.what) + " on " + f.what;
      suite_test::ProgramDir dir("DORFALIN.EXE", "dorfalin_fault", "c");
      dir.Write("c/VEVODEZA.INF", kLog);
      dir.Write(std::string("c/") + a.file, kOld);
      const std::map<std::string, std::string> before = DriveFiles(dir.path() + "/c");
      const suite_test::ProgramResult r = dir.Launch(
          {}, "until \"Jour\"\n" + a.keys + "key Esc\nuntil \"(o/N)\"\ntext \"O\"\n", f.env);
      EXPECT_EQ(r.status, 0) << label;
      EXPECT_NE(r.out.find("Arr\xC3\xAAt normal de DORFALIN.\n"), std::string::npos)
          << label << "\n"
          << r.out;
      const auto dumps = DumpsCp437(dir);
      ASSERT_FALSE(dumps.empty()) << label;
      ASSERT_GE(dumps[0].size(), 22u) << label;
      const std::string box = dumps[0][20].substr(11, 39);
      const std::string message = "\xBA      Erreur avec " + std::string(a.file) + "       \xBA";
      std::map<std::string, std::string> after = DriveFiles(dir.path() + "/c");
      const std::string bytes = after[a.file];
      if (f.fails) {
        EXPECT_EQ(box, message) << label;
        EXPECT_EQ(bytes, kOld) << label;
      } else {
        EXPECT_NE(box, message) << label;
        // The old text, then the whole new record over the old Ctrl-Z, one Ctrl-Z at the end.
        ASSERT_GT(bytes.size(), kOld.size() + 300) << label;
        EXPECT_EQ(bytes.substr(0, kOld.size() - 1), kOld.substr(0, kOld.size() - 1)) << label;
        EXPECT_EQ(bytes.back(), '\x1A') << label;
        EXPECT_EQ(bytes.find('\x1A'), bytes.size() - 1) << label;
        EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\x1A") << label;
      }
      after.erase(a.file);
      std::map<std::string, std::string> others = before;
      others.erase(a.file);
      EXPECT_EQ(after, others) << label;
    }
  }
}

}  // namespace
}  // namespace report
