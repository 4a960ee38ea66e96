// The keyboard module's start and end as the exit routine relies on them, before the module
// itself is built: the vectors it may take are noted at start and put back at exit, whoever
// changed them meanwhile, and the others are left alone.
#include "keyboard/keyboard_port.h"

#include <gtest/gtest.h>

#include "platform/bios/bios.h"

namespace keyboard {
namespace {

struct Fixture {
  pc::Machine machine{pc::Settings::ForTest()};
  state::TerminalState state;
  ui::Toolkit toolkit{machine, state};
  serial::ComLink link{machine};
  videotex::Terminal terminal{machine, state};
  KeyboardPort port{machine, state, toolkit, link, terminal};
};

TEST(KeyboardPort, GivesBackTheKeyboardAndPrintScreenVectorsFoundAtStart) {
  Fixture f;
  const pc::FarPtr keyboardAtStart = f.machine.GetVector(0x09);
  const pc::FarPtr printScreenAtStart = f.machine.GetVector(0x05);
  f.port.Start();
  const pc::FarPtr other = f.machine.InstallRoutine([](pc::Regs&) {});
  for (const uint8_t vector : {0x05, 0x09, 0x1C}) f.machine.SetVector(vector, other);
  f.port.RemoveInterruptHooks();
  EXPECT_EQ(f.machine.GetVector(0x09), keyboardAtStart);
  EXPECT_EQ(f.machine.GetVector(0x05), printScreenAtStart);
  EXPECT_EQ(f.machine.GetVector(0x1C), other) << "the timer's vector is the timer's";
  f.machine.RemoveRoutine(other);
}

TEST(KeyboardPort, NotesTheVideoModeFoundAtStart) {
  for (const uint8_t mode : {1, 3}) {
    Fixture f;
    pc::bios::SetVideoMode(f.machine, mode);
    f.port.Start();
    pc::bios::SetVideoMode(f.machine, mode == 1 ? 3 : 1);
    EXPECT_EQ(f.port.StartVideoMode(), mode);
  }
}

}  // namespace
}  // namespace keyboard
