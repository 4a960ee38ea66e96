// The help module's tests: a headless machine on the virtual clock with drive C: in a temporary
// directory, the module over a terminal of its own, and the screen read back as text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "help/help_module.h"
#include "platform/host/cp437.h"
#include "platform/machine.h"
#include "state/terminal_state.h"
#include "tests/support/temp_dir.h"
#include "ui/screen.h"
#include "ui/toolkit.h"
#include "ui/ui_test_support.h"
#include "videotex/screen_model.h"
#include "videotex/terminal.h"

namespace help::testing {

struct DriveHolder {
  suite_test::TempDir drive{"help"};
};

inline pc::Settings WithDrive(const std::string& path) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.drives[2] = path;
  return settings;
}

class HelpModuleTest : public DriveHolder, public ::testing::Test {
 protected:
  HelpModuleTest() : HelpModuleTest([](pc::Settings&) {}) {}
  // A machine of other settings than the test ones: its clock's start, memory, free space.
  explicit HelpModuleTest(const std::function<void(pc::Settings&)>& adjust)
      : machine(Adjusted(WithDrive(drive.path()), adjust)),
        toolkit(machine, state),
        terminal(machine, state),
        help(machine, state, toolkit, terminal) {
    ui::InitToolkit(toolkit);
    state.programDirectory.Assign("C:\\PROG\\");
    std::filesystem::create_directory(drive.path() + "/PROG");
  }

  // The terminal in `mode` on a screen of `columns`.
  void Screen(uint8_t mode, uint8_t columns) {
    state.ScreenColumns = columns;
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, mode);
    videotex::ClearTerminalScreen(terminal);
  }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }

  // Cells first..last of a row as UTF-8.
  std::string Text(int row, int first, int last) const {
    std::string cp437;
    for (int column = first; column <= last; ++column) {
      cp437.push_back(char(ui::CellAt(toolkit, column, row) & 0xFF));
    }
    return pc::Cp437StringToUtf8(cp437);
  }
  uint8_t Attr(int column, int row) const { return uint8_t(ui::CellAt(toolkit, column, row) >> 8); }

  static pc::Settings Adjusted(pc::Settings settings,
                               const std::function<void(pc::Settings&)>& adjust) {
    adjust(settings);
    return settings;
  }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  videotex::Terminal terminal;
  HelpModule help;
};

}  // namespace help::testing
