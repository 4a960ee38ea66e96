// QUILMAR on the demonstration service, end to end on the virtual clock: the simulated Minitel of
// COM1 (or a Hayes modem dialling a number mapped to the service), the connection asked as F5
// asks it (the modem's off-hook command), the Minitel keys written to the line as the keyboard
// writes them, and the screen read at chosen cells of video memory after each step: the kiosk
// identified and billed as 3615, every kind of page reached, and Connexion/Fin ending the call.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/quilmar.h"
#include "modem/modem_module.h"
#include "platform/dos/dos.h"
#include "platform/program.h"
#include "serial/serial_link.h"
#include "tests/support/temp_dir.h"
#include "videotex/screen_cells.h"

namespace core {
namespace {

// What the user does, done by the main loop at given clock times.
struct ScriptedKeyboard : keyboard::KeyboardPort {
  explicit ScriptedKeyboard(const ModuleParts& p)
      : KeyboardPort(p.machine, p.state, p.toolkit, p.link, p.terminal) {}
  bool ServeKeyboard() override {
    if (next_ >= steps.size() || machine_.Now() < steps[next_].first) return false;
    steps[next_++].second();
    return true;
  }
  std::vector<std::pair<pc::Nanos, std::function<void()>>> steps;
  size_t next_ = 0;
};

struct CountingCosts : costs::CostsPort {
  explicit CountingCosts(const ModuleParts& p) : CostsPort(p.machine, p.state, p.toolkit) {}
  void EndConnection() override {
    ++ends;
    CostsPort::EndConnection();
  }
  int ends = 0;
};

class DemoRun {
 public:
  DemoRun(const std::string& farEnd, uint8_t modemControl) : machine(Settings(farEnd)) {
    std::ifstream generic(std::string(SUITE_DIST_DIR) + "/GENERIC.MDM", std::ios::binary);
    std::ofstream(dir / "GENERIC.MDM", std::ios::binary) << generic.rdbuf();
    machine.dos().SetCommandTail(" /C-");
    quilmar =
        std::make_shared<Quilmar>(machine, [this, modemControl](const ModuleParts& p, Modules& m) {
          p.state.modemControl = modemControl;
          modem = dynamic_cast<modem::ModemModule*>(m.modem.get());
          auto k = std::make_unique<ScriptedKeyboard>(p);
          keyboard = k.get();
          m.keyboard = std::move(k);
          auto c = std::make_unique<CountingCosts>(p);
          costs = c.get();
          m.costs = std::move(c);
        });
  }
  pc::Settings Settings(const std::string& farEnd) {
    pc::Settings s = pc::Settings::ForTest();
    s.com[0].farEnd = farEnd;
    s.dial = "3615=sim";
    s.drives[2] = dir.path();
    return s;
  }
  void At(uint32_t seconds, std::function<void()> f) {
    keyboard->steps.emplace_back(pc::Nanos{seconds} * pc::kNsPerSecond, std::move(f));
  }
  // The keys of a Minitel keyboard as the emulator sends them (SEP and a letter), and text.
  void Send(const std::string& bytes) {
    serial::ComWrite(quilmar->link, reinterpret_cast<const uint8_t*>(bytes.data()),
                     uint16_t(bytes.size()));
  }
  // The characters of a PC row from a column (CP437), 255 and 0 as blanks.
  std::string Text(int column, int row, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      const uint8_t ch = uint8_t(videotex::ReadCell(quilmar->terminal, column + int(i), row));
      text += ch == 255 || ch == 0 ? ' ' : char(ch);
    }
    return text;
  }
  // The connection mark of the status row: 'C' connected, 'F' not, black on grey.
  char ConnectionMark() {
    for (int column = 1; column <= 40; ++column) {
      const uint16_t cell = videotex::ReadCell(quilmar->terminal, column, 1);
      if (cell == 0x7000 + 'C' || cell == 0x7000 + 'F') return char(cell & 0xFF);
    }
    return '?';
  }
  void Go() {
    try {
      quilmar->Run();
    } catch (const pc::ProgramHalt&) {
    }
    machine.RunExitChain();
  }

  suite_test::TempDir dir;
  pc::Machine machine;
  std::shared_ptr<Quilmar> quilmar;
  modem::ModemModule* modem = nullptr;
  ScriptedKeyboard* keyboard = nullptr;
  CountingCosts* costs = nullptr;
};

std::string Key(char letter) {
  return std::string{0x13, letter};
}

struct Seen {
  std::string text;
  bool connected = false;
  char mark = '?';
};

TEST(QuilmarDemo, EveryKindOfPageOnTheSimulatedMinitel) {
  DemoRun run("sim:minitel", state::kMinitelControl);
  struct Step {
    uint32_t at;       // seconds of clock time
    std::string keys;  // sent then
    int column, row;   // a cell of the page shown 6 s later
    const char* text;  // CP437, from that cell
  };
  const std::vector<Step> kSteps = {
      {1, "", 35, 5, "3615"},  // F5: the Minitel connects, the title page comes
      {10, Key('H'), 14, 6, "SOMMAIRE"},
      {16, "1" + Key('A'), 2, 7, "M\x82t\x82o : \x82t\x82"},
      {24, Key('H'), 2, 9, "L'\x82tape de jeudi"},
      {32, Key('F') + "2" + Key('A'), 2, 8, "Nom ou raison sociale"},
      {40, "MARTIN" + Key('H') + "PARIS" + Key('A'), 5, 5, "MARTIN Jean"},
      {48, Key('D'), 2, 8, "Les abonn\x82s trouv\x82s"},
  };
  std::vector<Seen> seen(kSteps.size());
  uint16_t serviceIndex = 0;
  for (size_t i = 0; i < kSteps.size(); ++i) {
    const Step& step = kSteps[i];
    run.At(step.at, [&run, step] {
      if (step.keys.empty()) {
        run.modem->ModemCommand(modem::kOffHookCommand, "");
      } else {
        run.Send(step.keys);
      }
    });
    run.At(step.at + 6, [&run, &seen, &serviceIndex, step, i] {
      seen[i].text = run.Text(step.column, step.row, std::string(step.text).size());
      seen[i].connected = run.quilmar->state.connected;
      seen[i].mark = run.ConnectionMark();
      if (i == 0) serviceIndex = run.quilmar->state.serviceIndex;
    });
  }
  // The modes page (the Mixte and TeleInfo pages after it are left to the page checker).
  std::string modes;
  run.At(56, [&run] { run.Send(Key('F') + "3" + Key('A')); });
  run.At(64, [&] { modes = run.Text(2, 5, 20); });
  bool connectedAfterEnd = true;
  char markAfterEnd = '?';
  run.At(90, [&run] { run.modem->ModemCommand(modem::kConnectionKeyCommand, ""); });
  run.At(96, [&] {
    connectedAfterEnd = run.quilmar->state.connected;
    markAfterEnd = run.ConnectionMark();
    run.quilmar->state.QuitRequested = true;
  });
  run.Go();

  for (size_t i = 0; i < kSteps.size(); ++i) {
    EXPECT_EQ(seen[i].text, kSteps[i].text) << "step " << i;
    EXPECT_TRUE(seen[i].connected) << "step " << i;
    EXPECT_EQ(seen[i].mark, 'C') << "step " << i << ": the status row says connected";
  }
  EXPECT_EQ(modes, "LES MODES DU MINITEL");
  EXPECT_EQ(serviceIndex, 4) << "the kiosk read from the title page: 3615";
  EXPECT_FALSE(connectedAfterEnd);
  EXPECT_EQ(markAfterEnd, 'F');
  EXPECT_EQ(run.costs->ends, 1) << "Connexion/Fin ends the call, billed once";
}

// A call ended on a page that leaves the cursor low: the next call must not read the kiosk from
// the old page before the new title page has come.
TEST(QuilmarDemo, ASecondCallIsIdentifiedFromItsOwnTitlePage) {
  DemoRun run("sim:minitel", state::kMinitelControl);
  std::vector<uint16_t> services;
  std::vector<int> cursorRows;
  run.At(1, [&run] { run.modem->ModemCommand(modem::kOffHookCommand, ""); });
  run.At(10, [&run] { run.Send(Key('H')); });
  run.At(16, [&run] { run.Send(Key('F') + "2" + Key('A')); });
  run.At(24, [&run] { run.Send("MARTIN" + Key('H') + "PARIS" + Key('A')); });
  run.At(34, [&] {
    services.push_back(run.quilmar->state.serviceIndex);
    cursorRows.push_back(videotex::GetCursor(run.quilmar->terminal).row);
    run.modem->ModemCommand(modem::kConnectionKeyCommand, "");
  });
  run.At(44, [&] {
    cursorRows.push_back(videotex::GetCursor(run.quilmar->terminal).row);
    run.modem->ModemCommand(modem::kOffHookCommand, "");
  });
  run.At(54, [&] {
    services.push_back(run.quilmar->state.serviceIndex);
    run.quilmar->state.QuitRequested = true;
  });
  run.Go();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0], 4);
  EXPECT_EQ(services[1], 4) << "the second call is a 3615 one too";
  EXPECT_GT(cursorRows[0], 10) << "the answer page leaves the cursor low";
  EXPECT_GT(cursorRows[1], 10) << "and nothing moved it before the second call";
  EXPECT_EQ(run.costs->ends, 1);
}

TEST(QuilmarDemo, TheServiceBehindAHayesModem) {
  DemoRun run("sim:hayes", state::kHayesControl);
  Seen title, sommaire;
  uint16_t serviceIndex = 0;
  run.At(1, [&] { run.modem->ModemCommand(modem::kDialCommand, "3615"); });
  run.At(20, [&] {
    title = {run.Text(35, 5, 4), run.quilmar->state.connected};
    serviceIndex = run.quilmar->state.serviceIndex;
    run.Send(Key('H'));
  });
  run.At(26, [&] {
    sommaire = {run.Text(14, 6, 8), run.quilmar->state.connected};
    run.quilmar->state.QuitRequested = true;
  });
  run.Go();
  EXPECT_EQ(title.text, "3615");
  EXPECT_TRUE(title.connected);
  EXPECT_EQ(serviceIndex, 4) << "the carrier seen after the title page came: still a 3615 call";
  EXPECT_EQ(sommaire.text, "SOMMAIRE");
}

}  // namespace
}  // namespace core
