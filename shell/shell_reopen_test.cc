// The line after a program: taken back as it was, or, when its port can no longer be had, the
// emulator ends with exit code 4, as at start-up without a port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "shell/shell_module.h"
#include "ui/ui_test_support.h"

namespace shell {
namespace {

constexpr uint8_t kComOneIrqVector = 0x0C;  // IRQ 4

// What a program may leave behind, seen when the emulator takes its hooks back: the port
// switched off through the driver and its interrupt held by a resident routine of its own.
class PortTakingPeers : public ShellPeers {
 public:
  PortTakingPeers(pc::Machine& machine, serial::ComLink& link, bool take)
      : machine_(machine), link_(link), take_(take) {}
  void InstallInterruptHooks() override {
    if (!take_) return;
    serial::ComPortEnable(link_, 0, false);
    machine_.SetVector(kComOneIrqVector, pc::FarPtr{0x9000, 0x0100});
  }

 private:
  pc::Machine& machine_;
  serial::ComLink& link_;
  bool take_;
};

struct Rig : ui::testing::DriveHolder {
  static pc::Settings WithPort(const std::string& path) {
    pc::Settings settings = ui::testing::WithDrive(path);
    settings.com[0].farEnd = "file:/dev/null";
    return settings;
  }
  Rig() : machine(WithPort(drive.path())), toolkit(machine, state), link(machine) {
    ui::InitToolkit(toolkit);
  }
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
};

TEST(ShellReopen, APortThatCannotBeReopenedEndsTheEmulatorWithCode4) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "port taken" : "port free");
    Rig rig;
    ASSERT_TRUE(serial::ComStartup(rig.link));
    ASSERT_EQ(serial::ComOpenLink(rig.link, serial::OpenVariant::kStartUp),
              serial::OpenResult::kOpened);
    const std::string program = rig.drive.path() + "/P.EXE";
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    PortTakingPeers peers(rig.machine, rig.link, taken);
    ShellModule shell(rig.machine, rig.state, rig.toolkit, rig.link);
    shell.SetPeers(peers);
    shell.Start();
    int code = -1;
    try {
      shell.RunExternal("C:\\P.EXE", "", false);
    } catch (const pc::ProgramHalt& halt) {
      code = halt.code;
    }
    EXPECT_EQ(code, taken ? int{kExitNoPort} : -1);
    EXPECT_EQ(rig.link.portOpen, !taken);
    serial::ComShutdown(rig.link);
  }
}

}  // namespace
}  // namespace shell
