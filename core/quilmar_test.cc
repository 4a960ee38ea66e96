// QUILMAR run whole on a test machine: start-up order and options, the main loop decoding the
// line, and the exit routine's closing lines, through modules that record what was asked of them.
#include "core/quilmar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/help_text.h"
#include "platform/bios/bios.h"
#include "platform/devices/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/harness/harness.h"
#include "platform/host/cp437.h"
#include "platform/program.h"
#include "ui/mouse.h"
#include "videotex/screen_cells.h"

namespace core {
namespace {

// What the modules were asked, gathered from the recording modules below.
struct Record {
  int configurationLoads = 0;
  std::string configurationName;
  bool quitDuringConfiguration = false;
  ui::MouseSnapshot mouseAtLoad;
  std::vector<int> modemCommands;
  std::vector<std::string> modemTexts;
  std::vector<uint8_t> sentByTheTerminal;
  int logWrites = 0;
  int endConnections = 0;
  std::vector<uint16_t> services;
  bool macrosModified = false;
  int macroSaves = 0;
  std::vector<int> macrosSent;
  int screenWidthToggles = 0;
  int sidePanelDrawings = 0;
  uint8_t videoModeAtSidePanel = 0;
  std::function<void()> onSidePanel;
};

struct RecordingConfig : config::ConfigPort {
  RecordingConfig(const ModuleParts& p, Record& r)
      : ConfigPort(p.machine, p.state, p.toolkit), record(r) {}
  void LoadConfiguration() override {
    ++record.configurationLoads;
    record.configurationName = std::string(state_.configFileName.view());
    record.mouseAtLoad = ui::SaveMouse(toolkit_);
    if (record.quitDuringConfiguration) state_.QuitRequested = true;
  }
  void ToggleScreenWidth() override { ++record.screenWidthToggles; }
  Record& record;
};

struct RecordingHelp : help::HelpPort {
  RecordingHelp(const ModuleParts& p, Record& r)
      : HelpPort(p.machine, p.state, p.toolkit, p.terminal), record(r) {}
  void DrawSidePanel() override {
    ++record.sidePanelDrawings;
    record.videoModeAtSidePanel = pc::bios::GetVideoMode(machine_);
    if (record.onSidePanel) record.onSidePanel();
  }
  Record& record;
};

struct RecordingModem : modem::ModemPort {
  RecordingModem(const ModuleParts& p, Record& r)
      : ModemPort(p.machine, p.state, p.link), record(r) {}
  void ModemCommand(int command, std::string_view text) override {
    record.modemCommands.push_back(command);
    record.modemTexts.emplace_back(text);
  }
  void SendToLine(const uint8_t* bytes, uint16_t count) override {
    record.sentByTheTerminal.insert(record.sentByTheTerminal.end(), bytes, bytes + count);
    ModemPort::SendToLine(bytes, count);
  }
  Record& record;
};

struct RecordingCosts : costs::CostsPort {
  RecordingCosts(const ModuleParts& p, Record& r)
      : CostsPort(p.machine, p.state, p.toolkit), record(r) {}
  void WriteLogRecord() override {
    ++record.logWrites;
    CostsPort::WriteLogRecord();
  }
  void EndConnection() override {
    ++record.endConnections;
    CostsPort::EndConnection();
  }
  void SelectService(uint16_t index) override { record.services.push_back(index); }
  Record& record;
};

struct RecordingMacros : macros::MacrosPort {
  RecordingMacros(const ModuleParts& p, Record& r)
      : MacrosPort(p.machine, p.state, p.toolkit), record(r) {}
  bool MacrosModified() const override { return record.macrosModified; }
  void SaveMacros() override { ++record.macroSaves; }
  void SendMacro(int n) override { record.macrosSent.push_back(n); }
  Record& record;
};

// One run of the program as the program runner makes it, keeping the program's record to look
// at afterwards.
struct ProgramRun {
  explicit ProgramRun(const std::string& tail, pc::Settings settings = pc::Settings::ForTest())
      : machine(settings) {
    machine.dos().SetCommandTail(tail);
    quilmar = std::make_shared<Quilmar>(machine, [this](const ModuleParts& p, Modules& m) {
      m.config = std::make_unique<RecordingConfig>(p, *record);
      m.help = std::make_unique<RecordingHelp>(p, *record);
      m.modem = std::make_unique<RecordingModem>(p, *record);
      m.costs = std::make_unique<RecordingCosts>(p, *record);
      m.macros = std::make_unique<RecordingMacros>(p, *record);
    });
  }
  // Ctrl-Break after that much machine time.
  void BreakAfter(uint32_t ms) {
    machine.scheduler().After(pc::Nanos(ms) * pc::kNsPerMs,
                              [this] { machine.keyboard().CtrlBreak(); });
  }
  void At(uint32_t ms, std::function<void()> f) {
    machine.scheduler().After(pc::Nanos(ms) * pc::kNsPerMs, std::move(f));
  }
  int Go() {
    try {
      machine.exitCode = uint8_t(quilmar->Run());
    } catch (const pc::ProgramHalt& halt) {
      machine.exitCode = halt.code;
    }
    machine.RunExitChain();
    output = pc::ExitScreenText(machine);
    return machine.exitCode;
  }

  pc::Machine machine;
  std::unique_ptr<Record> record = std::make_unique<Record>();
  std::shared_ptr<Quilmar> quilmar;
  std::string output;
};

pc::Settings WithPort(const std::string& farEnd) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.com[0].farEnd = farEnd;
  return settings;
}

std::string Utf8(std::string_view cp437) {
  return pc::Cp437StringToUtf8(cp437);
}

const std::string kNormalEnd = "Fin NORMALE, Minitel déconnecté.\n";
const std::string kNoCost = "Coût total des liaisons:   0.00 Francs.\n";

TEST(Quilmar, HelpTextAndExitCode1) {
  ProgramRun run(" /r- /?");
  EXPECT_EQ(run.Go(), kExitHelp);
  std::string expected;
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    expected += Utf8(kHelpLines[i]) + "\n";
    if (i == 0) expected += "\n";
  }
  EXPECT_EQ(run.output, expected) << "no closing line: the exit routine was not installed yet";
  EXPECT_EQ(run.record->configurationLoads, 0);
  EXPECT_EQ(pc::bios::GetVideoMode(run.machine), 3);
  EXPECT_FALSE(run.quilmar->link.driverPresent) << "the serial library was shut down";
}

// The help text as the user reads it, written out here rather than taken from the program's own
// table, so that a changed byte in that table shows.
TEST(Quilmar, HelpTextReadsExactly) {
  ProgramRun run(" /AIDE");
  EXPECT_EQ(run.Go(), kExitHelp);
  const std::string expected =
      " QUILMAR.EXE reconnait les contrôles de fonctionnement suivants:\n"
      "\n"
      "   ■ /RTSCTS_OFF ou /R-: Ne pas utiliser le contrôle de flux RTS/CTS\n"
      "     qui permet de profiter des buffers du modem Hayes.\n"
      "   ■ /COMM_DIRECTE ou /CD: Appeler directement les fonctions de communication.\n"
      "   ■ /G1 .. /G4: Ignorer le port série 1 (..4) réservé à la souris.\n"
      "   ■ /SOURIS_OFF ou /S-: Ne pas utiliser la souris.\n"
      "   ■ /SOURIS_GAUCHER ou /SG: Gérer une souris pour gaucher.\n"
      "   ■ /SENSIBILITE=<val> ou /S=<val> avec <val>=1, 2 ou 3...\n"
      "     Fixer la sensibilité de la souris [faible(1) à forte(3)].\n"
      "   ■ /BUZZER_OFF ou /B-: Ne pas utiliser le buzzer du PC pour souligner\n"
      "     les erreurs. (N'interdit pas l'activation de l'alarme sonore...)\n"
      "   ■ /40 pour un écran sur 40 colonnes OU /80 pour 80 colonnes.\n"
      "   ■ /MONO /COUL: Ecran de type MONOchrome ou COULeur.\n"
      "   ■ /EXPLOSE_ON ou /X+: Activer les menus du type \"explosion\".\n"
      "   ■ /HORLOGE_OFF ou /H-: Désactiver le contrôle de connexion\n"
      "     avant d'exécuter un autre programme.\n"
      "   ■ /LAISSE_PRTSC ou /P-: Concerver le \"Shift-PrtSc\" du PC.\n"
      "   ■ /ESPION_OFF ou /E-: Pas de mise à jour de VEVODEZA.INF.\n"
      "   ■ /CONFIG_BASE ou /C-: Pas de demande initiale de configuration.\n"
      "   ■ /DERNIERE_CONFIG ou /DC: Config. de la dernière session.\n"
      "   ■ /CONFIG=<fichier> ou /C=<fichier>: Fichier de configuration à utiliser.\n"
      "   (REM: /DC est prioritaire sur /C-; /C=<fichier> a la priorité absolue !)\n";
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(kHelpLines[1].substr(0, 4), "   \xfe") << "the bullet is CP437 0xFE in memory";
}

TEST(Quilmar, NoSerialPortEndsWithCode4) {
  ProgramRun run(" /C-");
  EXPECT_EQ(run.Go(), kExitNoPort);
  EXPECT_EQ(run.output, "Aucun port série accessible !\n");
}

TEST(Quilmar, FallsBackToThePortThatExists) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.com[1].farEnd = "file:/dev/null";
  ProgramRun run(" /C-", settings);
  run.BreakAfter(500);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.quilmar->state.portIndex, 1);
  EXPECT_EQ(run.output, kNormalEnd + kNoCost);
}

TEST(Quilmar, CtrlBreakEndsNormallyWithoutSavingMacros) {
  ProgramRun run(" /C-", WithPort("file:/dev/null"));
  run.record->macrosModified = true;
  run.BreakAfter(2000);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.output, kNormalEnd + kNoCost);
  EXPECT_TRUE(run.quilmar->state.ctrlBreakEnded);
  EXPECT_EQ(run.record->macroSaves, 0);
  // Reset and initialisation at start, the messages given back at exit; no hang-up.
  EXPECT_EQ(run.record->modemCommands, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(run.record->modemTexts, (std::vector<std::string>{"AT Z0", "", ""}));
  EXPECT_GE(run.machine.Now(), 2 * pc::kNsPerSecond) << "the loop waited for the break";
}

TEST(Quilmar, AltXEndsAndSavesModifiedMacros) {
  ProgramRun run(" /C-", WithPort("file:/dev/null"));
  run.record->macrosModified = true;
  run.At(1000, [&run] {
    std::vector<pc::host::KeyEvent> strokes;
    ASSERT_TRUE(pc::host::KeyStrokesForName("Alt-X", &strokes));
    for (const pc::host::KeyEvent& key : strokes) run.machine.keyboard().HostKey(key);
  });
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.record->macroSaves, 1);
  EXPECT_EQ(run.output, kNormalEnd + kNoCost);
}

// The keyboard's requests reach the program's modules, whichever module answers them.
TEST(Quilmar, TheKeyboardReachesTheOtherModules) {
  ProgramRun run(" /C-", WithPort("file:/dev/null"));
  uint32_t at = 1000;
  for (const char* name : {"F5", "F6", "F7", "PgDn", "Alt-F2"}) {
    run.At(at += 200, [&run, name] {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes));
      for (const pc::host::KeyEvent& key : strokes) run.machine.keyboard().HostKey(key);
    });
  }
  // Ctrl and Shift held with F3 until the program has read it: macro 3.
  std::vector<pc::host::KeyEvent> macro;
  ASSERT_TRUE(pc::host::KeyStrokesForName("Ctrl-Shift-F3", &macro));
  run.At(at += 200, [&run, macro] {
    for (size_t i = 0; i < 4; ++i) run.machine.keyboard().HostKey(macro[i]);
  });
  run.At(at += 200, [&run, macro] {
    for (size_t i = 4; i < macro.size(); ++i) run.machine.keyboard().HostKey(macro[i]);
  });
  run.BreakAfter(at + 500);
  int drawingsAtStart = -1;
  run.At(1100, [&] { drawingsAtStart = run.record->sidePanelDrawings; });
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.record->modemCommands, (std::vector<int>{0, 1, 10, 14, 15, 2}));
  EXPECT_EQ(run.record->sidePanelDrawings, drawingsAtStart + 1);
  EXPECT_EQ(run.quilmar->state.SidePanelPage, 2);
  EXPECT_EQ(run.record->screenWidthToggles, 1);
  EXPECT_EQ(run.record->macrosSent, (std::vector<int>{3}));
}

// Alt held alone: the timer counts, and the keyboard opens the main menu once about three seconds
// after the press; a shorter press opens nothing.
TEST(Quilmar, AltHeldAloneOpensTheMainMenuAfterThreeSeconds) {
  struct MenuPeers : keyboard::KeyboardPeers {
    explicit MenuPeers(pc::Machine& m) : machine(m) {}
    void OpenMenu(std::string_view name) override {
      if (name == "MAIN") openedAt.push_back(machine.Now());
    }
    pc::Machine& machine;
    std::vector<pc::Nanos> openedAt;
  };
  for (const uint32_t holdMs : {2500u, 4500u}) {
    ProgramRun run(" /C-", WithPort("file:/dev/null"));
    MenuPeers peers(run.machine);
    run.quilmar->modules.keyboard->SetPeers(peers);
    const uint32_t pressAt = 1000;
    run.At(pressAt, [&run] { run.machine.keyboard().HostKey({0x38, false, true}); });
    run.At(pressAt + holdMs, [&run] { run.machine.keyboard().HostKey({0x38, false, false}); });
    run.BreakAfter(pressAt + holdMs + 500);
    EXPECT_EQ(run.Go(), kExitNormal);
    ASSERT_EQ(peers.openedAt.size(), holdMs > 3100 ? 1u : 0u) << holdMs;
    if (peers.openedAt.empty()) continue;
    const double afterPressMs = double(peers.openedAt[0]) / pc::kNsPerMs - pressAt;
    EXPECT_GT(afterPressMs, 2900) << "55 ticks of 54.9 ms";
    EXPECT_LT(afterPressMs, 3200);
  }
}

TEST(Quilmar, QuitDuringTheConfigurationEndsWithCode2) {
  ProgramRun run("", WithPort("file:/dev/null"));
  run.record->quitDuringConfiguration = true;
  EXPECT_EQ(run.Go(), kExitQuitAtStart);
  EXPECT_EQ(run.record->configurationLoads, 1) << "asked without a name";
  EXPECT_EQ(run.record->configurationName, "");
  EXPECT_EQ(run.output, "Fin de QUILMAR sur Ctrl_Break ou Alt-X.\n" + kNoCost);
  EXPECT_TRUE(run.record->modemCommands.empty()) << "the link was not open yet";
}

// While the configuration is chosen at start the pointer cannot leave the box's line.
TEST(Quilmar, TheConfigurationBoxHoldsThePointer) {
  ProgramRun run("", WithPort("file:/dev/null"));
  run.BreakAfter(1000);
  EXPECT_EQ(run.Go(), kExitNormal);
  const ui::MouseSnapshot& m = run.record->mouseAtLoad;
  EXPECT_EQ(std::vector<int>({m.minColumn, m.maxColumn, m.minRow, m.maxRow}),
            std::vector<int>({22, 22, 23, 23}));
}

TEST(Quilmar, ConfigurationOptionPrecedence) {
  struct Case {
    const char* tail;
    int loads;
    const char* name;
  };
  const Case cases[] = {
      {" /C-", 0, ""},
      {" /DC /C-", 1, "C:\\QUILMAR\\LASTCONF.CNF"},
      {" /DC /C=maconf", 1, "MACONF.CNF"},
      {" /C- /CONFIG=autre.txt", 1, "AUTRE.CNF"},
  };
  for (const Case& k : cases) {
    pc::Settings settings = WithPort("file:/dev/null");
    settings.programPath = "C:\\QUILMAR\\QUILMAR.EXE";
    ProgramRun run(k.tail, settings);
    run.BreakAfter(2000);
    EXPECT_EQ(run.Go(), kExitNormal) << k.tail;
    EXPECT_EQ(run.record->configurationLoads, k.loads) << k.tail;
    EXPECT_EQ(run.record->configurationName, k.name) << k.tail;
  }
}

TEST(Quilmar, OptionsReachTheTerminalState) {
  ProgramRun run(
      " /C- /r-/s- /b-/X+ /h- /p- /e- /sg /S=2 /mono /coul /40 /80 /g2 /cd /from_install",
      WithPort("file:/dev/null"));
  run.BreakAfter(100);
  EXPECT_EQ(run.Go(), kExitNormal);
  const state::TerminalState& st = run.quilmar->state;
  EXPECT_FALSE(st.flowControl);
  EXPECT_FALSE(st.MousePresent);
  EXPECT_FALSE(st.SoundEnabled);
  EXPECT_TRUE(st.ExplodingFrames);
  EXPECT_TRUE(st.noConnectionCheck);
  EXPECT_FALSE(st.hookPrintScreen);
  EXPECT_FALSE(st.logEnabled);
  EXPECT_TRUE(st.LeftHanded);
  EXPECT_EQ(st.MouseSensitivity, 25);
  EXPECT_EQ(st.ColourScreen, 'O') << "/COUL wins over /MONO";
  EXPECT_EQ(st.ScreenColumns, 80) << "/80 wins over /40";
  EXPECT_EQ(run.record->videoModeAtSidePanel, 3) << "VideoTex on the 80-column screen";
  EXPECT_EQ(st.mouseReservedPort, 1);
  EXPECT_TRUE(st.DirectCalls);
  EXPECT_TRUE(st.fromInstall);
  EXPECT_TRUE(st.initialised);
}

TEST(Quilmar, StartsUnmaskedInVideoTex) {
  ProgramRun run(" /C-", WithPort("file:/dev/null"));
  // The side panel is drawn after the mode switch and again once the terminal screen is reset;
  // what counts is the state after the last time.
  uint8_t masked = 1;
  int row = 0;
  uint16_t statusCell = 0;
  run.record->onSidePanel = [&] {
    Quilmar& q = *run.quilmar;
    masked = q.terminal.screen.masked;
    row = videotex::GetCursor(q.terminal).row;
    statusCell = videotex::ReadCell(q.terminal, 1, 1);
  };
  run.BreakAfter(100);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(masked, 0);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(statusCell, 0x07FF);
  EXPECT_EQ(pc::bios::GetVideoMode(run.machine), 3) << "the start mode is given back";
}

// The modes light the PC's own Caps Lock and Scroll Lock through the toolkit.
TEST(Quilmar, TheLocksFollowTheMode) {
  ProgramRun run(" /C-", WithPort("file:/dev/null"));
  constexpr uint8_t kLocks = pc::bda::kCapsLock | pc::bda::kScrollLock;
  auto locks = [&run] {
    return uint8_t(run.machine.memory().Peek(pc::bda::kSegment, pc::bda::kKeyboardFlags) & kLocks);
  };
  uint8_t inVideoTex = 0, inMixte = kLocks;
  run.At(1000, [&] { inVideoTex = locks(); });
  run.At(1200, [&run] {
    std::vector<pc::host::KeyEvent> strokes;
    ASSERT_TRUE(pc::host::KeyStrokesForName("Alt-F3", &strokes));
    for (const pc::host::KeyEvent& key : strokes) run.machine.keyboard().HostKey(key);
  });
  run.At(1500, [&] { inMixte = locks(); });
  run.BreakAfter(1600);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(inVideoTex, kLocks);
  EXPECT_EQ(inMixte, 0);
  EXPECT_EQ(run.quilmar->state.mode, state::kMixte);
}

class LineFile {
 public:
  explicit LineFile(const std::string& bytes) {
    char name[] = "/tmp/quilmar_line_XXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~LineFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Quilmar, MainLoopDecodesTheLine) {
  // A Minitel connection as the Minitel reports it, a page of the 3615 kiosk, and its end.
  std::string page =
      "\x13Y\x13S\x0c\x1f\x44\x63"
      "3615"
      "\x1f\x4c\x41"
      "Bonjour";
  const LineFile line(page);
  ProgramRun run(" /C-", WithPort("file:" + line.path()));
  std::string screenDuring;
  bool connectedDuring = false;
  run.At(4000, [&] {
    screenDuring = pc::TextDump(run.machine);
    connectedDuring = run.quilmar->state.connected;
  });
  run.BreakAfter(4500);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_TRUE(connectedDuring);
  // Where the page put them: the kiosk number at row 4, column 35 of the page and the greeting at
  // row 12, column 1, that is screen rows 5 and 13 under the status row; the cursor after it.
  std::vector<std::string> rows;
  for (size_t at = 0; at < screenDuring.size();) {
    const size_t end = screenDuring.find('\n', at);
    rows.push_back(screenDuring.substr(at, end - at));
    at = end == std::string::npos ? screenDuring.size() : end + 1;
  }
  ASSERT_EQ(rows.size(), 26u) << screenDuring;
  EXPECT_EQ(rows[0], "--- screen 40x25 mode 1 cursor 8,13");
  EXPECT_EQ(rows[5], std::string(34, ' ') + "3615  ") << screenDuring;
  EXPECT_EQ(rows[13], "Bonjour" + std::string(33, ' ')) << screenDuring;
  // The status row: the alarm's note, the chronometer running and the connected mark.
  EXPECT_EQ(rows[1], std::string(28, ' ') + "♫00:00:02 C ") << screenDuring;
  for (size_t row = 2; row < rows.size(); ++row) {
    if (row == 5 || row == 13) continue;
    EXPECT_EQ(rows[row], std::string(40, ' ')) << "row " << row << " stays blank";
  }
  EXPECT_EQ(run.record->services, (std::vector<uint16_t>{4})) << "identified once";
  // Ended by Ctrl-Break while connected: the exit routine hangs up and logs, and says that the
  // line, and so the log, are in doubt since nothing confirmed the hang-up.
  EXPECT_EQ(run.record->modemCommands, (std::vector<int>{0, 1, 2, 14}));
  EXPECT_EQ(run.record->logWrites, 1);
  EXPECT_EQ(run.output, kNormalEnd + "Déconnex. NON SURE,fichiers NON à jour.\n" + kNoCost);
}

TEST(Quilmar, ConnectionEndFromTheLineIsLogged) {
  const LineFile line(
      "\x13Y\x13S\x0c"
      "page\x13Y\x13S");
  ProgramRun run(" /C-", WithPort("file:" + line.path()));
  run.BreakAfter(4000);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.record->endConnections, 1);
  EXPECT_EQ(run.record->logWrites, 1) << "written by the main loop";
  EXPECT_EQ(run.output, kNormalEnd + kNoCost);
}

// The screen model's own replies reach the line through the modem module it was wired to.
TEST(Quilmar, CursorPositionReplyGoesThroughTheModem) {
  const LineFile line(
      "\x0c\x1f\x44\x63"
      "\x1b\x61");
  ProgramRun run(" /C-", WithPort("file:" + line.path()));
  run.BreakAfter(2000);
  EXPECT_EQ(run.Go(), kExitNormal);
  EXPECT_EQ(run.record->sentByTheTerminal, (std::vector<uint8_t>{0x1F, 0x44, 0x63}));
}

}  // namespace
}  // namespace core
