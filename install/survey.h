// The hardware survey: the UART presence and Hayes tests on the serial ports, the choice of the
// COM3 and COM4 addresses at start-up, and the survey screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "install/survey_rules.h"

namespace pc {
class Machine;
}
namespace ui {
struct Toolkit;
}

namespace install {

using PortBases = std::array<uint16_t, 4>;

// Puts port n's (1..4) address in the BIOS table, initialises the port at 1200 bauds 8N1 through
// the BIOS, and tells whether a UART sends back a byte in loop-back at that address.
bool UartPresent(pc::Machine& machine, const PortBases& bases, int port);

// COM3 and COM4 move to 0370h and 0270h when nothing answers at their usual place but a UART
// answers there.
void ChooseAlternativeBases(pc::Machine& machine, PortBases& bases);

struct HayesAnswer {
  std::string echo;    // the two bytes read after "A" and "T"
  std::string answer;  // the "O" and "K" found
};

// Talks to the port at base as to a Hayes modem, drawing the rotating bar at the cursor. The
// port is the one the presence test has just initialised.
HayesAnswer RunHayesTest(ui::Toolkit& tk, uint16_t base);

// The survey screen, left with Esc. activeDrive: 0 = A.
void ShowSurvey(ui::Toolkit& tk, const PortBases& bases, uint8_t activeDrive);

}  // namespace install
