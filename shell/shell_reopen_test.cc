// The line after a program: taken back as it was, or, when its port can no longer be had, the
// emulator ends with exit code 4, as at start-up without a port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "shell/shell_module.h"
#include "ui/services.h"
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

// While the program runs, the far end goes on sending: the time the program takes passes before
// the emulator takes its hooks back, and the keyboard's Caps Lock is what the program had.
class BusyProgramPeers : public ShellPeers {
 public:
  BusyProgramPeers(pc::Machine& machine, ui::Toolkit& toolkit, uint32_t runMs)
      : machine_(machine), toolkit_(toolkit), runMs_(runMs) {}
  void InstallInterruptHooks() override {
    capsLockDuringProgram = ui::CapsLockOn(toolkit_);
    machine_.Delay(runMs_);
  }
  bool capsLockDuringProgram = true;

 private:
  pc::Machine& machine_;
  ui::Toolkit& toolkit_;
  uint32_t runMs_;
};

struct Rig : ui::testing::DriveHolder {
  static pc::Settings WithPort(const std::string& path, const std::string& farEnd) {
    pc::Settings settings = ui::testing::WithDrive(path);
    settings.com[0].farEnd = farEnd;
    return settings;
  }
  explicit Rig(const std::string& farEnd = "file:/dev/null")
      : machine(WithPort(drive.path(), farEnd)), toolkit(machine, state), link(machine) {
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

// Nothing reads the line while a program runs: what came in meanwhile was for no page the user
// sees and is dropped when the line is taken back; what comes after is read as usual. Caps Lock,
// off for the program, is the user's again.
TEST(ShellReopen, BytesReceivedDuringAProgramAreDroppedAndLaterOnesKept) {
  suite_test::TempDir lineDir{"shell_line"};
  const std::string linePath = lineDir.path() + "/line.bin";
  // From one second after the port is opened, at line speed: 60 bytes during the program, then
  // 60 after it.
  std::ofstream(linePath) << std::string(60, 'a') + std::string(60, 'b');
  Rig rig("file:" + linePath);
  ASSERT_TRUE(serial::ComStartup(rig.link));
  ASSERT_EQ(serial::ComOpenLink(rig.link, serial::OpenVariant::kStartUp),
            serial::OpenResult::kOpened);
  ui::SetCapsLock(rig.toolkit, true);
  const std::string program = rig.drive.path() + "/P.EXE";
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // The program ends once the first 60 bytes are in (8.3 ms a byte at 1200 bit/s).
  BusyProgramPeers peers(rig.machine, rig.toolkit, 1000 + 60 * 9);
  ShellModule shell(rig.machine, rig.state, rig.toolkit, rig.link);
  shell.SetPeers(peers);
  shell.Start();
  shell.RunExternal("C:\\P.EXE", "", false);
  EXPECT_FALSE(peers.capsLockDuringProgram);
  EXPECT_TRUE(ui::CapsLockOn(rig.toolkit));

  rig.machine.Delay(1000);
  std::string later;
  for (uint8_t b = 0; serial::ComBytesWaiting(rig.link) && serial::ComRead(rig.link, &b);) {
    later.push_back(char(b));
  }
  EXPECT_EQ(later.find('a'), std::string::npos) << later;
  EXPECT_GT(later.size(), 40u) << later;
  EXPECT_EQ(later, std::string(later.size(), 'b'));
  serial::ComShutdown(rig.link);
}

}  // namespace
}  // namespace shell
