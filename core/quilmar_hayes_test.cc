// QUILMAR driving a Hayes modem (the simulated one of COM1, with the demonstration service behind
// a dialled number): the reset and initialisation at start, a call that brings the carrier, the
// hang-up under escape control, an answered call, and what the exit routine sends; all read from
// the port's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/quilmar.h"
#include "modem/modem_module.h"
#include "platform/bios/vectors.h"
#include "platform/devices/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/host/key_script.h"
#include "platform/program.h"
#include "platform/scheduler.h"
#include "tests/support/temp_dir.h"

namespace core {
namespace {

// The timer's once-a-second carrier watch, from INT 1Ch with interrupts back on.
struct WatchingTimer : timer::TimerPort {
  WatchingTimer(const ModuleParts& p, modem::ModemPort& modem)
      : TimerPort(p.machine, p.state, p.toolkit, p.link, p.terminal), modem_(modem) {}
  ~WatchingTimer() override {
    if (!routine_.IsNull()) machine_.RemoveRoutine(routine_);
  }
  void InstallInterruptHooks() override {
    previous_ = machine_.GetVector(pc::ivt::kUserTick);
    routine_ = machine_.InstallRoutine([this](pc::Regs& r) {
      machine_.CallFar(previous_, r);
      if (++ticks_ % 18 != 0 || busy_) return;
      busy_ = true;
      machine_.Sti();
      modem_.CarrierWatch();
      busy_ = false;
    });
    machine_.SetVector(pc::ivt::kUserTick, routine_);
  }
  modem::ModemPort& modem_;
  pc::FarPtr routine_, previous_;
  int ticks_ = 0;
  bool busy_ = false;
};

// What the user would do, done by the main loop at given clock times.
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

class HayesRun {
 public:
  explicit HayesRun(const std::string& ring = "") : machine(Settings(ring)) {
    std::ifstream generic(std::string(SUITE_DIST_DIR) + "/GENERIC.MDM", std::ios::binary);
    std::ofstream(dir / "GENERIC.MDM", std::ios::binary) << generic.rdbuf();
    machine.dos().SetCommandTail(" /C-");
    quilmar = std::make_shared<Quilmar>(machine, [this](const ModuleParts& p, Modules& m) {
      p.state.modemControl = state::kHayesControl;
      modem = dynamic_cast<modem::ModemModule*>(m.modem.get());
      menus = m.menus.get();
      auto k = std::make_unique<ScriptedKeyboard>(p);
      keyboard = k.get();
      m.keyboard = std::move(k);
      m.timer = std::make_unique<WatchingTimer>(p, *m.modem);
      auto c = std::make_unique<CountingCosts>(p);
      costs = c.get();
      m.costs = std::move(c);
    });
  }
  pc::Settings Settings(const std::string& ring) {
    pc::Settings s = pc::Settings::ForTest();
    s.com[0].farEnd = "sim:hayes";
    s.com[0].tracePath = dir / "trace";
    s.dial = "3615=sim";
    s.ring = ring;
    s.drives[2] = dir.path();
    return s;
  }
  void At(uint32_t seconds, std::function<void()> f) {
    keyboard->steps.emplace_back(pc::Nanos{seconds} * pc::kNsPerSecond, std::move(f));
  }
  // Keys of the key script typed from half a second on, one every 300 ms.
  void TypeSoon(const std::vector<std::string>& names) {
    pc::Nanos t = 500 * pc::kNsPerMs;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      machine.scheduler().After(t, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      t += 300 * pc::kNsPerMs;
    }
  }
  void Go() {
    try {
      quilmar->Run();
    } catch (const pc::ProgramHalt&) {
    }
    machine.RunExitChain();
  }
  // The trace's lines, and the bytes sent from a line on.
  std::vector<std::string> Trace() const {
    std::ifstream in(dir / "trace");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
  std::string Sent() const {
    std::string bytes;
    for (const std::string& e : Trace()) {
      if (e.rfind("> ", 0) == 0) bytes += char(std::stoi(e.substr(2), nullptr, 16));
    }
    return bytes;
  }

  suite_test::TempDir dir;
  pc::Machine machine;
  std::shared_ptr<Quilmar> quilmar;
  modem::ModemModule* modem = nullptr;
  menus::MenusPort* menus = nullptr;
  ScriptedKeyboard* keyboard = nullptr;
  CountingCosts* costs = nullptr;
};

TEST(QuilmarHayes, CallFromStartToHangUpUnderEscapeControl) {
  HayesRun run;
  bool connectedAfterDial = false, connectedAfterHangUp = true;
  run.At(1, [&] {
    // The configuration's modem file and escape control, as a configuration would apply them.
    run.modem->SelectModemDriver(false);
    run.modem->settings.dtrCommand = false;
    run.modem->settings.pulse = false;
    run.modem->ModemCommand(modem::kInitialiseCommand, "");
  });
  run.At(12, [&] { run.modem->ModemCommand(modem::kDialCommand, "3615"); });
  run.At(30, [&] {
    connectedAfterDial = run.quilmar->state.connected;
    run.modem->ModemCommand(modem::kHangUpCommand, "");
  });
  run.At(45, [&] {
    connectedAfterHangUp = run.quilmar->state.connected;
    run.quilmar->state.QuitRequested = true;
  });
  run.Go();

  EXPECT_TRUE(connectedAfterDial);
  EXPECT_FALSE(connectedAfterHangUp);
  EXPECT_EQ(run.costs->ends, 1);
  // The reset and the initialisation with the compiled-in profile, then with GENERIC.MDM under
  // escape control, the call, the escape and hang-up, and the exit's messages on. Whatever the
  // terminal answered the service while connected lies between the call and the escape.
  const std::string sent = run.Sent();
  const std::string start =
      "AT Z0\rAT &R0&K3 Q1 E0 L3 &D1 X0V2B2\rAT &R0&K3 Q1 E0 L3 &D2 S2=043 X0V2B2\rATDM3615\r";
  EXPECT_EQ(sent.substr(0, start.size()), start);
  // Back to data mode follows only while the line is still connected: whether the carrier watch
  // (once a second) saw the modem hang up during the three ticks after the hang-up's end code
  // depends on where that second falls, so both endings are right, and nothing else.
  const std::string end = "+++ATH0\rATQ0E1\r";
  const std::string endStillConnected = "+++ATH0\rATO\rATQ0E1\r";
  const auto endsWith = [&sent](const std::string& tail) {
    return sent.size() >= tail.size() &&
           sent.compare(sent.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(endsWith(end) || endsWith(endStillConnected)) << sent;
  const std::vector<std::string> trace = run.Trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "DCD 1"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "DCD 0"), trace.end());
}

TEST(QuilmarHayes, AnsweredCallEchoesWhatComes) {
  HayesRun run("3=sim");
  bool answerEcho = false;
  run.At(5, [&] {
    run.modem->answerMode = true;  // the modem menu's answer
    run.modem->ModemCommand(modem::kAnswerCommand, "");
  });
  run.At(15, [&] {
    answerEcho = run.quilmar->state.answerEcho && run.quilmar->state.connected;
    // The caller asks for the page again (Répétition): this time it is echoed as it comes.
    const uint8_t repeat[] = {0x13, 0x43};
    serial::ComWrite(run.quilmar->link, repeat, 2);
  });
  run.At(20, [&] { run.quilmar->state.QuitRequested = true; });
  run.Go();
  EXPECT_TRUE(answerEcho);
  EXPECT_EQ(run.quilmar->state.autoRedial, 'N');
  // After the carrier, each byte received goes back as it came, in order.
  const std::vector<std::string> trace = run.Trace();
  const auto carrier = std::find(trace.begin(), trace.end(), "DCD 1");
  ASSERT_NE(carrier, trace.end());
  const auto key = std::find(carrier, trace.end(), "> 43");
  ASSERT_NE(key, trace.end());
  std::string received, sentBack;
  for (auto it = key + 1; it != trace.end(); ++it) {
    if (it->size() != 4 || (*it)[1] != ' ') continue;
    const char byte = char(std::stoi(it->substr(2), nullptr, 16));
    ((*it)[0] == '<' ? received : sentBack) += byte;
  }
  const std::string exitCommands = "ATQ0E1\rATH0\r";
  ASSERT_GT(sentBack.size(), exitCommands.size());
  sentBack.resize(sentBack.size() - exitCommands.size());
  EXPECT_GT(sentBack.size(), 100u) << "the page came back to the caller";
  EXPECT_EQ(sentBack, received.substr(0, sentBack.size()));
  // The exit hangs up the call: the modem is under DTR control, so no escape.
  const std::string sent = run.Sent();
  EXPECT_NE(sent.find("ATQ0E1\rATH0\r"), std::string::npos);
  EXPECT_EQ(sent.find("+++"), std::string::npos);
}

TEST(QuilmarHayes, ModemMenuDebugCallAndHangUp) {
  HayesRun run;
  bool connectedAfterDial = false, connectedAfterHangUp = true;
  run.At(1, [&] {
    run.modem->SelectModemDriver(false);
    run.modem->ModemCommand(modem::kInitialiseCommand, "");
  });
  // The modem menu, with chained menus: one choice each time.
  run.At(3, [&] {
    run.TypeSoon({"U"});
    run.menus->OpenMenu("MODEMS");
  });
  run.At(8, [&] {
    run.TypeSoon({"N", "3", "6", "1", "5", "Enter"});
    run.menus->OpenMenu("MODEMS");
  });
  run.At(30, [&] {
    connectedAfterDial = run.quilmar->state.connected;
    run.TypeSoon({"R"});
    run.menus->OpenMenu("MODEMS");
  });
  run.machine.scheduler().At(120 * pc::kNsPerSecond, [&] {
    ADD_FAILURE() << "still running after 120 s";
    run.quilmar->state.QuitRequested = true;
  });
  run.At(45, [&] {
    connectedAfterHangUp = run.quilmar->state.connected;
    run.quilmar->state.QuitRequested = true;
  });
  run.Go();

  EXPECT_TRUE(run.modem->settings.debug);
  EXPECT_TRUE(connectedAfterDial);
  EXPECT_FALSE(connectedAfterHangUp);
  // The debug mode switched on asks for the result messages and the echo, then the number typed
  // is dialled and the line hung up.
  const std::string sent = run.Sent();
  const size_t debug = sent.find("ATQ0E1\r");
  const size_t dial = sent.find("ATD");
  ASSERT_NE(debug, std::string::npos) << sent;
  ASSERT_NE(dial, std::string::npos) << sent;
  EXPECT_LT(debug, dial);
  EXPECT_EQ(sent.substr(dial, 9), "ATDP3615\r");
  EXPECT_NE(sent.find("ATH0", dial), std::string::npos);
}

}  // namespace
}  // namespace core
