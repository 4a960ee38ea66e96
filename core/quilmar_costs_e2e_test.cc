// QUILMAR.EXE's connection costs and log as the user meets them: a Minitel line from a file that
// connects, shows a 3615 page and disconnects after a known time, the VEVODEZA.INF it leaves and
// the total the run prints as it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/cp437.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

// The Minitel's report of a connection, a page of the 3615 kiosk (its number where the kiosk
// pages carry it), then `fillerBytes` of NUL at line speed, and optionally the end of the
// connection.
std::string Stream(size_t fillerBytes, bool disconnect) {
  std::string stream =
      "\x13Y\x13S\x0c\x1f\x44\x63"
      "3615"
      "\x1f\x4c\x41"
      "Bonjour";
  stream.append(fillerBytes, '\0');
  if (disconnect) stream += "\x13Y\x13S";
  return stream;
}

const std::string kHeader =
    "*****************************************************************************\r\n"
    "*  Fichier de m\x82morisation des connexions faites. (Date/R\x82seau/Temps/Prix)  *\r\n"
    "*                        Q U I L M A R VERSION 2.32                         *\r\n"
    "\r\n";

class QuilmarCosts : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.program = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(run_.program.c_str(), X_OK), 0) << run_.program << " is not built";
    run_.workingDirectory = dir_.path();
    run_.args = {"/C-"};
    run_.env = {{"PC_CLOCK", "virtual"}, {"PC_TIMEOUT", "600"}, {"PC_DRIVE_C", dir_.path()}};
  }
  suite_test::ProgramResult Run(const std::string& stream, const std::string& keys) {
    suite_test::WriteFile(dir_ / "LINE.VTX", stream);
    suite_test::WriteFile(dir_ / "keys.txt", keys);
    run_.env["PC_COM1"] = "file:" + (dir_ / "LINE.VTX");
    run_.env["PC_KEYS"] = dir_ / "keys.txt";
    return suite_test::Run(run_);
  }
  std::string Log() { return suite_test::ReadFile(dir_ / "VEVODEZA.INF"); }

  suite_test::TempDir dir_{"quilmar_costs"};
  suite_test::ProgramRun run_;
};

// 7 data bits, even parity and a stop bit at 1200 bauds: 120 characters a second, so the filler
// keeps the connection up for 3 minutes 12 seconds.
constexpr size_t kFillerFor3Min12 = 192 * 120;

TEST_F(QuilmarCosts, AConnectionEndedByTheLineIsLoggedAndTotalled) {
  const suite_test::ProgramResult r =
      Run(Stream(kFillerFor3Min12, true), "wait 200000\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Fin NORMALE, Minitel déconnecté.\n"
            "Coût total des liaisons:   3.92 Francs.\n");
  EXPECT_EQ(Log(), kHeader +
                       "Le  5/ 3/2001 \x85  9: 3:13 sur le 3615  -->   0h, 3m,12s SOIT   3.92 "
                       "francs.\r\n\x1A");
  const std::string prices = suite_test::ReadFile(dir_ / "LASTPRIX.PRX");
  EXPECT_EQ(prices.size(), 79u);
  EXPECT_EQ(prices.substr(0, 31),
            "Fichier de d\x82"
            "finition des PRIX.");
  EXPECT_EQ(prices.back(), '#');
}

// Alt-F9 opens the price editor; the rate typed there is the one LASTPRIX.PRX keeps at exit.
TEST_F(QuilmarCosts, AltF9EditsThePricesThatTheExitSaves) {
  run_.env["PC_SCREEN_TEXT"] = dir_ / "screen.txt";
  const suite_test::ProgramResult r =
      Run("",
          "wait 1000\nkey Alt-F9\nuntil \"MISE-A-JOUR\" 5000\nkey Down\nkey Down\nkey Down\n"
          "key Enter\ntext \"150\"\nkey Enter\nwait 500\ndump\nkey Esc\nwait 500\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string screen = suite_test::ReadFile(dir_ / "screen.txt");
  EXPECT_NE(screen.find("║ » 36-15...................  1.50    ║"), std::string::npos) << screen;
  const std::string prices = suite_test::ReadFile(dir_ / "LASTPRIX.PRX");
  ASSERT_EQ(prices.size(), 79u);
  // 150 = 1.171875 x 2^7.
  EXPECT_EQ(prices.substr(36 + 3 * 6, 6), std::string("\x88\x00\x00\x00\x00\x16", 6));
}

// The log moved by MOUCHARD and the price directory, both named as the run starts; with /E- the
// connection still counts in the total, and no log is written anywhere.
TEST_F(QuilmarCosts, MouchardPrxpathAndLoggingOff) {
  std::filesystem::create_directory(dir_ / "JOURNAL");
  run_.env["MOUCHARD"] = "c:\\journal\\";
  run_.env["PRXPATH"] = "c:\\tarifs";
  const std::string lines =
      "[Fichier d'espionnage: C:\\JOURNAL\\VEVODEZA.INF]\n"
      "[Rép. normal fichiers des prix.: C:\\TARIFS\\]\n"
      "Fin NORMALE, Minitel déconnecté.\n"
      "Coût total des liaisons:   3.92 Francs.\n";
  suite_test::ProgramResult r = Run(Stream(kFillerFor3Min12, true), "wait 200000\nkey Alt-X\n");
  EXPECT_EQ(r.out, lines);
  EXPECT_EQ(suite_test::ReadFile(dir_ / "JOURNAL/VEVODEZA.INF").size(), 239u + 76u + 1u);

  std::filesystem::remove(dir_ / "JOURNAL/VEVODEZA.INF");
  run_.args = {"/C-", "/E-"};
  r = Run(Stream(kFillerFor3Min12, true), "wait 200000\nkey Alt-X\n");
  EXPECT_EQ(r.out, lines);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "JOURNAL/VEVODEZA.INF"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "VEVODEZA.INF"));
}

// Alt-X while the line is still up: the exit hangs up and bills the connection once, up to then;
// nothing confirmed the hang-up, so the line stays in doubt.
TEST_F(QuilmarCosts, AConnectionStillUpAtAltXIsLoggedOnce) {
  const suite_test::ProgramResult r =
      Run(Stream(kFillerFor3Min12, false), "wait 100000\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Fin NORMALE, Minitel déconnecté.\n"
            "Déconnex. NON SURE,fichiers NON à jour.\n"
            "Coût total des liaisons:   1.96 Francs.\n");
  EXPECT_EQ(Log(), kHeader +
                       "Le  5/ 3/2001 \x85  9: 1:40 sur le 3615  -->   0h, 1m,38s SOIT   1.96 "
                       "francs.\r\n\x1A");
}

// A log in a directory that does not exist: its error shows, and between the attempts the
// keyboard is served: the key typed is taken, so the Alt-X behind it comes and ends the run long
// before the next attempt would.
TEST_F(QuilmarCosts, ALogThatCannotBeCreatedLeavesAltXServed) {
  run_.env["MOUCHARD"] = "C:\\ABSENT\\";
  run_.env["PC_TIMEOUT"] = "5.5";
  const suite_test::ProgramResult r = Run(Stream(0, true), "wait 2800\ntext \"a\"\nkey Alt-X\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "[Fichier d'espionnage: C:\\ABSENT\\VEVODEZA.INF]\n"
            "Fin NORMALE, Minitel déconnecté.\n"
            "Fichiers NON à jour.\n"
            "Coût total des liaisons:   0.00 Francs.\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ABSENT"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "VEVODEZA.INF"));
}

}  // namespace
}  // namespace core
