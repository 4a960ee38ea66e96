#include "platform/devices/speaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace pc {
namespace {

using suite_test::ReadFile;

class SpeakerLogTest : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> NewMachine() {
    Settings s = Settings::ForTest();
    s.speakerLogPath = log_;
    return std::make_unique<Machine>(s);
  }
  suite_test::TempDir dir_{"speaker_log"};
  std::string log_ = dir_ / "speaker.log";
};

// Each tone is written once it ends: a beep the program waits out, a pause, a tone whose pitch
// changes while it sounds (two tones), all at their clock times; what the file held stays.
TEST_F(SpeakerLogTest, EveryToneAppendedAsItEnds) {
  suite_test::WriteFile(log_, "0 100 1\n");
  std::unique_ptr<Machine> m = NewMachine();
  m->Delay(1000);
  bios::Sound(*m, 440);
  m->Delay(250);
  bios::NoSound(*m);
  EXPECT_EQ(ReadFile(log_), "0 100 1\n1000 440 250\n") << "written when the tone ends";
  m->Delay(50);
  bios::Sound(*m, 1000);
  m->Delay(100);
  bios::Sound(*m, 1500);
  m->Delay(30);
  bios::NoSound(*m);
  EXPECT_EQ(ReadFile(log_), "0 100 1\n1000 440 250\n1300 1000 100\n1400 1500 30\n");
}

// A tone still sounding when the run ends counts up to then, once, however the end comes (the
// program runner, the harness stopping it, the machine going away).
TEST_F(SpeakerLogTest, AToneSoundingAtTheEndIsCutThere) {
  {
    std::unique_ptr<Machine> m = NewMachine();
    m->Delay(200);
    bios::Sound(*m, 1000);
    m->Delay(300);
    m->speaker().EndOfRun();
    EXPECT_EQ(ReadFile(log_), "200 1000 300\n");
    m->Delay(100);
    m->speaker().EndOfRun();
  }
  EXPECT_EQ(ReadFile(log_), "200 1000 300\n") << "cut once";
  {
    std::unique_ptr<Machine> m = NewMachine();
    bios::Sound(*m, 500);
    m->Delay(40);
  }
  EXPECT_EQ(ReadFile(log_), "200 1000 300\n0 500 40\n");
}

}  // namespace
}  // namespace pc
