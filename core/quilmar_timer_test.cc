// The timer module inside QUILMAR on a test machine: its requests reach the modem module through
// the peers, the chronometer of a connection the stream reports runs past a day, and the screen
// saver blanks an idle screen that a received byte gives back with what came in meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/quilmar.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/serial_ports.h"
#include "platform/devices/uart.h"
#include "platform/dos/dos.h"
#include "platform/harness/harness.h"
#include "platform/program.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "timer/timer_module.h"

namespace core {
namespace {

struct Command {
  int command;
  ui::ClockTime chronometer;  // as the timer had it when the command was asked for
  pc::Nanos at;
};

// A modem that notes the commands asked of it; `onCommand` plays the line's answer.
struct NotingModem : modem::ModemPort {
  NotingModem(const ModuleParts& p, std::vector<Command>& commands, const timer::TimerModule& timer)
      : ModemPort(p.machine, p.state, p.link), commands(commands), timer(timer) {}
  void ModemCommand(int command, std::string_view) override {
    commands.push_back({command, timer.counters.chronometer, machine_.Now()});
    if (onCommand) onCommand(command, state_);
  }
  std::vector<Command>& commands;
  const timer::TimerModule& timer;
  std::function<void(int, state::TerminalState&)> onCommand;
};

// The Minitel's reports of a connection asked for, then made.
const std::string kConnectionReport = "\x13Y\x13S";

struct TimerRun {
  TimerRun(const std::string& line,
           const std::function<void(timer::TimerSettings&, NotingModem&)>& setup)
      : machine(SettingsWithLine(line)) {
    machine.dos().SetCommandTail(" /C-");
    quilmar = std::make_shared<Quilmar>(machine, [&](const ModuleParts& p, Modules& m) {
      timerModule = dynamic_cast<timer::TimerModule*>(m.timer.get());
      auto modem = std::make_unique<NotingModem>(p, commands, *timerModule);
      setup(m.timer->settings, *modem);
      m.modem = std::move(modem);
    });
  }
  pc::Settings SettingsWithLine(const std::string& line) {
    suite_test::WriteFile(dir / "line.bin", line);
    pc::Settings settings = pc::Settings::ForTest();
    settings.com[0].farEnd = "file:" + (dir / "line.bin");
    return settings;
  }
  void At(double seconds, std::function<void()> f) {
    machine.scheduler().After(pc::Nanos(seconds * 1e9), std::move(f));
  }
  // The status row or a page row as the screen shows it.
  std::string Row(int row) {
    const std::string dump = pc::TextDump(machine);
    size_t at = dump.find('\n') + 1;
    for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
  }
  void Receive(const std::string& bytes) {
    for (const char c : bytes) machine.serialPorts().uart(0)->InjectReceived(uint8_t(c));
  }
  void Go(double seconds) {
    At(seconds, [this] { machine.keyboard().CtrlBreak(); });
    try {
      quilmar->Run();
    } catch (const pc::ProgramHalt&) {
    }
    machine.RunExitChain();
  }

  suite_test::TempDir dir{"quilmar_timer"};
  pc::Machine machine;
  std::vector<Command> commands;
  timer::TimerModule* timerModule = nullptr;
  std::shared_ptr<Quilmar> quilmar;
};

std::string Clock(const ui::ClockTime& t) {
  return std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" +
         std::to_string(t.seconds);
}

TEST(QuilmarTimer, HangsUpAtTheLimitThroughTheModem) {
  TimerRun run(kConnectionReport,
               [](timer::TimerSettings& s, NotingModem&) { s.maxConnectionMinutes = 2; });
  run.Go(160);
  std::vector<std::string> hangUps;
  for (const Command& c : run.commands) {
    if (c.command == modem::kHangUpCommand) hangUps.push_back(Clock(c.chronometer));
  }
  // The exit routine's own hang-up comes last, after Ctrl-Break.
  ASSERT_GE(hangUps.size(), 3u);
  hangUps.resize(3);
  EXPECT_EQ(hangUps, (std::vector<std::string>{"0:1:56", "0:2:11", "0:2:26"}));
}

TEST(QuilmarTimer, RedialsFiftyNineSecondsAfterTheLineWentDown) {
  TimerRun run(kConnectionReport, [](timer::TimerSettings& s, NotingModem& modem) {
    s.maxConnectionMinutes = 2;
    // The line drops at the hang-up; a redial brings no carrier and restarts its time.
    modem.onCommand = [](int command, state::TerminalState& st) {
      if (command == modem::kHangUpCommand) {
        st.connected = false;
        st.dialPending = false;
      }
      if (command == timer::kRedialCommand) st.dialTicks = 0;
    };
  });
  run.quilmar->state.autoRedial = 'O';
  run.Go(250);
  ASSERT_GE(run.commands.size(), 4u);
  const std::vector<Command> c(run.commands.end() - 4, run.commands.end() - 1);
  // Start-up's reset and initialisation come first, then the hang-up and the redials.
  EXPECT_EQ(c[0].command, modem::kHangUpCommand);
  EXPECT_EQ(c[1].command, timer::kRedialCommand);
  EXPECT_EQ(c[2].command, timer::kRedialCommand);
  for (size_t i = 1; i < c.size(); ++i) {
    const double waited = double(c[i].at - c[i - 1].at) / 1e9;
    EXPECT_GT(waited, 59.3) << i;
    EXPECT_LT(waited, 60.5) << i;
  }
}

TEST(QuilmarTimer, TheChronometerShowsTwentyFourHoursAndGoesOn) {
  TimerRun run(kConnectionReport, [](timer::TimerSettings& s, NotingModem&) { s.blankDelay = 0; });
  std::string afterADay, anHourLater;
  run.At(86400 + 10, [&] { afterADay = run.Row(1); });
  run.At(86400 + 3600 + 10, [&] { anHourLater = run.Row(1); });
  run.Go(86400 + 3600 + 20);
  EXPECT_EQ(afterADay.substr(0, 31 + 6), std::string(28, ' ') + "♫24:00:") << afterADay;
  EXPECT_EQ(anHourLater.substr(0, 31 + 6), std::string(28, ' ') + "♫25:00:") << anHourLater;
}

TEST(QuilmarTimer, ABlankedScreenComesBackWithWhatArrivedMeanwhile) {
  TimerRun run(
      "\x0c"
      "first",
      [](timer::TimerSettings& s, NotingModem&) {
        s.blankDelay = 10;
        s.clockShown = true;
      });
  std::vector<std::string> before, blankedByTheTimer, blankedByTheStream, given, givenAgain;
  const auto rows = [&run](std::vector<std::string>& into) {
    for (int row = 1; row <= 25; ++row) into.push_back(run.Row(row));
  };
  run.At(5, [&] { rows(before); });
  run.At(16, [&] { rows(blankedByTheTimer); });
  // A byte gives the screen back; the stream blanks it again and goes on drawing at once.
  run.At(17, [&] { run.Receive("!"); });
  run.At(18, [&] { run.Receive("\x1b# Xsecond"); });
  run.At(20, [&] { rows(blankedByTheStream); });
  run.At(21, [&] { run.Receive("?"); });
  run.At(22, [&] { rows(given); });
  run.Go(23);
  const std::string blank(40, ' ');
  ASSERT_EQ(before.size(), 25u);
  EXPECT_EQ(before[1].substr(0, 6), "first ");
  EXPECT_EQ(before[0].substr(1, 6), "09:00:") << "the clock shown";
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(blankedByTheTimer[row], blank) << "row " << row + 1 << " while blanked";
    EXPECT_EQ(blankedByTheStream[row], blank) << "row " << row + 1 << " while blanked";
  }
  EXPECT_EQ(given[1].substr(0, 14), "first!second? ");
  EXPECT_EQ(given[0].substr(1, 6), "09:00:") << "the status row back";
}

}  // namespace
}  // namespace core
