// The configuration module on a machine of its own: saving under a name asked for, the question
// before replacing a file, a failed save, loads and what they hand to the other modules, and the
// printer port kept among those the machine has.
#include "config/config_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "serial/serial_link.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_test_support.h"
#include "videotex/terminal.h"

namespace config {
namespace {

namespace cnf = formats::cnf;

// The requests of the module, in the order they came.
struct RecordingPeers : ConfigPeers {
  void CollectSettings(cnf::ConfigRecord& r) override { r.values[cnf::kHeure] = clockShown; }
  void ApplySettings(const cnf::ConfigRecord& r) override {
    calls.push_back("apply " + std::to_string(r.values[cnf::kHeure]));
  }
  void LoadMacros(std::string_view name) override {
    calls.push_back("macros " + std::string(name));
  }
  void LoadPriceFile(std::string_view name) override {
    calls.push_back("prices " + std::string(name));
  }
  void SelectModemDriver() override { calls.push_back("modem"); }
  void ResetModem() override { calls.push_back("reset"); }
  // What lies under the settings screen is drawn by these: a mark in the box's area shows whether
  // it is still there once the box closes.
  void ResetTerminalScreen() override {
    calls.push_back("terminal");
    if (tk != nullptr) ui::SetCellAt(*tk, 10, 12, 'T', 0x07);
  }
  void DrawModePanel() override { calls.push_back("mode panel"); }
  void DrawSidePanel() override {
    calls.push_back("side panel");
    if (tk != nullptr) ui::SetCellAt(*tk, 41, 12, 'S', 0x07);
  }
  void SelectService(uint16_t n) override { calls.push_back("service " + std::to_string(n)); }
  ui::Toolkit* tk = nullptr;
  uint8_t clockShown = 0;
  std::vector<std::string> calls;
};

pc::Settings MachineSettings(const std::string& drive, uint8_t parallelPorts) {
  pc::Settings s = pc::Settings::ForTest();
  s.drives[2] = drive;
  s.machine.parallelPorts = parallelPorts;
  return s;
}

class ConfigRig : public ::testing::Test {
 protected:
  explicit ConfigRig(uint8_t parallelPorts = 3)
      : machine(MachineSettings(dir.path(), parallelPorts)),
        tk(machine, state),
        link(machine),
        terminal(machine, state),
        module(machine, state, tk, link, terminal) {
    ui::InitToolkit(tk);
    module.SetPeers(peers);
  }

  void At(uint32_t ms, std::function<void()> f) {
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs, std::move(f));
  }
  void Type(std::string_view text, uint32_t startMs) {
    for (char c : text) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForChar(uint8_t(c), &strokes)) << c;
      At(startMs, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      startMs += 100;
    }
  }
  void Key(const std::string& name, uint32_t ms) {
    std::vector<pc::host::KeyEvent> strokes;
    ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
    At(ms, [this, strokes] {
      for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
    });
  }
  // A click at a screen cell with the buttons given: press, 150 ms held, release.
  void ClickAt(uint32_t ms, int column, int row, uint8_t buttons = ui::kLeftButton) {
    At(ms, [this, column, row, buttons] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, buttons});
    });
    At(ms + 150, [this, column, row] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, 0});
    });
  }
  std::string HostFile(const std::string& name) {
    return suite_test::ReadFile(dir.path() + "/" + name);
  }
  void Write(const std::string& name, const std::string& text) {
    suite_test::WriteFile(dir.path() + "/" + name, text);
  }
  bool ScreenShows(std::string_view text) {
    for (int row = 1; row <= 25; ++row) {
      if (ui::testing::RowText(tk, row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  suite_test::TempDir dir{"config_module"};
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit tk;
  serial::ComLink link;
  videotex::Terminal terminal;
  RecordingPeers peers;
  ConfigModule module;
};

TEST_F(ConfigRig, SaveAsksForANameAndForcesCnf) {
  Type("MINE.TXT", 200);
  Key("Enter", 1200);
  EXPECT_TRUE(module.SaveConfigurationFile("", true));
  EXPECT_EQ(module.ConfigurationName(), "MINE.CNF");
  const std::string saved = HostFile("MINE.CNF");
  EXPECT_EQ(saved.substr(0, 45), cnf::kHeader);
  EXPECT_EQ(saved.back(), '\x1A');
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/MINE.TXT"));
}

// The name box proposes the configuration directory until a configuration has a name, then that
// name.
TEST_F(ConfigRig, TheNameBoxProposesTheDirectoryThenTheLastName) {
  std::filesystem::create_directory(dir.path() + "/CNF");
  machine.dos().SetEnv("CNFPATH", "C:\\CNF");
  module.Start(false);
  Write("CNF/A.CNF", "_AIDE=2\r\n");
  std::vector<std::string> boxes;
  const auto box = [&] {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = ui::testing::RowText(tk, row);
      if (text.find("Nom: ") != std::string::npos) boxes.push_back(text.substr(text.find("Nom: ")));
    }
  };
  At(500, box);
  Key("Esc", 700);
  EXPECT_FALSE(module.SaveConfigurationFile("", true));
  ASSERT_TRUE(module.LoadConfigurationFile("A", false));
  At(500, box);
  Key("Esc", 700);
  EXPECT_FALSE(module.SaveConfigurationFile("", true));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].substr(0, 14), "Nom:  C:\\CNF\\ ");
  EXPECT_EQ(boxes[1].substr(0, 19), "Nom:  C:\\CNF\\A.CNF ");
}

TEST_F(ConfigRig, AnEscapedNameWritesNothing) {
  Type("MINE", 200);
  Key("Esc", 800);
  EXPECT_FALSE(module.SaveConfigurationFile("", true));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/MINE.CNF"));
  EXPECT_EQ(module.ConfigurationName(), "*.CNF");
}

TEST_F(ConfigRig, ReplacingAFileIsAskedFirst) {
  struct Case {
    const char* answer;
    bool interactive;
    bool replaced;
  };
  const Case cases[] = {{"N", true, false},
                        {"x", true, false},
                        {"O", true, true},
                        {"o", true, true},
                        {"", false, true}};
  for (const Case& c : cases) {
    Write("OLD.CNF", "ancien");
    if (*c.answer) Type(c.answer, 300);
    EXPECT_EQ(module.SaveConfigurationFile("OLD", c.interactive), c.replaced) << c.answer;
    EXPECT_EQ(HostFile("OLD.CNF") != "ancien", c.replaced) << c.answer;
  }
}

TEST_F(ConfigRig, AFailedSaveKeepsTheNameItHad) {
  ASSERT_TRUE(module.SaveConfigurationFile("FIRST", false));
  // A directory of that name stands in the way of the file.
  std::filesystem::create_directory(dir.path() + "/SECOND.CNF");
  EXPECT_FALSE(module.SaveConfigurationFile("SECOND", false));
  EXPECT_EQ(module.ConfigurationName(), "FIRST.CNF");
}

TEST_F(ConfigRig, ALoadHandsItsSettingsOnInOrder) {
  Write("A.CNF", "_HEURE=1\r\n07 M.MAC@\r\n08 P.PRX@\r\n");
  struct Case {
    bool interactive;
    bool connected;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {false, false, {"apply 1", "macros M.MAC", "prices P.PRX", "modem"}},
      {true, false, {"apply 1", "macros M.MAC", "prices P.PRX", "modem", "reset"}},
      {true, true, {"apply 1"}},
  };
  for (const Case& c : cases) {
    peers.calls.clear();
    state.connected = c.connected;
    EXPECT_TRUE(module.LoadConfigurationFile("A", c.interactive));
    EXPECT_EQ(peers.calls, c.calls) << c.interactive << c.connected;
  }
}

TEST_F(ConfigRig, WhatALoadSetsInTheSharedState) {
  Write("A.CNF",
        "_MODEM=2\r\n_PRIORT=1\r\n_COM=3\r\n_RECALL=1\r\n_COULR=0\r\n_POPGR=5\r\n_POPTXT=9\r\n"
        "_TEMPO=5\r\n_EOL=3\r\n_MODTRM=4\r\n");
  ASSERT_TRUE(module.LoadConfigurationFile("A", false));
  EXPECT_EQ(state.modemControl, 2);
  EXPECT_TRUE(state.MinitelPriority);
  EXPECT_EQ(state.portIndex, 2);
  EXPECT_EQ(state.autoRedial, 'O');
  EXPECT_EQ(state.ColourScreen, 'N');
  EXPECT_EQ(tk.palette.configured[0], (ui::ColourPair{9, 5}));
  // Applied last: a monochrome screen shows its fixed information colours.
  EXPECT_EQ(tk.palette.InUse(ui::Panel::kInfo), (ui::ColourPair{0, 7}));
  EXPECT_EQ(state.MessageDelay, 2);
  EXPECT_EQ(state.CaptureEol, 3);
  EXPECT_EQ(state.mode, 4);
  EXPECT_EQ(state.ScreenColumns, 80);
  EXPECT_TRUE(state.flowControl);  // a modem: the start-up choice
  // ... and what a save then writes back.
  const cnf::ConfigRecord r = module.CurrentRecord();
  EXPECT_EQ(r.values[cnf::kTempo], 4);
  EXPECT_EQ(r.values[cnf::kCom], 3);
  EXPECT_EQ(r.values[cnf::kPopGr], 5);
  Write("B.CNF", "_MODEM=1\r\n");
  ASSERT_TRUE(module.LoadConfigurationFile("B", false));
  EXPECT_FALSE(state.flowControl);  // the Minitel protocol runs without a handshake
  EXPECT_EQ(state.portIndex, 2);    // a load never resets what the file does not mention
}

TEST_F(ConfigRig, AFileThatCannotBeReadChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"NONE", "", "Erreur d'accès au(x) .CNF"},
      {"BIG", "_AIDE=5\r\n" + std::string(70000, ' '), "Mémoire centrale saturée."},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) Write(std::string(c.name) + ".CNF", c.text);
    state.MessageDelay = 0;
    Key("Esc", 2000);
    peers.calls.clear();
    bool shown = false;
    At(1000, [&] { shown = ScreenShows(c.message); });
    EXPECT_FALSE(module.LoadConfigurationFile(c.name, false)) << c.name;
    EXPECT_TRUE(shown) << c.name;
    EXPECT_TRUE(peers.calls.empty()) << c.name;
    EXPECT_EQ(module.ConfigurationName(), "*.CNF");
  }
}

// COM1 and COM3 have a UART, COM2 and COM4 none.
pc::Settings TwoPorts(const std::string& drive) {
  pc::Settings s = MachineSettings(drive, 1);
  s.com[0].farEnd = "file:/dev/null";
  s.com[1].farEnd = "none";
  s.com[2].farEnd = "file:/dev/null";
  s.com[3].farEnd = "none";
  return s;
}

TEST(ConfigLine, ALoadOnceTheLineIsOpenSelectsItsPortOrThePresentOne) {
  suite_test::TempDir dir{"config_line"};
  pc::Machine machine(TwoPorts(dir.path()));
  state::TerminalState state;
  ui::Toolkit tk(machine, state);
  serial::ComLink link(machine);
  videotex::Terminal terminal(machine, state);
  ConfigModule module(machine, state, tk, link, terminal);
  ui::InitToolkit(tk);
  ASSERT_TRUE(serial::ComStartup(link));
  ASSERT_EQ(serial::ComOpenLink(link, serial::OpenVariant::kStartUp), serial::OpenResult::kOpened);
  struct Case {
    const char* com;
    uint16_t port;
  };
  const Case cases[] = {{"3", 2}, {"2", 0}, {"4", 0}, {"1", 0}, {"3", 2}};
  for (const Case& c : cases) {
    suite_test::WriteFile(dir.path() + "/L.CNF", std::string("_COM=") + c.com + "\r\n");
    ASSERT_TRUE(module.LoadConfigurationFile("L", false));
    EXPECT_EQ(state.portIndex, c.port) << c.com;
    EXPECT_EQ(link.settings.portIndex, c.port) << c.com;
  }
  serial::ComShutdown(link);
}

class PrinterPorts : public ConfigRig, public ::testing::WithParamInterface<int> {
 protected:
  PrinterPorts() : ConfigRig(uint8_t(GetParam())) {}
};

TEST_P(PrinterPorts, ThePrinterPortIsOneTheMachineHas) {
  const int ports = GetParam();
  for (int lpt = 1; lpt <= 3; ++lpt) {
    Write("P.CNF", "_LPT=" + std::to_string(lpt) + "\r\n");
    ASSERT_TRUE(module.LoadConfigurationFile("P", false));
    const int expected = ports <= 1 ? 0 : std::min(lpt, ports) - 1;
    EXPECT_EQ(state.PrinterPort, expected) << "LPT" << lpt << " of " << ports;
  }
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, PrinterPorts, ::testing::Values(1, 2, 3));

}  // namespace
// The screen as drawn, read while it waits, and what a key sequence leaves.
class ScreenRig : public ConfigRig {
 protected:
  // The 40-column screen of the VideoTex page.
  ScreenRig() { pc::bios::SetVideoMode(machine, 1); }
  std::vector<std::string> Shown(const std::vector<std::string>& keys) {
    uint32_t ms = 300;
    for (const std::string& k : keys) Key(k, ms += 200);
    std::vector<std::string> rows;
    // After the last key's beep, if it was refused.
    At(ms + 800, [&] {
      for (int row = 3; row <= 24; ++row) rows.push_back(ui::testing::RowText(tk, row, 1, 40));
    });
    Key("Esc", ms + 900);
    module.ConfigurationScreen();
    return rows;
  }
};

TEST_F(ScreenRig, DrawnWithItsValuesAndPointer) {
  const std::vector<std::string> expected = {
      "╔══════════════════════════════════════╗", "║  INITIALISATION DE L'ENVIRONNEMENT   ║",
      "╟──────────────────────────────────────╢", "║ » Voie de comm. (1 à 4).... COM1:    ║",
      "║   Protocole de l'ETCD...... Protocole║", "║   PRiorité de l'émulation.. Réduite  ║",
      "║   Ligne connectée.......... Aucune   ║", "║   EXtinction de l'écran....   4 min. ║",
      "║   Mode d'affichage.........  40 col. ║", "║   Type de l'écran.......... COULEUR  ║",
      "║   TYpe de menu.............  Chainé  ║", "║   Durée messages à l'écran. 2 sec.   ║",
      "║   Affichage de l'Heure..... Non      ║", "║   Affichage tps de Connex.. OUI      ║",
      "║   Déconnex. automatiQue.... INACTIVE ║", "║   Reconnex. automatIque.... INACTIVE ║",
      "║   Alarme sonore............  ACTIVE  ║", "║   Période à Signaler.......  3  min. ║",
      "║   Durée de la soNnerie..... 1  sec.  ║", "║   POrt de l'imprimante..... LPT1:    ║",
      "║    rEstitue init.     saUve init.    ║", "╚[Shft]L|↑,↓,←,→,Up,Dn,Hm,Ed;Fin:Esc|RC╝",
  };
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  EXPECT_EQ(Shown({}), expected);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);  // the area under it is back
}

struct KeysCase {
  std::vector<std::string> keys;
  int row;
  std::string shown;  // columns 1..40 of that row
};

class ScreenKeys : public ScreenRig, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(ScreenKeys, StepTheirRows) {
  const std::vector<std::string> rows = Shown(GetParam().keys);
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[size_t(GetParam().row - 3)], GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ScreenKeys,
    ::testing::Values(
        KeysCase{{"x"}, 10, "║ » EXtinction de l'écran....   5 min. ║"},
        KeysCase{{"Shift-X"}, 10, "║ » EXtinction de l'écran....   3 min. ║"},
        KeysCase{{"Up", "Right"}, 22, "║ » POrt de l'imprimante..... LPT2:    ║"},
        KeysCase{{"End", "Left"}, 22, "║ » POrt de l'imprimante..... LPT3:    ║"},
        KeysCase{{"Home", "Up", "Down"}, 6, "║ » Voie de comm. (1 à 4).... COM1:    ║"},
        KeysCase{
            {"s", "s", "s", "s", "s", "s", "s"}, 20, "║ » Période à Signaler....... 10  min. ║"},
        KeysCase{{"d", "d", "d", "d"}, 14, "║ » Durée messages à l'écran. Infinie  ║"},
        KeysCase{{"r"}, 8, "║ » PRiorité de l'émulation.. Etendue  ║"}));

TEST_F(ScreenRig, APortChangeWhileConnectedIsRefusedWithABeep) {
  state.connected = true;
  const std::vector<std::string> rows = Shown({"v", "3"});
  EXPECT_EQ(rows[3], "║ » Voie de comm. (1 à 4).... COM1:    ║");
  ASSERT_EQ(machine.speaker().tones().size(), 2u);
  EXPECT_EQ(machine.speaker().tones()[0].hertz, 500);
}

TEST_F(ScreenRig, RefusalsBeepAndChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    bool connected;
    uint8_t modemControl;
    int row;
    std::string shown;
  };
  const Case cases[] = {
      {"no call to bill", {"l"}, false, 1, 9, "║ » Ligne connectée.......... Aucune   ║"},
      {"protocol in a call", {"p"}, true, 1, 7, "║ » Protocole de l'ETCD...... Protocole║"},
      {"no chronometer without modem",
       {"c"},
       false,
       0,
       16,
       "║ » Affichage tps de Connex.. OUI      ║"},
      {"no hang-up without modem", {"q"}, false, 0, 17, "║ » Déconnex. automatiQue.... INACTIVE ║"},
      {"no alarm without modem", {"a"}, false, 0, 19, "║ » Alarme sonore............  ACTIVE  ║"},
      {"no redial without Hayes", {"i"}, false, 1, 18, "║ » Reconnex. automatIque.... INACTIVE ║"},
  };
  for (const Case& c : cases) {
    state.connected = c.connected;
    state.modemControl = c.modemControl;
    const size_t tones = machine.speaker().tones().size();
    const std::vector<std::string> rows = Shown(c.keys);
    EXPECT_EQ(rows[size_t(c.row - 3)], c.shown) << c.what;
    ASSERT_EQ(machine.speaker().tones().size(), tones + 1) << c.what;
    EXPECT_EQ(machine.speaker().tones().back().hertz, 500) << c.what;
  }
}

TEST_F(ScreenRig, AStepTakesEffectAtOnceAndMarksTheChange) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int row;
    std::string shown;
  };
  state.connected = true;
  const Case cases[] = {
      {"the service billed", {"l", "l"}, 9, "║ » Ligne connectée.......... 36-13    ║"},
      {"back to none", {"Shift-L", "Shift-L"}, 9, "║ » Ligne connectée.......... Aucune   ║"},
      {"monochrome", {"t"}, 12, "║ » Type de l'écran.......... MONOCHR  ║"},
      {"hang-up after 2 minutes", {"q"}, 17, "║ » Déconnex. automatiQue....   2 min. ║"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows = Shown(c.keys);
    EXPECT_EQ(rows[size_t(c.row - 3)], c.shown) << c.what;
    EXPECT_EQ(rows[1], "║  INITIALISATION DE L'ENVIRONNEMENT * ║") << c.what;
  }
  EXPECT_EQ(state.ColourScreen, 'N');
  EXPECT_EQ(module.CurrentRecord().values[cnf::kMaxCnx], 2);
  EXPECT_NE(std::find(peers.calls.begin(), peers.calls.end(), "service 2"), peers.calls.end());
}

TEST_F(ScreenRig, WithoutAModemTheCallDisplaysGoAndTheirMarksWithThem) {
  state.modemControl = state::kHayesControl;
  state.autoRedial = 'O';
  state.flowControl = false;
  // The status row as the timer leaves it: the alarm's note, the chronometer, the hang-up mark.
  for (int column = 29; column <= 40; ++column) ui::SetCellAt(tk, column, 1, '#', 0x70);
  peers.calls.clear();
  const std::vector<std::string> rows = Shown({"p"});
  EXPECT_EQ(rows[7 - 3], "║ » Protocole de l'ETCD......   Aucun  ║");
  EXPECT_EQ(state.modemControl, state::kNoModemControl);
  EXPECT_EQ(state.autoRedial, 'N');
  EXPECT_TRUE(state.flowControl) << "no modem: RTS/CTS as chosen at start";
  const cnf::ConfigRecord r = module.CurrentRecord();
  EXPECT_EQ(r.values[cnf::kChrono], 0);
  EXPECT_EQ(r.values[cnf::kSon], 0);
  EXPECT_EQ(r.values[cnf::kMaxCnx], 0);
  EXPECT_EQ(ui::testing::RowText(tk, 1, 29, 40), "         ## ") << "note, chronometer, mark";
  EXPECT_NE(std::find(peers.calls.begin(), peers.calls.end(), "modem"), peers.calls.end());
}

// What the screen changes under itself shows once it closes: the box is closed first, the change
// made, the box drawn again.
TEST_F(ScreenRig, WhatChangesUnderTheScreenShowsWhenItCloses) {
  peers.tk = &tk;
  ui::testing::FillScreen(tk);
  state.ModePanelShown = true;
  Shown({"p"});  // the protocol: the empty screen and its mode panel again
  EXPECT_EQ(ui::CellAt(tk, 10, 12) & 0xFF, 'T');

  ui::testing::FillScreen(tk);
  state.ModePanelShown = false;
  const std::vector<uint16_t> page = ui::SaveArea(tk, 0, 1, 39, 24, true);
  Shown({"m"});
  EXPECT_EQ(state.ScreenColumns, 80);
  EXPECT_EQ(ui::ScreenWidth(tk), 80);
  EXPECT_EQ(state.ColumnOffset, 40);
  EXPECT_EQ(ui::SaveArea(tk, 0, 1, 39, 24, true), page) << "the page, not the box";
  EXPECT_EQ(ui::CellAt(tk, 41, 12) & 0xFF, 'S') << "the side panel drawn";
  Shown({"m"});
  EXPECT_EQ(ui::ScreenWidth(tk), 40);
  EXPECT_EQ(ui::SaveArea(tk, 0, 1, 39, 24, true), page);

  // E: a file of another width and other line equipment.
  Write("W.CNF", "_MODCRT=80\r\n_MODEM=0\r\n");
  peers.calls.clear();
  Shown({"e", "W", "Enter"});
  EXPECT_EQ(ui::ScreenWidth(tk), 80);
  EXPECT_EQ(ui::CellAt(tk, 10, 12) & 0xFF, 'T') << "the empty screen, not the box";
  EXPECT_EQ(ui::CellAt(tk, 41, 12) & 0xFF, 'S') << "the side panel drawn";
  std::vector<uint16_t> expected = page;
  expected[size_t((12 - 2) * 40 + 10 - 1)] = uint16_t('T' | 0x07 << 8);
  EXPECT_EQ(ui::SaveArea(tk, 0, 1, 39, 24, true), expected) << "the page kept at the left";
}

TEST_F(ScreenRig, TheWidthIsRefusedOnEightyColumnPages) {
  state.mode = state::kMixte;
  const std::vector<std::string> rows = Shown({"m"});
  EXPECT_EQ(rows[11 - 3], "║ » Mode d'affichage.........  40 col. ║");
  EXPECT_EQ(machine.speaker().tones().size(), 1u);
}

// U saves under a name asked for, E loads it back; a load or a save clears the change mark.
TEST_F(ScreenRig, SavedThenLoadedBack) {
  std::vector<std::string> rows;
  Key("x", 300);  // blanking after 5 minutes
  Key("u", 500);
  Type("MINE", 800);
  Key("Enter", 1300);
  Key("x", 1800);  // 6, not saved
  At(2100, [&] { rows.push_back(ui::testing::RowText(tk, 4, 1, 40)); });
  Key("e", 2300);
  Type("MINE", 2800);
  Key("Enter", 3300);
  At(4000, [&] {
    rows.push_back(ui::testing::RowText(tk, 4, 1, 40));
    rows.push_back(ui::testing::RowText(tk, 10, 1, 40));
  });
  Key("Esc", 4200);
  module.ConfigurationScreen();
  EXPECT_NE(HostFile("MINE.CNF").find("\r\n_ECROFF=5 "), std::string::npos);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "║  INITIALISATION DE L'ENVIRONNEMENT * ║");
  EXPECT_EQ(rows[1], "║  INITIALISATION DE L'ENVIRONNEMENT   ║");
  EXPECT_EQ(rows[2], "║ » EXtinction de l'écran....   5 min. ║");
}

// A load that fails asks again until the user gives up.
TEST_F(ScreenRig, ALoadThatFailsAsksAgain) {
  Write("BAD.CNF", std::string(70000, ' '));
  std::vector<bool> shown;
  Key("e", 300);
  Type("BAD", 700);
  Key("Enter", 1200);
  At(2000, [&] { shown.push_back(ScreenShows("Mémoire centrale saturée.")); });
  Key("Esc", 2500);  // the error's box
  At(3500, [&] { shown.push_back(ScreenShows("Configuration: ")); });
  Key("Esc", 4000);  // the chooser again, cancelled
  At(4500, [&] { shown.push_back(ScreenShows("INITIALISATION")); });
  Key("Esc", 5000);  // the screen
  state.MessageDelay = 0;
  module.ConfigurationScreen();
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
}

TEST_F(ScreenRig, ClicksStepTheirRowsAndTheLeftButtonStaysLeft) {
  ASSERT_TRUE(ui::MouseInit(tk));
  state.LeftHanded = true;
  std::vector<std::string> rows;
  ClickAt(300, 20, 10, ui::kRightButton);  // forwards: 5
  ClickAt(1000, 20, 20, ui::kLeftButton);  // backwards: 2
  At(1800, [&] {
    rows.push_back(ui::testing::RowText(tk, 10, 1, 40));
    rows.push_back(ui::testing::RowText(tk, 20, 1, 40));
  });
  ClickAt(2000, 35, 24);  // Esc
  module.ConfigurationScreen();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "║   EXtinction de l'écran....   5 min. ║");
  EXPECT_EQ(rows[1], "║ » Période à Signaler.......  2  min. ║");
  EXPECT_TRUE(state.LeftHanded) << "given back on closing";
}

}  // namespace config

namespace config {
namespace {

// The row keys, the port digits and the two commands' letters stand out in the highlight colour,
// the next colour when the yellow role is the panel's own background.
TEST_F(ScreenRig, KeyLettersInTheHighlightColour) {
  struct Case {
    uint8_t yellow;
    uint8_t letter;
  };
  const ui::ColourPair info = tk.palette.InUse(ui::Panel::kInfo);
  const Case cases[] = {{14, 14}, {info.background, uint8_t(info.background + 1)}};
  for (const Case& c : cases) {
    tk.palette.yellow = c.yellow;
    std::vector<uint8_t> attrs;
    At(500, [&] {
      for (const auto& [column, row] : std::vector<std::pair<int, int>>{
               {5, 7}, {6, 8}, {20, 6}, {24, 6}, {7, 23}, {27, 23}, {20, 15}, {6, 7}}) {
        attrs.push_back(uint8_t(ui::CellAt(tk, column, row) >> 8));
      }
    });
    Key("Esc", 700);
    module.ConfigurationScreen();
    const uint8_t key = uint8_t(info.background << 4 | c.letter);
    const uint8_t label = uint8_t(info.background << 4 | info.text);
    EXPECT_EQ(attrs, (std::vector<uint8_t>{key, key, key, key, key, key, key, label}))
        << int(c.yellow);
  }
}

// A load asked for by the user blanks the clock and chronometer areas of the displays its file
// turns off; the start-up's load leaves the row to the screen drawn after it.
TEST_F(ScreenRig, AnInteractiveLoadBlanksTheDisplaysItTurnsOff) {
  Write("OFF.CNF", "_HEURE=0\r\n_CHRONO=0\r\n");
  Write("ON.CNF", "_HEURE=1\r\n_CHRONO=1\r\n");
  struct Case {
    const char* file;
    bool interactive;
    std::string row;  // columns 1..40 of the status row
  };
  const std::string marks(40, '#');
  const std::string blank(8, '\xFF');
  const Case cases[] = {
      {"OFF", false, marks},
      {"ON", true, marks},
      {"OFF", true, "#" + blank + std::string(20, '#') + blank + "###"},
  };
  for (const Case& c : cases) {
    for (int column = 1; column <= 40; ++column) ui::SetCellAt(tk, column, 1, '#', 0x70);
    ASSERT_TRUE(module.LoadConfigurationFile(c.file, c.interactive)) << c.file;
    std::string row;
    for (int column = 1; column <= 40; ++column) row += char(ui::CellAt(tk, column, 1) & 0xFF);
    EXPECT_EQ(row, c.row) << c.file << " " << c.interactive;
  }
}

// Alt-F2: the page stays at the left with the cursor on it, the mode panel and the side panel
// are drawn again, the pointer keeps its place and the whole page; no other width in Mixte.
TEST_F(ScreenRig, TheOtherWidthKeepsThePageAndTheCursor) {
  ASSERT_TRUE(ui::MouseInit(tk));
  ui::SetMousePosition(tk, 12, 3);
  ui::testing::FillScreen(tk);
  state.ModePanelShown = true;
  const std::vector<uint16_t> page = ui::SaveArea(tk, 0, 1, 39, 24, true);
  pc::bios::SetCursorPosition(machine, 4, 9);
  pc::bios::SetCursorShape(machine, 2, 5);
  module.ToggleScreenWidth();
  EXPECT_EQ(ui::ScreenWidth(tk), 80);
  EXPECT_EQ(state.ScreenColumns, 80);
  EXPECT_EQ(state.ColumnOffset, 40);
  EXPECT_EQ(state.SidePanelPage, 1);
  EXPECT_EQ(ui::SaveArea(tk, 0, 1, 39, 24, true), page);
  EXPECT_EQ(peers.calls, (std::vector<std::string>{"mode panel", "side panel"}));
  pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine);
  EXPECT_EQ(std::vector<int>({cursor.row, cursor.column, cursor.start, cursor.end}),
            std::vector<int>({4, 9, 2, 5}));
  const ui::MouseSnapshot m = ui::SaveMouse(tk);
  EXPECT_EQ(std::vector<int>({m.column, m.row, m.minColumn, m.maxColumn, m.minRow, m.maxRow}),
            std::vector<int>({12, 3, 1, 40, 1, 25}));

  // A cursor over the side panel comes back over the page.
  pc::bios::SetCursorPosition(machine, 7, 49);
  module.ToggleScreenWidth();
  EXPECT_EQ(ui::ScreenWidth(tk), 40);
  EXPECT_EQ(state.ColumnOffset, 0);
  EXPECT_EQ(ui::SaveArea(tk, 0, 1, 39, 24, true), page);
  cursor = pc::bios::GetCursor(machine);
  EXPECT_EQ(std::vector<int>({cursor.row, cursor.column}), std::vector<int>({7, 9}));

  state.mode = state::kMixte;
  module.ToggleScreenWidth();
  EXPECT_EQ(ui::ScreenWidth(tk), 40);
}

// The two commands of row 23 by a click, and the "Esc|RC" of row 24.
TEST_F(ScreenRig, ClicksOnTheCommands) {
  ASSERT_TRUE(ui::MouseInit(tk));
  std::vector<bool> shown;
  ClickAt(300, 8, 23);
  At(900, [&] { shown.push_back(ScreenShows("Configuration: ")); });
  Key("Esc", 1000);
  ClickAt(1500, 36, 23);
  At(2100, [&] { shown.push_back(ScreenShows("Nom: ")); });
  Key("Esc", 2200);
  ClickAt(2700, 22, 23);  // between the two: nothing
  At(3300, [&] {
    shown.push_back(ScreenShows("Configuration: ") || ScreenShows("Nom: "));
    shown.push_back(ScreenShows("INITIALISATION"));
  });
  ClickAt(3500, 39, 24);
  module.ConfigurationScreen();
  EXPECT_LT(machine.Now(), pc::Nanos{4500} * pc::kNsPerMs);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true}));
}

// An interruption (Alt-X, both buttons at once) closes the screen as Esc does.
TEST_F(ScreenRig, AnInterruptionClosesIt) {
  ASSERT_TRUE(ui::MouseInit(tk));
  const std::vector<uint16_t> before = ui::testing::ScreenCells(tk);
  state.LeftHanded = true;
  ClickAt(500, 20, 10, ui::kLeftButton | ui::kRightButton);
  Key("Esc", 3000);  // only if it stayed open
  module.ConfigurationScreen();
  EXPECT_LT(machine.Now(), pc::Nanos{2000} * pc::kNsPerMs);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
  EXPECT_TRUE(state.LeftHanded);
  EXPECT_EQ(module.CurrentRecord().values[cnf::kEcrOff], 4) << "no step with it";

  state.Interrupted = false;
  const pc::Nanos start = machine.Now();
  Key("Alt-X", 500);
  Key("Esc", 3000);
  module.ConfigurationScreen();
  EXPECT_LT(machine.Now() - start, pc::Nanos{2000} * pc::kNsPerMs);
  EXPECT_TRUE(state.QuitRequested);
  EXPECT_EQ(ui::testing::ScreenCells(tk), before);
}

// PgDn and PgUp go to the last and the first row, Enter closes as Esc does, and the row is
// still the current one at the next opening.
TEST_F(ScreenRig, TheCurrentRowStaysBetweenOpenings) {
  std::vector<std::string> rows;
  Key("PgDn", 300);
  Key("Enter", 600);
  module.ConfigurationScreen();
  EXPECT_LT(machine.Now(), pc::Nanos{1000} * pc::kNsPerMs) << "Enter closes";
  rows = Shown({});
  EXPECT_EQ(rows[22 - 3].substr(0, 6), "║ »");
  rows = Shown({"x", "PgUp"});
  EXPECT_EQ(rows[6 - 3].substr(0, 6), "║ »");
  EXPECT_EQ(rows[10 - 3].substr(0, 6), "║   ");
}

// While open the pointer stays inside the box, starting at (35, 24); closing gives the pointer
// back where it was, free over the whole page.
TEST_F(ScreenRig, TheMouseIsKeptInTheBoxAndGivenBack) {
  ASSERT_TRUE(ui::MouseInit(tk));
  ui::SetColumnLimits(tk, 1, 40);
  ui::SetRowLimits(tk, 1, 25);
  ui::SetMousePosition(tk, 12, 3);
  ui::MouseSnapshot inside;
  At(500, [&] { inside = ui::SaveMouse(tk); });
  Key("Esc", 700);
  module.ConfigurationScreen();
  EXPECT_EQ(std::vector<int>({inside.column, inside.row, inside.minColumn, inside.maxColumn,
                              inside.minRow, inside.maxRow}),
            std::vector<int>({35, 24, 2, 39, 6, 24}));
  const ui::MouseSnapshot after = ui::SaveMouse(tk);
  EXPECT_EQ(std::vector<int>({after.column, after.row, after.minColumn, after.maxColumn,
                              after.minRow, after.maxRow}),
            std::vector<int>({12, 3, 1, 40, 1, 25}));
}

// A save that fails shows its error and asks for a name again until the user gives up; the
// change mark stays, nothing having been saved.
TEST_F(ScreenRig, ASaveThatFailsAsksAgain) {
  std::filesystem::create_directory(dir.path() + "/SECOND.CNF");
  state.MessageDelay = 0;
  std::vector<bool> shown;
  std::string title;
  Key("x", 300);
  Key("u", 600);
  Type("SECOND", 900);
  Key("Enter", 1700);
  At(2300, [&] { shown.push_back(ScreenShows("INITIALISATION") && !ScreenShows("Nom: ")); });
  Key("Esc", 2500);  // the error's box
  At(3200, [&] { shown.push_back(ScreenShows("Nom: ")); });
  Key("Esc", 3500);  // the name asked again, cancelled
  At(4000, [&] { title = ui::testing::RowText(tk, 4, 1, 40); });
  Key("Esc", 4200);
  module.ConfigurationScreen();
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  EXPECT_EQ(title, "║  INITIALISATION DE L'ENVIRONNEMENT * ║");
}

}  // namespace
}  // namespace config
