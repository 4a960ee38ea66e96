// Starting a program from INSTALL: the emulator of item 6 with the options the user chose, and
// the system's FORMAT of the floppy installation, each with the interrupt vectors as they were
// before INSTALL started.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "install/install_rules.h"
#include "platform/machine.h"

namespace ui {
struct Toolkit;
}

namespace install {

// The vectors found at start-up; a child runs with them and INSTALL's own come back after it.
class StartVectors {
 public:
  void Save(pc::Machine& machine);
  // DOS EXEC of `program` with `tail` under the saved vectors; the DOS result.
  uint16_t Exec(pc::Machine& machine, std::string_view program, std::string_view tail,
                uint8_t* exitCode) const;

 private:
  std::array<pc::FarPtr, 256> vectors_{};
};

// The command tail that tells the emulator it was started from here and how:
// "/FROM_INSTALL /G2 /R- /DC".
std::string QuilmarArguments(const StartAnswers& answers);
// The message box shown for a DOS EXEC result; empty for 0 and for results without one.
std::string_view ExecResultMessage(uint16_t result);

// Item 6: the three questions, then QUILMAR.EXE run from the programmed drive; the active drive
// is current again afterwards. The caller redraws the main screen.
void StartQuilmar(ui::Toolkit& tk, const StartVectors& vectors, uint8_t programDrive,
                  uint8_t activeDrive);

}  // namespace install
