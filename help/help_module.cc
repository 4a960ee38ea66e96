#include "help/help_module.h"

#include "help/mode_panel.h"

namespace help {

void HelpModule::DrawModePanel() {
  help::DrawModePanel(toolkit_, state_, terminal_);
}

}  // namespace help
