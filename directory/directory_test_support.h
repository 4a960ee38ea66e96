// The directory module's tests: a headless machine on the virtual clock with drive C: in a
// temporary directory, the module on its own record and toolkit, and keys and clicks scheduled in
// machine time.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "directory/directory_module.h"
#include "platform/bios/bios.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host/cp437.h"
#include "platform/host/key_script.h"
#include "tests/support/temp_dir.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/ui_test_support.h"

namespace directory::testing {

struct DriveHolder {
  suite_test::TempDir drive{"directory"};
};

class DirectoryTest : public DriveHolder,
                      public ::testing::Test,
                      public ui::testing::ScriptedInput {
 protected:
  explicit DirectoryTest(std::optional<unsigned long long> freeBytes = {},
                         const std::string& lpt = "none")
      : ScriptedInput(machine),
        machine(Settings(drive.path(), freeBytes, lpt)),
        toolkit(machine, state),
        link(machine),
        directory(machine, state, toolkit, link) {
    ui::InitToolkit(toolkit);
    machine.scheduler().At(3600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a dialog was still waiting after an hour of machine time";
      state.QuitRequested = true;
    });
  }
  static pc::Settings Settings(const std::string& path, std::optional<unsigned long long> free,
                               const std::string& lpt) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.lpt[0] = lpt;
    settings.drives[2] = path;
    settings.driveFreeBytes[2] = free;
    return settings;
  }
  void PutHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A mouse on the 40-column screen, its pointer shown.
  void UseMouse() {
    pc::bios::SetVideoMode(machine, 1);
    ui::MouseInit(toolkit);
    ui::ShowPointer(toolkit);
  }
  // Keys left over once a case is done.
  void DropKeys() {
    bool got = true;
    while (got) ui::PollKey(toolkit, &got);
  }
  uint8_t AttrAt(int column, int row) { return uint8_t(ui::CellAt(toolkit, column, row) >> 8); }
  std::string ScreenText() {
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      std::string cp437;
      for (int column = 1; column <= 40; ++column) {
        cp437.push_back(char(ui::CellAt(toolkit, column, row) & 0xFF));
      }
      text += pc::Cp437StringToUtf8(cp437) + "\n";
    }
    return text;
  }
  // What the user typed: entry 1 named TYPED.
  void Typed() {
    directory.Entries()[0].name = "TYPED";
    directory.MarkModified();
  }

  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit;
  serial::ComLink link;
  DirectoryModule directory;
};

}  // namespace directory::testing
