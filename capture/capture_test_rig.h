// The capture module's dialog tests: a machine on the virtual clock with a 40- or 80-column
// terminal screen, the module, and keys and mouse reports scheduled in machine time.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "capture/capture_module.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "serial/serial_link.h"
#include "tests/support/temp_dir.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"

namespace capture::testing {

struct DriveHolder {
  suite_test::TempDir drive{"capture"};
};

class CaptureRig : public DriveHolder, public ::testing::Test, public ui::testing::ScriptedInput {
 protected:
  CaptureRig()
      : ScriptedInput(machine),
        machine(Settings(drive.path())),
        toolkit(machine, state),
        terminal(machine, state),
        link(machine),
        module(machine, state, toolkit, terminal, link) {
    ui::InitToolkit(toolkit);
    terminal.hooks.capture = &module;
    machine.scheduler().At(600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a dialog was still waiting after 600 s of machine time";
      state.QuitRequested = true;
    });
    Screen(40);
  }
  static pc::Settings Settings(const std::string& path) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = path;
    settings.com[0].farEnd = "file:/dev/null";  // a present, silent line, for tests that open it
    return settings;
  }
  void Screen(uint8_t columns) {
    state.ScreenColumns = columns;
    state.mode = columns == 40 ? state::kVideoTex : state::kMixte;
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, state.mode);
    videotex::ClearTerminalScreen(terminal);
    terminal.screen.masked = 0;
  }
  void WithMouse() { ASSERT_TRUE(ui::MouseInit(toolkit)); }
  // Rows first..last of the screen, columns 1..lastColumn, as UTF-8.
  std::vector<std::string> Rows(int first, int last, int lastColumn = 40) {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) {
      rows.push_back(ui::testing::RowText(toolkit, row, 1, lastColumn));
    }
    return rows;
  }
  // Those rows taken at `ms` while a dialog runs.
  void RowsAt(uint32_t ms, int first, int last, std::vector<std::string>* rows,
              int lastColumn = 40) {
    At(ms, [this, first, last, rows, lastColumn] { *rows = Rows(first, last, lastColumn); });
  }
  void PutHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  state::TerminalState state;
  pc::Machine machine;
  ui::Toolkit toolkit;
  videotex::Terminal terminal;
  serial::ComLink link;
  CaptureModule module;
};

}  // namespace capture::testing
