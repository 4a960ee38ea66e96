// The parts of the program a timer module is built on, for its tests: a machine on the virtual
// clock, the shared state, the toolkit, an unopened link and the terminal.
#pragma once

#include "platform/machine.h"
#include "serial/serial_link.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace timer {

struct TimerParts {
  explicit TimerParts(pc::Settings settings = pc::Settings::ForTest()) : machine(settings) {}
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit toolkit{machine, state};
  serial::ComLink link{machine};
  videotex::Terminal terminal{machine, state};
};

}  // namespace timer
