// The program inside one machine: the cursor of the field editor in each typing mode, and the
// Ctrl-Break vector given back.
#include "helptool/novalune.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/devices/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "platform/scheduler.h"
#include "platform/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace helptool {
namespace {

class NovaluneRun : public ::testing::Test {
 protected:
  NovaluneRun() {
    std::string file = "#1\r\n.T1 \"Titre\"\r\n.P1 \"" + std::string(38, 'a') + "#\r\n\"\r\n";
    suite_test::WriteFile(drive_.path() + "/AIDE.HLP", file);
    settings_ = pc::Settings::ForTest();
    settings_.drives[2] = drive_.path();
  }
  // Presses the named keys one every 200 ms from `startMs`.
  static void Keys(pc::Machine& machine, const std::vector<std::string>& names, uint32_t startMs) {
    uint32_t t = startMs;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      machine.scheduler().After(pc::Nanos{t} * pc::kNsPerMs, [&machine, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      t += 200;
    }
  }
  suite_test::TempDir drive_{"novalune_run"};
  pc::Settings settings_;
};

TEST_F(NovaluneRun, CursorSizeOfEachTypingMode) {
  pc::Machine machine(settings_);
  // The file is chosen, then Ins twice; the cursor is looked at after each.
  Keys(machine, {"Enter"}, 200);
  Keys(machine, {"Ins", "Ins"}, 700);
  Keys(machine, {"Esc", "Esc"}, 1300);
  std::vector<int> starts;
  for (uint32_t ms : {600u, 800u, 1000u}) {
    machine.scheduler().After(pc::Nanos{ms} * pc::kNsPerMs,
                              [&] { starts.push_back(pc::bios::GetCursor(machine).start); });
  }
  const pc::FarPtr breakVector = machine.GetVector(pc::ivt::kCtrlBreak);
  EXPECT_EQ(NovaluneMain(machine), kExitOk);
  EXPECT_EQ(starts, (std::vector<int>{6, 3, 6})) << "overwrite, insert, overwrite";
  EXPECT_EQ(machine.GetVector(pc::ivt::kCtrlBreak), breakVector);
}

}  // namespace
}  // namespace helptool
