// The mode panel: the box drawn in the idle emulation screen that names the emulation mode and
// tells how to connect, with a Minitel on its cable or with a Hayes modem.
#pragma once

#include "state/terminal_state.h"
#include "ui/toolkit.h"
#include "videotex/terminal.h"

namespace help {

// Draws the panel (nothing when the configuration has no modem), marks it shown and puts the
// cursor at the top of the page.
void DrawModePanel(ui::Toolkit& tk, const state::TerminalState& state, videotex::Terminal& t);

}  // namespace help
