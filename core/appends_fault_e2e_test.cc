// QUILMAR's appends on a drive that fails, run as the user runs it: the connection log written as
// a connection ends, the ASCII (Alt-1), VTX (Alt-2) and address (Alt-3) captures. On a full drive,
// one that fills half-way through the record and a write-protected one, the user is told, the file
// keeps its old bytes (or gets the whole record after them), nothing else on the drive changes, and
// QUILMAR still ends normally.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Every file of the drive, name to bytes, but the run's own (line, keys, dumps).
std::map<std::string, std::string> DriveFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    files[fs::relative(e.path(), dir).string()] =
        e.is_regular_file() ? suite_test::ReadFile(e.path()) : "<dir>";
  }
  return files;
}

struct Fault {
  const char* what;
  std::map<std::string, std::string> env;
  bool fails;
  bool writeProtected;
};

std::vector<Fault> Faults(const std::string& halfWay) {
  return {
      {"a sound drive", {}, false, false},
      {"a full drive", {{"PC_DRIVE_C_FREE", "0"}}, true, false},
      // Less room than the record: the host writes a part of it, then refuses.
      {"a drive that fills half-way", {{"PC_DRIVE_C_FREE", halfWay}}, true, false},
      {"a write-protected drive", {{"PC_DRIVE_C_PROTECT", "on"}}, true, true},
  };
}

class QuilmarAppendFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
  }

  // The line, the key script and the dumps stay outside the drive, in the scratch directory.
  suite_test::ProgramResult Launch(const suite_test::TempDir& dir, const std::string& line,
                                   const std::string& keys,
                                   const std::map<std::string, std::string>& faultEnv) {
    suite_test::WriteFile(dir / "LINE.VTX", line);
    suite_test::WriteFile(dir / "keys.txt", keys);
    suite_test::ProgramRun run;
    run.program = exe_;
    run.args = {"/C-"};
    run.workingDirectory = dir / "c";
    run.env = faultEnv;
    run.env["PC_DRIVE_C"] = dir / "c";
    // No line: the demonstration service answers the directory's calls.
    if (!line.empty()) run.env["PC_COM1"] = "file:" + (dir / "LINE.VTX");
    run.env["PC_KEYS"] = dir / "keys.txt";
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "600";
    run.env["PC_SCREEN_TEXT"] = dir / "screen.txt";
    return suite_test::Run(run);
  }

  std::string exe_;
};

struct Append {
  const char* what;
  const char* file;
  std::string line;     // what the line sends
  std::string keys;     // the whole run
  std::string old;      // the file before the run
  std::string halfWay;  // free bytes: less than the record
  std::string kept;     // the notice of a record kept; empty when the append says nothing
  std::string record;   // the whole record as the sound drive gets it after the old bytes
  std::string closing;  // the closing lines on a failing drive
  // The error box on a drive too full for the record (a write-protected one gives DOS's 19).
  std::string fullMessage;
};

// The Minitel reports a connection, shows a 3615 page, keeps the line up 3 minutes 12 seconds
// (192 s at 120 characters a second) and reports the end of the connection.
std::string ConnectionLine() {
  std::string stream =
      "\x13Y\x13S\x0c\x1f\x44\x63"
      "3615"
      "\x1f\x4c\x41"
      "Bonjour";
  stream.append(192 * 120, '\0');
  return stream + "\x13Y\x13S";
}

const std::string kLogHeader =
    std::string(77, '*') + "\r\n" +
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *\r\n" +
    "*" + std::string(24, ' ') + "Q U I L M A R VERSION 2.32" + std::string(25, ' ') + "*\r\n" +
    "\r\n";

const std::string kNormalEnd = "Fin NORMALE, Minitel déconnecté.\n";

std::string AsciiRecord() {
  const std::string blank(40, ' ');
  std::string record = blank + "\r\n" + "BONJOUR DE LA LIGNE" + std::string(21, ' ') + "\r\n";
  for (int row = 3; row <= 25; ++row) record += blank + "\r\n";
  return record + "\x0C\r\n";
}

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// One record of the default address format: each field on its line, an empty line after it;
// the heading as its cells hold it, written over the frame's band of mosaic blocks.
std::string AddressRecord(const std::string& name, const std::string& number,
                          const std::string& street, const std::string& town) {
  const std::string heading = "75 PARIS" + std::string(27, '\xDF');
  return Pad(name, 21) + "\r\n" + Pad(street, 35) + "\r\n" + town + " \r\n" + heading + "\r\n" +
         Pad(number, 15) + "\r\n\r\n";
}

// The search "martin" in "paris" of the demonstration directory: its first page of answers.
const std::string kDirectoryAnswers =
    "key F5\nuntil \"Pour entrer\" 20000\nwait 3000\n"
    "key Tab\nuntil \"SOMMAIRE\" 20000\nwait 2000\n"
    "text \"2\"\nkey Enter\nuntil \"L'ANNUAIRE\" 20000\nwait 2000\n"
    "text \"martin\"\nkey Tab\ntext \"paris\"\nkey Enter\n"
    "until \"MARTIN Jean\" 20000\nwait 4000\n";

std::string FirstAnswers() {
  return AddressRecord("MARTIN Jean", "01 43 22 17 05", "12 rue des Lilas", "75011 PARIS") +
         AddressRecord("MARTIN Sophie", "01 45 80 33 12",
                       "4 all\x82"
                       "e des Tilleuls",
                       "75014 PARIS") +
         AddressRecord("MARTIN Paul", "01 42 61 09 48", "27 boulevard Voltaire", "75011 PARIS") +
         AddressRecord("MARTINEZ Lucie", "01 47 05 66 21", "8 place de l'\x90glise", "75007 PARIS");
}

std::vector<Append> Appends() {
  const std::string page =
      "\x0C"
      "BONJOUR DE LA LIGNE";
  const std::string capture = "until \"BONJOUR\" 5000\nwait 500\n";
  const std::string after = "wait 400\ndump\nwait 4000\nkey Alt-X\n";
  return {
      {"the ASCII capture", "SCREEN.ASC", page, capture + "key Alt-1\n" + after,
       "ANCIEN ECRAN\r\x0C\r\x1A", "200", "Ecran ASCII bien mémorisé", AsciiRecord(), kNormalEnd,
       "Erreur en écriture."},
      {"the VTX capture", "SCREEN.VTX", page, capture + "key Alt-2\n" + after,
       "\x0C"
       "ANCIENNE PAGE\x1A",
       "10", "Ecran VTX bien mémorisé.", page, kNormalEnd, "Erreur en écriture."},
      {"the address capture", "ADRESS.ADR", "",
       kDirectoryAnswers + "key Alt-3\nwait 400\ndump\nwait 4000\nkey F7\nwait 5000\nkey Alt-X\n",
       "ANCIENNE ADRESSE\r\n\r\n\x1A", "100", "Données bien mémorisées.", FirstAnswers(),
       kNormalEnd, "Erreur en écriture."},
      {"the connection log", "VEVODEZA.INF", ConnectionLine(),
       "wait 199500\ndump\nwait 500\nkey Alt-X\n",
       kLogHeader +
           "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.\r\n" +
           "\x1A",
       "40", "",
       "Le  5/ 3/2001 \x85  9: 3:13 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs.\r\n",
       // The record is still due: the closing lines say the files are not up to date.
       kNormalEnd + "Fichiers NON à jour.\n", "Fichier non déclaré."},
  };
}

TEST_F(QuilmarAppendFaults, CapturesAndTheLogOnAFailingDrive) {
  for (const Append& a : Appends()) {
    std::map<std::string, std::string> sound;  // the drive after the run on a sound drive
    for (const Fault& f : Faults(a.halfWay)) {
      SCOPED_TRACE(std::string(a.what) + " on " + f.what);
      suite_test::TempDir dir("quilmar_append_fault");
      fs::create_directories(dir / "c");
      suite_test::WriteFile(dir / (std::string("c/") + a.file), a.old);
      const suite_test::ProgramResult r = Launch(dir, a.line, a.keys, f.env);
      EXPECT_EQ(r.status, 0) << r.err;
      const std::string screens = suite_test::ReadFile(dir / "screen.txt");
      const std::string bytes = suite_test::ReadFile(dir / (std::string("c/") + a.file));
      auto files = DriveFiles(dir / "c");
      if (!f.fails) {
        EXPECT_EQ(r.out.rfind(kNormalEnd, 0), 0u) << r.out;
        if (!a.kept.empty()) {
          EXPECT_NE(screens.find(a.kept), std::string::npos) << screens;
        }
        // The old bytes, the record over their Ctrl-Z, one Ctrl-Z at the end.
        EXPECT_EQ(bytes, a.old.substr(0, a.old.size() - 1) + a.record + "\x1A")
            << pc::Cp437StringToUtf8(bytes);
        sound = files;
        continue;
      }
      EXPECT_EQ(r.out.rfind(a.closing, 0), 0u) << r.out;
      const std::string message = f.writeProtected ? "Erreur d'accès au floppy." : a.fullMessage;
      EXPECT_NE(screens.find(message), std::string::npos) << message << "\n" << screens;
      if (!a.kept.empty()) {
        EXPECT_EQ(screens.find(a.kept), std::string::npos) << screens;
      }
      EXPECT_EQ(bytes, a.old) << pc::Cp437StringToUtf8(bytes);
      // Nothing else: what the exit saves on its own (the last configuration and prices) is
      // there whole, as on the sound drive, or not at all.
      files.erase(a.file);
      for (const auto& [name, content] : files) {
        ASSERT_TRUE(sound.count(name)) << name;
        EXPECT_EQ(content, sound[name]) << name;
      }
    }
  }
}

}  // namespace
}  // namespace core
