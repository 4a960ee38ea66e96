// The program's start and end inside one machine: the Ctrl-Break vector it takes and gives back,
// and the usage text on a 40-column screen.
#include "modemtool/gastrim.h"

#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace modemtool {
namespace {

class GastrimRun : public ::testing::Test {
 protected:
  pc::Settings WithDrive() {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = drive_.path();
    return settings;
  }
  // Row n (1-based) of an 80-column text screen.
  static std::string Row(pc::Machine& machine, int n) {
    std::string row;
    for (int column = 0; column < 80; ++column) {
      row += char(machine.memory().Peek(0xB800, uint16_t(((n - 1) * 80 + column) * 2)));
    }
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  suite_test::TempDir drive_{"gastrim_run"};
};

TEST_F(GastrimRun, BreakVectorGivenBack) {
  const std::pair<const char*, int> cases[] = {{"/?", kExitUsage}, {"", kExitNoFile}};
  for (const auto& [tail, code] : cases) {
    pc::Machine machine(WithDrive());
    machine.dos().SetCommandTail(tail);
    const pc::FarPtr breakVector = machine.GetVector(pc::ivt::kCtrlBreak);
    EXPECT_EQ(GastrimMain(machine), code) << tail;
    EXPECT_EQ(machine.GetVector(pc::ivt::kCtrlBreak), breakVector) << tail;
  }
}

TEST_F(GastrimRun, UsageOnAFortyColumnScreenSwitchesToEightyFirst) {
  struct Case {
    uint8_t mode;
    uint8_t after;
    const char* firstRow;  // after the switch, the version line again at the top
  };
  const Case cases[] = {{1, 3, "GASTRIM version 1.0 pour QUILMAR"},
                        {0, 3, "GASTRIM version 1.0 pour QUILMAR"}};
  for (const Case& c : cases) {
    pc::Machine machine(WithDrive());
    pc::bios::SetVideoMode(machine, c.mode);
    machine.dos().SetCommandTail("/?");
    EXPECT_EQ(GastrimMain(machine), kExitUsage);
    EXPECT_EQ(pc::bios::GetVideoMode(machine), c.after) << int(c.mode);
    EXPECT_EQ(Row(machine, 1), c.firstRow) << int(c.mode);
    EXPECT_EQ(Row(machine, 2), "Syntaxe : GASTRIM [/<options>]") << int(c.mode);
  }
  // On 80 columns the mode stays and the version line is printed once.
  pc::Machine machine(WithDrive());
  pc::bios::SetVideoMode(machine, 2);
  machine.dos().SetCommandTail("/?");
  GastrimMain(machine);
  EXPECT_EQ(pc::bios::GetVideoMode(machine), 2);
  EXPECT_EQ(Row(machine, 2), "Syntaxe : GASTRIM [/<options>]");
}

}  // namespace
}  // namespace modemtool
