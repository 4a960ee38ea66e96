// What the user is told around a program: how to leave the shell, that the line is still up, a
// program's last words kept until a key; and when there is nothing to run: the shell's directory
// gone since it was left, a program found neither as typed, nor along PATH, nor in the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/host/key_script.h"
#include "shell/shell_module.h"
#include "ui/ui_test_support.h"

namespace shell {
namespace {

class AlarmPeers : public ShellPeers {
 public:
  explicit AlarmPeers(pc::Machine& machine) : machine_(machine) {}
  int period = 0;
  int AlarmPeriod() override { return period; }
  // Where the program leaves the cursor, as if it had written that many lines (-1: untouched).
  int programCursorRow = -1;
  void RemoveInterruptHooks() override {
    if (programCursorRow >= 0) pc::bios::SetCursorPosition(machine_, uint8_t(programCursorRow), 0);
  }

 private:
  pc::Machine& machine_;
};

class ShellMessagesTest : public ui::testing::DriveHolder, public ::testing::Test {
 protected:
  ShellMessagesTest()
      : machine(ui::testing::WithDrive(drive.path())),
        toolkit(machine, state),
        link(machine),
        peers(machine),
        shell(machine, state, toolkit, link) {
    ui::InitToolkit(toolkit);
    toolkit.flags.MessageDelay = 1;
    shell.SetPeers(peers);
    machine.scheduler().At(600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a prompt was still waiting after 600 s of machine time";
      state.QuitRequested = true;
    });
  }
  void At(uint32_t ms, std::function<void()> f) {
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs, std::move(f));
  }
  void Keys(const std::vector<std::string>& names) {
    uint32_t t = 100;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      At(t, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      t += 100;
    }
  }
  // Every text shown on the screen from now on, sampled every 50 ms, row by row.
  void Watch() {
    At(50, [this] {
      for (int row = 1; row <= 25; ++row) shown.insert(ui::testing::RowText(toolkit, row));
      Watch();
    });
  }
  bool Shown(const std::string& text) const {
    for (const std::string& row : shown) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Program(const std::string& name, const std::string& script) {
    const std::string path = drive.path() + "/" + name;
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
  AlarmPeers peers;
  ShellModule shell;
  std::set<std::string> shown;
};

TEST_F(ShellMessagesTest, AShellDirectoryGoneSinceIsReported) {
  std::filesystem::create_directory(drive.path() + "/WORK");
  const std::string ran = drive.path() + "/ran.txt";
  Program("SH.COM", "#!/bin/sh\necho shell >> '" + ran + "'\ncd WORK && sleep 0.3\n");
  machine.dos().SetEnv("COMSPEC", "C:\\SH.COM");
  shell.Start();
  shell.OpenShell();
  EXPECT_EQ(shell.shellDirectory(), "C:\\WORK\\");
  ASSERT_TRUE(std::filesystem::exists(ran));
  std::filesystem::remove(ran);
  std::filesystem::remove_all(drive.path() + "/WORK");
  Watch();
  shell.OpenShell();
  EXPECT_TRUE(Shown("R\xC3\xA9p. cible inaccessible !"));
  EXPECT_FALSE(std::filesystem::exists(ran)) << "no shell ran elsewhere";
}

// The shell's screen says how to come back and, connected, that the line is still up.
TEST_F(ShellMessagesTest, TheShellSaysHowToComeBackAndThatTheLineIsUp) {
  Program("SH.COM", "#!/bin/sh\nsleep 0.3\n");
  machine.dos().SetEnv("COMSPEC", "C:\\SH.COM");
  shell.Start();
  struct Case {
    bool connected;
    int period;
    const char* alarm;
  };
  const Case cases[] = {{false, 0, nullptr},
                        {true, 0, nullptr},
                        {true, 1, "L'alarme pr\xC3\xA9viendra toutes les minutes."},
                        {true, 5, "L'alarme pr\xC3\xA9viendra toutes les 5 minutes."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    state.connected = c.connected;
    peers.period = c.period;
    shown.clear();
    Watch();
    shell.OpenShell();
    EXPECT_TRUE(Shown("Pour retrouver QUILMAR,commandez  EXIT ."));
    EXPECT_EQ(Shown("N'oubliez pas que vous \xC3\xAAtes CONNECT\xC3\x89."), c.connected);
    if (c.alarm != nullptr) {
      EXPECT_TRUE(Shown(c.alarm));
    }
    EXPECT_EQ(Shown("L'alarme"), c.alarm != nullptr);
  }
}

// A program that has written below the top row keeps its last words on the screen until a key;
// one that left the cursor on the top row gives the emulator back at once.
TEST_F(ShellMessagesTest, AProgramsLastWordsWaitForAKey) {
  Program("P.EXE", "#!/bin/sh\nexit 0\n");
  shell.Start();
  for (const int row : {0, 1, 5}) {
    SCOPED_TRACE(row);
    peers.programCursorRow = row;
    shown.clear();
    Watch();
    const pc::Nanos start = machine.Now();
    Keys({"Space"});
    shell.RunExternal("C:\\P.EXE", "", false);
    const bool waited = machine.Now() - start >= 100 * pc::kNsPerMs;
    EXPECT_EQ(Shown("Frappez une touche pour r\xC3\xA9"
                    "activer l'\xC3\xA9mulateur..."),
              row > 0);
    EXPECT_EQ(waited, row > 0);
    // The key not waited for is left to go.
    bool idle = false;
    At(200, [&] { idle = true; });
    while (!idle) machine.Idle();
    while (pc::bios::KeyAvailable(machine)) pc::bios::ReadKey(machine);
  }
}

TEST_F(ShellMessagesTest, AProgramFoundNowhereIsReported) {
  shell.Start();
  Watch();
  Keys({"N", "O", "N", "E", "Enter"});
  shell.RunProgram();
  EXPECT_TRUE(Shown("Programme inaccessible."));
  EXPECT_FALSE(Shown("Fichier/Cmde:")) << "nothing is asked for a program that is not there";
}

}  // namespace
}  // namespace shell
