// The emulator stepping aside around a program: what it asks of the other modules, in order,
// with and without connection checks (/H-).
#include "shell/shell_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/ui_test_support.h"

namespace shell {
namespace {

// Each request noted, with "ran" before the first one made once the program has run.
class RecordingPeers : public ShellPeers {
 public:
  RecordingPeers(std::vector<std::string>* log, std::string ranPath)
      : log_(log), ranPath_(std::move(ranPath)) {}
  void RemoveInterruptHooks() override { Note("remove hooks"); }
  void InstallInterruptHooks() override { Note("install hooks"); }
  void ModemCommand(int command, std::string_view) override {
    Note("modem " + std::to_string(command));
  }
  void SetChainOnly(bool chainOnly) override { Note(chainOnly ? "chain only" : "timer back"); }
  void WriteLogRecord() override { Note("log record"); }

 private:
  // The program leaves a file at ranPath_, and the first request after that finds it and logs
  // "ran" ahead of itself. sawRun_ keeps the mark to one per recorder. A run followed by no
  // request would leave no mark.
  void Note(const std::string& entry) {
    if (!sawRun_ && std::filesystem::exists(ranPath_)) {
      log_->push_back("ran");
      sawRun_ = true;
    }
    log_->push_back(entry);
  }
  // Owned by the test, which must keep it alive as long as the recorder.
  std::vector<std::string>* log_;
  std::string ranPath_;
  bool sawRun_ = false;
};

// The drive sits in a base class so that it exists before machine is built from its path. The
// toolkit takes machine and state, so both must stay declared ahead of it.
struct Rig : ui::testing::DriveHolder {
  Rig() : machine(ui::testing::WithDrive(drive.path())), toolkit(machine, state), link(machine) {}
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
};

TEST(ShellModule, WhatTheEmulatorHandsBackAroundAProgram) {
  struct Case {
    const char* name;
    bool noConnectionCheck;
    bool connected;
    bool logPending;
    std::vector<std::string> log;
  };
  // The plain case is connected, which shows that without /H- the modem is not told to hang up.
  // The last case fixes the log record before the hooks return.
  const Case cases[] = {
      {"plain", false, true, false, {"remove hooks", "ran", "install hooks"}},
      {"/H- connected",
       true,
       true,
       false,
       {"remove hooks", "modem 14", "chain only", "ran", "timer back", "install hooks"}},
      {"/H- idle",
       true,
       false,
       false,
       {"remove hooks", "chain only", "ran", "timer back", "install hooks"}},
      {"log pending", false, false, true, {"remove hooks", "ran", "log record", "install hooks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh drive per case, so a marker from the previous one cannot be mistaken for this run.
    Rig rig;
    const std::string ran = rig.drive.path() + "/ran";
    const std::string program = rig.drive.path() + "/P.EXE";
    // The script creates the empty marker and prints nothing, so the cursor stays on the top row
    // and RunExternal does not wait for a key.
    std::ofstream(program) << "#!/bin/sh\n: > '" + ran + "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    rig.state.noConnectionCheck = c.noConnectionCheck;
    rig.state.connected = c.connected;
    rig.state.logPending = c.logPending;
    std::vector<std::string> log;
    RecordingPeers peers(&log, ran);
    ShellModule shell(rig.machine, rig.state, rig.toolkit, rig.link);
    shell.SetPeers(peers);
    shell.Start();
    shell.RunExternal("C:\\P.EXE", "", false);
    EXPECT_EQ(log, c.log);
    // RunExternal clears this flag before the program and must set it again afterwards.
    EXPECT_TRUE(rig.state.emulatorActive);
  }
}

}  // namespace
}  // namespace shell
