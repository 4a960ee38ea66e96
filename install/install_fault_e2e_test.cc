// INSTALL's saves on a drive that fails: INIT.CNF from the configuration item, CONFIG.SYS and the
// batch file from the hard-disk installation, on a full, filling or write-protected drive C:.
// The user is told what the program tells (or, for CONFIG.SYS, edited without a word, nothing),
// the old files stay byte for byte, nothing else on the drive changes, and INSTALL ends normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;

const std::string kEnd = "Fin normale du programme d'installation.";

// Every file of a folder, name to bytes (directories as "<dir>").
std::map<std::string, std::string> Files(const std::string& dir) {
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
};

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"a full drive", {{"PC_DRIVE_C_FREE", "0"}}},
      // Room for part of the file only: the host writes what fits, then refuses.
      {"a drive that fills half-way", {{"PC_DRIVE_C_FREE", "100"}}},
      {"a write-protected drive", {{"PC_DRIVE_C_PROTECT", "on"}}},
  };
  return faults;
}

class InstallFaults : public ::testing::Test {
 protected:
  suite_test::ProgramResult Launch(const std::string& keys,
                                   std::map<std::string, std::string> env) {
    fs::create_directories(dir_.path() + "/a");
    // The distribution disk, whole, so an installation asks for no other disk.
    for (const char* name :
         {"INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE", "DORFALIN.EXE",
          "QUILMAR.EXE", "QUILMAR.HLP", "A_DROITE.HPV", "A_DROITE.HPT", "INIT.CNF", "INIT.PRX",
          "PERSO.MAC", "HAYES.MDM", "AMIS.ANR"}) {
      suite_test::WriteFile(dir_.path() + "/a/" + name, std::string(name) + " bytes");
    }
    suite_test::ProgramRun run;
    run.program = suite_test::DistPath("INSTALL.EXE");
    run.workingDirectory = dir_.path() + "/a";
    run.env = std::move(env);
    run.env["PC_DRIVE_A"] = dir_.path() + "/a";
    run.env["PC_PROGRAM"] = "A:\\INSTALL.EXE";
    run.env["PC_DRIVE_C"] = C("");
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "120";
    run.env["PC_SCREEN_TEXT"] = dir_.path() + "/screen.txt";
    run.env["PC_SPEAKER_LOG"] = dir_.path() + "/speaker.log";
    run.env["PC_COM1"] = "none";
    suite_test::WriteFile(dir_.path() + "/keys.txt", keys);
    run.env["PC_KEYS"] = dir_.path() + "/keys.txt";
    return suite_test::Run(run);
  }
  std::string C(const std::string& relative) const { return dir_.path() + "/c/" + relative; }
  std::string Screens() const { return suite_test::ReadFile(dir_.path() + "/screen.txt"); }
  std::string Speaker() const { return suite_test::ReadFile(dir_.path() + "/speaker.log"); }

  suite_test::TempDir dir_{"install_fault"};
};

TEST_F(InstallFaults, InitCnfThatCannotBeWritten) {
  const std::string old = "_TEMPO=4\r\n_MODEM=2\r\n\x1A";
  const std::string keys =
      "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Enter\n"
      "until \"3-Affichage noms\"\nkey 2\nuntil \"impossible\"\ndump\nuntil \"choix;\"\n"
      "key Esc\nuntil \"(o/N)\"\nkey O\n";
  for (const Fault& f : Faults()) {
    SCOPED_TRACE(f.what);
    fs::remove_all(C(""));
    fs::create_directories(C("CFG"));
    suite_test::WriteFile(C("CFG/INIT.CNF"), old);
    suite_test::WriteFile(C("CONFIG.SYS"), "FILES=20\r\n\x1A");
    const auto before = Files(C(""));
    std::map<std::string, std::string> env = f.env;
    env["CNFPATH"] = "C:\\CFG";
    const suite_test::ProgramResult r = Launch(keys, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kEnd), std::string::npos) << r.out;
    // The red box, its text centred on row 14 between columns 10 and 43.
    EXPECT_NE(Screens().find("║  Ecriture INIT.CNF impossible  ║"), std::string::npos) << Screens();
    EXPECT_EQ(Files(C("")), before);
  }
}

// Down to the installation, drive C:, the three answers, the directory QUIL.
const std::string kInstallKeys =
    "until \"Quitter le programme\"\nkey Down\nkey Down\nkey Down\nkey Enter\n"
    "until \"Installer sur disque\"\nkey Enter\nuntil \"unit\"\nkey C\n";

TEST_F(InstallFaults, HardDiskInstallationOnAFailingDrive) {
  // CONFIG.SYS gains its line and is larger than the half-way drive's room, so every fault
  // meets its rewrite; an earlier batch file is there.
  std::string config = "FILES=20\r\n";
  for (int i = 0; i < 10; ++i) config += "REM ligne gardee telle quelle par l'installation\r\n";
  config += "\x1A";
  const std::string batch = "CD ANCIEN\r\nQUILMAR ";
  for (const Fault& f : Faults()) {
    SCOPED_TRACE(f.what);
    fs::remove_all(C(""));
    fs::create_directories(C(""));
    suite_test::WriteFile(C("CONFIG.SYS"), config);
    suite_test::WriteFile(C("QUIL.BAT"), batch);
    const auto before = Files(C(""));
    const bool isProtected = f.env.count("PC_DRIVE_C_PROTECT") != 0;
    // On a protected drive the marker cannot be made: the drive is refused with a beep, asked
    // again, and Esc leaves. On a full one the room check stops the installation.
    const std::string keys =
        kInstallKeys +
        (isProtected ? "wait 500\nkey Esc\n" : "until \"Ko. n\"\ndump\nkey Space\n") +
        "until \"Installer sur disque\"\nkey Esc\nuntil \"choix;\"\nkey Esc\n"
        "until \"(o/N)\"\nkey O\n";
    const suite_test::ProgramResult r = Launch(keys, f.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kEnd), std::string::npos) << r.out;
    if (isProtected) {
      EXPECT_NE(Speaker(), "");
    } else {
      EXPECT_NE(Screens().find("Vous n'avez pas assez de place sur votre disque dur C: pour"),
                std::string::npos)
          << Screens();
    }
    // CONFIG.SYS is edited without a word: no message either when it cannot be.
    EXPECT_EQ(Screens().find("CONFIG.SYS"), std::string::npos);
    EXPECT_EQ(Files(C("")), before);
  }
}

// The one way left for the batch file to fail once the drive passed the room check: an earlier
// QUIL.BAT made read-only. The installation says so, goes on, names it as missing, and the old
// batch file stays byte for byte.
TEST_F(InstallFaults, ABatchFileThatCannotBeReplaced) {
  fs::create_directories(C(""));
  const std::string batch = "CD ANCIEN\r\nQUILMAR ";
  suite_test::WriteFile(C("QUIL.BAT"), batch);
  fs::permissions(C("QUIL.BAT"), fs::perms::owner_read | fs::perms::group_read);
  const std::string keys =
      kInstallKeys +
      "until \"souris (N\"\nkey N\nuntil \"9600\"\nkey O\nuntil \"derni\"\nkey N\n"
      "until \"pour l'\"\ntext \"QUIL\"\nkey Enter\nuntil \"Pressez une touche\"\ndump\n"
      "key Space\nkey Esc\nuntil \"choix;\"\nkey Esc\nuntil \"(o/N)\"\nkey O\n";
  const suite_test::ProgramResult r = Launch(keys, {});
  fs::permissions(C("QUIL.BAT"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kEnd), std::string::npos) << r.out;
  // Its own line ("Erreur sur le fichier C:\QUIL.BAT") has scrolled off by the time the copies
  // end and the key script can look; the closing line names it.
  EXPECT_NE(Screens().find("Installation incompl\xC3\xA8te, manque: "), std::string::npos)
      << Screens();
  EXPECT_NE(Screens().find("QUIL.BAT. Pressez une touche..."), std::string::npos) << Screens();
  EXPECT_EQ(suite_test::ReadFile(C("QUIL.BAT")), batch);
  EXPECT_TRUE(fs::exists(C("QUIL/QUILMAR.EXE")));
}

}  // namespace
}  // namespace install
