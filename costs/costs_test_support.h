// The costs module's tests: a headless machine on the virtual clock with drive C: in a temporary
// directory, the module on its own record and toolkit, a chronometer whose connection lasts what
// the test says, and keys and clicks scheduled in machine time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "costs/costs_module.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/dos/dos.h"
#include "platform/host/cp437.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "state/terminal_state.h"
#include "tests/support/temp_dir.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/toolkit.h"
#include "ui/ui_test_support.h"

namespace costs::testing {

// The chronometer of a connection that lasted hours:minutes:seconds.
struct Chronometer : CostsPeers {
  uint32_t ticks = 0;
  void Lasted(int hours, int minutes, int seconds) {
    ticks =
        uint32_t(hours) * 65543u + uint32_t(minutes) * 1092u + uint32_t(seconds * 1821 + 99) / 100u;
  }
  ui::BilledTime ConnectionTime() override { return ui::ComputeBilledMinutes(ticks, 0); }
};

struct DriveHolder {
  suite_test::TempDir drive{"costs"};
};

// Test settings with `path` as drive C:.
inline pc::Settings WithDrive(const std::string& path) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.drives[2] = path;
  return settings;
}

class CostsTest : public DriveHolder, public ::testing::Test, public ui::testing::ScriptedInput {
 protected:
  CostsTest()
      : ScriptedInput(machine),
        machine(Settings(drive.path())),
        toolkit(machine, state),
        costs(machine, state, toolkit) {
    ui::InitToolkit(toolkit);
    costs.SetPeers(chronometer);
    machine.scheduler().At(4 * 3600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a dialog was still waiting after four hours of machine time";
      state.QuitRequested = true;
    });
  }

  static pc::Settings Settings(const std::string& path) { return WithDrive(path); }

  std::string HostPath(const std::string& name) { return drive.path() + "/" + name; }
  void PutHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool HostExists(const std::string& name) { return std::filesystem::exists(HostPath(name)); }

  // A connection to the service of that index, lasting that long, ended now.
  void Connection(uint16_t service, int hours, int minutes, int seconds) {
    if (service != 0) costs.SelectService(service);
    chronometer.Lasted(hours, minutes, seconds);
    costs.EndConnection();
  }
  void WaitMs(uint32_t ms) { machine.Delay(ms); }

  // A row of the screen (1-based) as UTF-8.
  std::string RowText(int row, int first = 1, int last = 40) {
    std::string cp437;
    for (int column = first; column <= last; ++column) {
      cp437.push_back(char(ui::CellAt(toolkit, column, row) & 0xFF));
    }
    return pc::Cp437StringToUtf8(cp437);
  }
  std::string ScreenText() {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += RowText(row, 1, ui::ScreenWidth(toolkit)) + "\n";
    return text;
  }
  uint8_t AttrAt(int column, int row) { return uint8_t(ui::CellAt(toolkit, column, row) >> 8); }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  Chronometer chronometer;
  CostsModule costs;
};

}  // namespace costs::testing
