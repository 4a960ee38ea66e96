// QUILMAR.EXE run as the user runs it, through the host contract: settings in the environment,
// a key script, and what stays in the terminal (standard output) when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/help_text.h"
#include "platform/host/cp437.h"
#include "tests/support/program_run.h"
#include "tests/support/ws_server.h"

namespace core {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

class QuilmarExe : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = suite_test::DistPath("QUILMAR.EXE");
    ASSERT_EQ(access(exe_.c_str(), X_OK), 0) << exe_ << " is not built";
    dir_ = temp_.path();
  }

  std::string Script(const std::string& text) {
    const std::string path = dir_ + "/keys.txt";
    std::ofstream(path) << text;
    return path;
  }

  // Runs the program in the test directory with only the given settings in its environment.
  Outcome Launch(const std::vector<std::string>& arguments, std::vector<std::string> env) {
    env.push_back("PC_DISPLAY=none");
    env.push_back("PC_CLOCK=virtual");
    // A longer run gives its own.
    if (std::none_of(env.begin(), env.end(),
                     [](const std::string& e) { return e.rfind("PC_TIMEOUT=", 0) == 0; })) {
      env.push_back("PC_TIMEOUT=20");
    }
    suite_test::ProgramRun run{exe_, arguments, suite_test::EnvironmentOf(env), dir_};
    run.inheritEnvironment = false;
    const suite_test::ProgramResult result = suite_test::Run(run);
    return {result.status, result.out};
  }

  std::string exe_;
  suite_test::TempDir temp_{"quilmar_e2e"};
  std::string dir_;
};

const std::string kClosing =
    "Fin NORMALE, Minitel déconnecté.\nCoût total des liaisons:   0.00 Francs.\n";
// After one call of less than a minute to the demonstration service, billed as a 3615 one.
const std::string kClosingAfterOne3615Minute =
    "Fin NORMALE, Minitel déconnecté.\nCoût total des liaisons:   0.98 Francs.\n";

TEST_F(QuilmarExe, HelpTextStaysInTheTerminal) {
  std::string expected;
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    expected += pc::Cp437StringToUtf8(kHelpLines[i]) + "\n";
    if (i == 0) expected += "\n";
  }
  for (const char* option : {"/?", "/aide", "/AIDE"}) {
    const Outcome o = Launch({option}, {});
    EXPECT_EQ(o.status, 1) << option;
    EXPECT_EQ(o.out, expected) << option;
  }
}

TEST_F(QuilmarExe, GluedLowerCaseOptionsRunToANormalEnd) {
  const std::string keys = Script("wait 1500\nkey Alt-X\n");
  for (const char* options : {"/R-/S-", "/r-/s-"}) {
    const Outcome o = Launch({options, "/c-"}, {"PC_KEYS=" + keys});
    EXPECT_EQ(o.status, 0) << options;
    EXPECT_EQ(o.out, kClosing) << options;
  }
}

TEST_F(QuilmarExe, CtrlBreakFromTheKeyboard) {
  const Outcome o = Launch({"/C-"}, {"PC_KEYS=" + Script("wait 500\nkey Ctrl-Break\n")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
}

// The rows of a text dump as drawn below, each made full width with blanks.
std::string DumpRows(const std::vector<std::string>& rows, size_t columns) {
  std::string text;
  for (const std::string& row : rows) {
    size_t cells = 0;
    for (const char c : row) cells += (uint8_t(c) & 0xC0) != 0x80;
    text += row + std::string(columns > cells ? columns - cells : 0, ' ') + "\n";
  }
  return text;
}

// The demonstration page as it must stand on the 40-column screen. Row 1 is the status row:
// the alarm's note, the chronometer at rest and the idle mark, the file being no connection.
const std::vector<std::string> kDemonstrationPage = {
    "                            ♫00:00:00 F",
    "",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "",
    " Service de démonstration         3615",
    "",
    "",
    "            D É M O",
    "",
    "",
    "",
    "",
    "",
    "                ▀▀▀▀▀▀",
    "",
    "     Bienvenue sur le Minitel !",
    "",
    "  Message caché :",
    "  (tapez R pour le révéler)",
    "",
    "  Sommaire : touche SOMMAIRE",
    "  Aide sur chaque page : touche GUIDE",
    "",
    "",
    "Pour entrer, appuyez sur SUITE",
};

// The shipped demonstration page read from the line, as the screen shows it once the page has
// come in: every row in its place, the mosaic bars, the accented letters, and the cursor where
// the page left it.
TEST_F(QuilmarExe, DemonstrationPageOnTheScreen) {
  const std::string page = suite_test::DistPath("DEMO.VTX");
  ASSERT_EQ(access(page.c_str(), R_OK), 0) << page << " is not built";
  std::filesystem::copy_file(page, dir_ + "/DEMO.VTX");
  const std::string keys = Script("until \"SUITE\" 20000\nwait 1000\ndump\nkey Alt-X\n");
  const Outcome o = Launch(
      {"/C-"}, {"PC_COM1=file:DEMO.VTX", "PC_KEYS=" + keys,
                "PC_SCREEN_TEXT=" + dir_ + "/screen.txt", "PC_SCREEN_RAW=" + dir_ + "/screen.raw"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string expected =
      "--- screen 40x25 mode 1 cursor 31,25\n" + DumpRows(kDemonstrationPage, 40);
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  EXPECT_EQ(dumps.substr(0, expected.size()), expected) << dumps;

  // What the text leaves out, from the video memory itself (column, row, character, attribute).
  const std::string raw = suite_test::ReadFile(dir_ + "/screen.raw");
  const std::string header = "VRAM 40 25 1 31 25\n";
  ASSERT_EQ(raw.substr(0, header.size()), header);
  struct RawCell {
    int column, row;
    uint8_t ch, attr;
    const char* what;
  };
  const RawCell kCells[] = {
      {38, 5, '5', 0x06, "the kiosk digit, where the service is identified"},
      {1, 2, 255, 0x10, "the banner: a blue mosaic cell"},
      {20, 2, 255, 0x70, "white"},
      {40, 2, 255, 0x40, "red"},
      {16, 11, 255, 0x30, "the logo's screen in cyan"},
      {6, 16, 'B', 0x87, "blinking"},
      {19, 18, 255, 0x02, "the hidden message, masked"},
  };
  for (const RawCell& c : kCells) {
    const size_t at = header.size() + size_t(2 * ((c.row - 1) * 40 + c.column - 1));
    ASSERT_LT(at + 1, raw.size());
    EXPECT_EQ(uint8_t(raw[at]), c.ch) << c.what;
    EXPECT_EQ(uint8_t(raw[at + 1]), c.attr) << c.what;
  }
}

// The first run, as the README starts it: no configuration asked for, straight to the emulation
// screen, whose panel says how to connect; Alt-X leaves.
TEST_F(QuilmarExe, FirstScreenSaysHowToConnect) {
  const Outcome o = Launch({"/C-"}, {"PC_KEYS=" + Script("wait 2000\ndump\nkey Alt-X\n"),
                                     "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string screen = suite_test::ReadFile(dir_ + "/screen.txt");
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "--- screen 40x25 mode 1 cursor 1,2");
  EXPECT_NE(screen.find("  ║  serveur;\"F5\" dès la porteuse.   ║  \n"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Configuration"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Macros cmdes"), std::string::npos) << screen;
}

// The bytes of a log file as hexadecimal pairs.
std::string HexBytes(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    char item[4];
    std::snprintf(item, sizeof item, "%02X ", uint8_t(c));
    text += item;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// What the program sends for its own start and end, with the keys typed in between; the keys'
// bytes must come as one run between the two.
void ExpectKeysBetweenStartAndEnd(const std::string& log, const std::string& baseline,
                                  const std::string& keys) {
  const size_t at = log.find(keys);
  ASSERT_NE(at, std::string::npos) << HexBytes(log);
  EXPECT_EQ(log.substr(0, at) + log.substr(at + keys.size()), baseline) << HexBytes(log);
}

// Typed keys as a Minitel keyboard sends them in VideoTex, Mixte and TeleInfo80, shown on the
// screen by the local echo, and the quit prompt answered with O.
TEST_F(QuilmarExe, KeysInEachModeAndTheQuitPrompt) {
  const std::string quit = "wait 500\nkey Alt-Q\nwait 500\ntext \"o\"\n";
  const std::string typed = "text \"\xC3\xA9\"\nkey Enter\nkey F1\n";
  const std::string keys = Script("wait 1500\n" + typed + "wait 300\ndump\nkey Alt-F3\n" + typed +
                                  "key Alt-F3\nkey Alt-F3\n" + typed + "dump\n" + quit);
  const std::string env[] = {"PC_COM1=file:/dev/null", "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"};
  const Outcome o =
      Launch({"/C-"}, {env[0], env[1], "PC_COM1_LOG=" + dir_ + "/line.log", "PC_KEYS=" + keys});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  ASSERT_TRUE(dumps.starts_with("--- screen 40x25 mode 1 ")) << dumps;
  const std::string firstPage = dumps.substr(0, dumps.find("--- screen", 1));
  EXPECT_NE(firstPage.find("\n\xC3\xA9 "), std::string::npos) << "é echoed on row 2\n" << dumps;
  EXPECT_NE(dumps.find("--- screen 80x25 mode 3 "), std::string::npos)
      << "TeleInfo80 on 80 columns";

  const Outcome baseline = Launch({"/C-"}, {env[0], "PC_COM1_LOG=" + dir_ + "/quit.log",
                                            "PC_KEYS=" + Script("wait 1500\n" + quit)});
  EXPECT_EQ(baseline.status, 0);
  EXPECT_EQ(baseline.out, kClosing);
  ExpectKeysBetweenStartAndEnd(suite_test::ReadFile(dir_ + "/line.log"),
                               suite_test::ReadFile(dir_ + "/quit.log"),
                               "\x19\x42\x65\x13\x41\x13\x44"        // VideoTex
                               "\x7B\x13\x41\x13\x44"                // Mixte
                               "\x0E\x7B\x1B\x4F\x4D\x1B\x4F\x6D");  // TeleInfo80
}

// The quit prompt takes a click on its "o" as the answer O; a click elsewhere as no.
TEST_F(QuilmarExe, TheQuitPromptAnsweredWithTheMouse) {
  const std::string prompt = "until \"Arrêt du programme ?(o/N)\" 2000\n";
  const std::string keys = Script("wait 1500\nkey Alt-Q\n" + prompt + "click 10 24\nwait 500\n" +
                                  "dump\nkey Alt-Q\n" + prompt + "click 25 24\nwait 3000\ndump\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_KEYS=" + keys,
                                     "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  // The dump after the first click, and the one at the end that the second click brought.
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  const size_t second = dumps.find("--- screen", 1);
  EXPECT_TRUE(dumps.starts_with("--- screen 40x25")) << dumps;
  ASSERT_NE(second, std::string::npos) << dumps;
  EXPECT_EQ(dumps.find("--- screen", second + 1), std::string::npos) << dumps;
}

// A session on the demonstration service behind the simulated Minitel, as a user has it: F5
// connects, Suite (Tab) leaves the title page for the menu, F6 hangs up before the end.
TEST_F(QuilmarExe, ASessionOnTheDemonstrationService) {
  const std::string keys = Script(
      "wait 1500\nkey F5\nuntil \"SUITE\" 30000\nkey Tab\nuntil \"SOMMAIRE\" 30000\n"
      "wait 2000\ndump\nkey F6\nwait 3000\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_KEYS=" + keys, "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosingAfterOne3615Minute) << "hung up by F6, so the log is written";
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  EXPECT_NE(dumps.find("Votre choix"), std::string::npos) << dumps;
}

// The same behind a Minitel whose connection reaches a WebSocket server: F5 connects, the page
// is drawn, the typed key (upper case, as a Minitel keyboard starts) reaches the server and its
// answer the screen, F6 hangs up.
TEST_F(QuilmarExe, ASessionOnAWebSocketService) {
  std::string missing;
  if (suite_test::WebSocketServerMissing(&missing)) GTEST_SKIP() << missing;
  suite_test::WsServer server;
  ASSERT_NE(server.port(), 0);
  const std::string keys = Script(
      "wait 1500\nkey F5\nuntil \"PAGE WEBSOCKET\" 15000\ntext \"k\"\nuntil \"[K]\" 15000\n"
      "dump\nkey F6\nwait 3000\nkey Alt-X\n");
  const Outcome o = Launch({"/C-"}, {"PC_COM1=sim:minitel:" + server.Url("/page"),
                                     "PC_KEYS=" + keys, "PC_SCREEN_TEXT=" + dir_ + "/screen.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  EXPECT_NE(dumps.find("PAGE WEBSOCKET[K]"), std::string::npos) << dumps;
  // Billed and logged as any call: the log's header and the call's one record.
  const std::string log = suite_test::ReadFile(dir_ + "/VEVODEZA.INF");
  ASSERT_GT(log.size(), 239u) << log;
  const std::string record = log.substr(239);
  EXPECT_TRUE(record.starts_with("Le  5/ 3/2001")) << log;
  EXPECT_EQ(record.find("\r\nLe "), std::string::npos) << "one record only: " << log;
  EXPECT_TRUE(record.ends_with("francs.\r\n\x1A")) << log;
}

// Shift-PrtSc prints the page through the keyboard module's print-screen hook.
TEST_F(QuilmarExe, ShiftPrtScPrintsThePage) {
  std::ofstream(dir_ + "/PAGE.VTX") << "\x0C\x1F\x41\x41"
                                       "BONJOUR";
  const std::string keys =
      Script("until \"BONJOUR\" 5000\nkey Shift-PrtSc\nwait 1000\nkey Alt-X\n");
  const Outcome o = Launch(
      {"/C-"}, {"PC_COM1=file:PAGE.VTX", "PC_LPT1=file:" + dir_ + "/printed", "PC_KEYS=" + keys});
  EXPECT_EQ(o.status, 0);
  const std::string printed = suite_test::ReadFile(dir_ + "/printed");
  EXPECT_TRUE(printed.starts_with("BONJOUR")) << printed;
  size_t lines = 0;
  for (size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 24u) << "the page rows, never the status row";
}

// The keys whose code depends on Shift held with them, typed as a hand types them.
TEST_F(QuilmarExe, ShiftedKeysReadWithTheirShift) {
  const std::string quit = "wait 500\nkey Alt-Q\nwait 500\ntext \"o\"\n";
  const Outcome o =
      Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/line.log",
                       "PC_KEYS=" + Script("wait 1500\nkey Shift-Backspace\nkey Backspace\n"
                                           "key Shift-Tab\nkey Tab\nkey Ctrl-Shift-F1\n" +
                                           quit)});
  EXPECT_EQ(o.status, 0);
  const Outcome baseline =
      Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/quit.log",
                       "PC_KEYS=" + Script("wait 1500\n" + quit)});
  EXPECT_EQ(baseline.status, 0);
  ExpectKeysBetweenStartAndEnd(suite_test::ReadFile(dir_ + "/line.log"),
                               suite_test::ReadFile(dir_ + "/quit.log"),
                               "\x13\x45\x13\x47\x13\x42\x13\x48");
}

// The raw dumps of a run, one screen each: its header line, then the cells.
struct RawScreen {
  std::string header;
  std::string cells;
  uint8_t Char(int column, int row) const {
    return uint8_t(cells[size_t(2 * ((row - 1) * 40 + column - 1))]);
  }
  uint8_t Attr(int column, int row) const {
    return uint8_t(cells[size_t(2 * ((row - 1) * 40 + column - 1) + 1)]);
  }
  std::string Text(int column, int row, size_t length) const {
    std::string t;
    for (size_t i = 0; i < length; ++i) t += char(Char(column + int(i), row));
    return t;
  }
  // The status row's connection mark, black on grey: 'C' connected, 'F' not.
  char Mark() const {
    for (int column = 1; column <= 40; ++column) {
      if (Attr(column, 1) == 0x70 && (Char(column, 1) == 'C' || Char(column, 1) == 'F')) {
        return char(Char(column, 1));
      }
    }
    return '?';
  }
};

std::vector<RawScreen> RawScreens(const std::string& dumps) {
  std::vector<RawScreen> screens;
  for (size_t at = 0; at < dumps.size();) {
    const size_t end = dumps.find('\n', at);
    if (end == std::string::npos) break;
    RawScreen s;
    s.header = dumps.substr(at, end - at);
    s.cells = dumps.substr(end + 1, 40 * 25 * 2);
    screens.push_back(s);
    at = end + 1 + 40 * 25 * 2;
  }
  return screens;
}

// The first run as the README has it, driven by keys: F5 connects the simulated Minitel to the
// demonstration service, its keys go through its pages, F7 (Connexion/Fin) ends the call.
TEST_F(QuilmarExe, VisitToTheDemonstrationServiceByKeys) {
  const std::string keys = Script(
      "key F5\nuntil \"Pour entrer\" 20000\nwait 3000\ndump\n"
      "key Tab\nuntil \"SOMMAIRE\" 20000\nwait 2000\ndump\n"
      "text \"1\"\nkey Enter\nuntil \"LES NOUVELLES\" 20000\nwait 4000\ndump\n"
      "key F2\nuntil \"SOMMAIRE\" 20000\ntext \"2\"\nkey Enter\nuntil \"L'ANNUAIRE\" 20000\n"
      "wait 2000\ntext \"martin\"\nkey Tab\ntext \"paris\"\nkey Enter\n"
      "until \"MARTIN Jean\" 20000\nwait 4000\ndump\n"
      "key F1\nuntil \"GUIDE\" 20000\nwait 2000\ndump\n"
      "key F7\nwait 5000\ndump\nkey Alt-X\n");
  const Outcome o = Launch(
      {"/C-"}, {"PC_KEYS=" + keys, "PC_TIMEOUT=120", "PC_SCREEN_RAW=" + dir_ + "/screen.raw"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosingAfterOne3615Minute) << "the kiosk read from the title page";
  const std::vector<RawScreen> screens = RawScreens(suite_test::ReadFile(dir_ + "/screen.raw"));
  ASSERT_GE(screens.size(), 6u);
  struct Seen {
    int column, row;
    const char* text;  // CP437
    uint8_t attr;      // of its first cell
    char mark;
  };
  const Seen kSeen[] = {
      {35, 5, "3615", 0x06, 'C'},           // the title, its kiosk digit in yellow
      {14, 6, "SOMMAIRE", 0x06, 'C'},       // Suite
      {2, 7, "M\x82t\x82o", 0x17, 'C'},     // 1 Envoi: the news, on a blue band
      {5, 5, "MARTIN Jean", 0x07, 'C'},     // the directory's first answer
      {2, 8, "Les abonn\x82s", 0x07, 'C'},  // Guide: the answers' help
  };
  for (size_t i = 0; i < std::size(kSeen); ++i) {
    const Seen& k = kSeen[i];
    EXPECT_EQ(screens[i].Text(k.column, k.row, std::string(k.text).size()), k.text) << i;
    EXPECT_EQ(screens[i].Attr(k.column, k.row), k.attr) << i;
    EXPECT_EQ(screens[i].Mark(), k.mark) << i;
  }
  EXPECT_EQ(screens[5].Mark(), 'F') << "Connexion/Fin ended the call";
}

// The function-key menu (Alt-F5) sends the Minitel keys as if typed: Guide, Sommaire (its F2),
// Répétition, Envoi, Correction, Annulation, Retour and Suite, one choice per opening.
TEST_F(QuilmarExe, FunctionKeyMenuSendsTheMinitelKeys) {
  const std::string quit = "wait 500\nkey Alt-Q\nwait 500\ntext \"o\"\n";
  std::string chosen;
  for (const char* choice : {"text \"g\"", "key F2", "text \"r\"", "text \"e\"", "text \"o\"",
                             "text \"a\"", "text \"t\"", "text \"s\""}) {
    chosen += std::string("key Alt-F5\nwait 400\n") + choice + "\nwait 400\n";
  }
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/line.log",
                                     "PC_KEYS=" + Script("wait 1500\n" + chosen + quit)});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const Outcome baseline =
      Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/quit.log",
                       "PC_KEYS=" + Script("wait 1500\n" + quit)});
  EXPECT_EQ(baseline.status, 0);
  ExpectKeysBetweenStartAndEnd(suite_test::ReadFile(dir_ + "/line.log"),
                               suite_test::ReadFile(dir_ + "/quit.log"),
                               "\x13\x44\x13\x46\x13\x43\x13\x41\x13\x47\x13\x45\x13\x42\x13\x48");
}

// Alt held alone for three seconds opens the main menu; its F5 opens the function keys, whose
// Guide goes to the line and closes both.
TEST_F(QuilmarExe, LongAltOpensTheMainMenu) {
  const std::string quit = "wait 500\nkey Alt-Q\nwait 500\ntext \"o\"\n";
  const std::string keys = Script(
      "wait 1500\nhold Alt 3500\nwait 600\ndump\nkey F5\nwait 400\n"
      "text \"g\"\nwait 400\ndump\n" +
      quit);
  const Outcome o = Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/line.log",
                                     "PC_SCREEN_TEXT=" + dir_ + "/screen.txt", "PC_KEYS=" + keys});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kClosing);
  const std::string dumps = suite_test::ReadFile(dir_ + "/screen.txt");
  const size_t second = dumps.find("--- screen", 1);
  ASSERT_NE(second, std::string::npos) << dumps;
  EXPECT_NE(dumps.substr(0, second).find("║Touches MINITEL  F5║"), std::string::npos) << dumps;
  EXPECT_EQ(dumps.substr(second).find("FinMenu"), std::string::npos) << "both menus closed";
  const Outcome baseline =
      Launch({"/C-"}, {"PC_COM1=file:/dev/null", "PC_COM1_LOG=" + dir_ + "/quit.log",
                       "PC_KEYS=" + Script("wait 1500\n" + quit)});
  ExpectKeysBetweenStartAndEnd(suite_test::ReadFile(dir_ + "/line.log"),
                               suite_test::ReadFile(dir_ + "/quit.log"), "\x13\x44");
}

TEST_F(QuilmarExe, NoSerialPort) {
  const Outcome o = Launch({"/C-"}, {"PC_COM1=none"});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "Aucun port série accessible !\n");
}

}  // namespace
}  // namespace core
