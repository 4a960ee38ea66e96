// The help and panels module: so far the mode panel of the idle emulation screen; the help
// viewer, the side panel and the information screen keep the port's defaults.
#pragma once

#include "help/help_port.h"

namespace help {

class HelpModule : public HelpPort {
 public:
  using HelpPort::HelpPort;
  void DrawModePanel() override;
};

}  // namespace help
