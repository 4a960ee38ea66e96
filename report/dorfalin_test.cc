// The program's start and end inside one machine: the vectors it takes and gives back, and the
// text mode it leaves.
#include "report/dorfalin.h"

#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace report {
namespace {

class DorfalinRun : public ::testing::Test {
 protected:
  pc::Settings WithDrive() {
    pc::Settings settings = pc::Settings::ForTest();
    // Drives count from A: as 0, so index 2 is C:.
    settings.drives[2] = drive_.path();
    return settings;
  }
  suite_test::TempDir drive_{"dorfalin_run"};
};

TEST_F(DorfalinRun, VectorsGivenBackOnEveryPath) {
  // No log, an illegal name, the usage text, a log that is not standard.
  suite_test::WriteFile(drive_.path() + "/VIDE.INF", "rien\r\n\x1A");
  // Each tail makes the program end at a different point, and the vectors must be restored from
  // all of them. VIDE is given without its extension and still finds VIDE.INF.
  const std::pair<const char*, int> cases[] = {{"", kStatusFileAccess},
                                               {"A-B", kStatusIllegalName},
                                               {"/?", kStatusUsage},
                                               {"VIDE", kStatusOk}};
  for (const auto& [tail, status] : cases) {
    // A new machine for each case, so a vector left behind by one run cannot hide in the next.
    pc::Machine machine(WithDrive());
    machine.dos().SetCommandTail(tail);
    const pc::FarPtr breakVector = machine.GetVector(pc::ivt::kCtrlBreak);
    const pc::FarPtr printVector = machine.GetVector(pc::ivt::kPrintScreen);
    EXPECT_EQ(DorfalinMain(machine), status) << tail;
    EXPECT_EQ(machine.GetVector(pc::ivt::kCtrlBreak), breakVector) << tail;
    EXPECT_EQ(machine.GetVector(pc::ivt::kPrintScreen), printVector) << tail;
  }
}

TEST_F(DorfalinRun, TextModeRule) {
  // The 40-column modes 0 and 1 and graphics mode 4 end in mode 3, while the 80-column text modes
  // 2 and 3 are kept. The drive has no log, so the rule holds even for a run that ends early.
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 3}, {1, 3}, {2, 2}, {3, 3}, {4, 3}};
  for (const auto& [start, expected] : cases) {
    pc::Machine machine(WithDrive());
    pc::bios::SetVideoMode(machine, start);
    DorfalinMain(machine);
    EXPECT_EQ(pc::bios::GetVideoMode(machine), expected) << int(start);
  }
  pc::Settings mda = WithDrive();
  std::string error;
  ASSERT_TRUE(pc::ParseMachineProfile("at,mda", &mda.machine, &error)) << error;
  pc::Machine machine(mda);
  DorfalinMain(machine);
  // A monochrome adapter has text mode 7 and must stay in it.
  EXPECT_EQ(pc::bios::GetVideoMode(machine), 7);
}

}  // namespace
}  // namespace report

namespace report {
namespace {

TEST(FinalLines, OneLinePerStatus) {
  // The texts are in code page 437 here. A log that is not standard adds no final line, and the
  // name is passed without .INF, which the function appends.
  const std::tuple<int, bool, std::vector<std::string>> cases[] = {
      {kStatusOk, false, {"Arr\x88t normal de DORFALIN."}},
      {kStatusOk, true, {"Interruption de DORFALIN."}},
      {kStatusNotStandard, false, {}},
      {kStatusIllegalName, false, {"A-B.INF est un nom de fichier(s) ill\x82gal."}},
      {kStatusFileAccess, false, {"Erreur d'acc\x8As au(x) fichier(s) A-B.INF"}},
      {kStatusPrinter, false, {"Erreur d'acc\x8As \x85 l'imprimante !"}},
      {kStatusEmptyScreen,
       false,
       {"Erreur r\x82pertori\x82"
        "e ! (code n\xF8"
        "5)"}},
      {kStatusLastLine,
       false,
       {"Erreur r\x82pertori\x82"
        "e ! (code n\xF8"
        "10)"}},
  };
  for (const auto& [status, interrupted, lines] : cases) {
    EXPECT_EQ(FinalLines(status, interrupted, "A-B"), lines) << status;
  }
  // The usage text has 18 lines and needs no file name.
  EXPECT_EQ(FinalLines(kStatusUsage, false, "").size(), 18u);
}

}  // namespace
}  // namespace report
