// The help and panels module: the help viewer on the help path, the side panel beside the
// 40-column terminal, the mode panel of the idle screen and the information screen.
#pragma once

#include <string_view>

#include "help/help_port.h"
#include "help/help_viewer.h"

namespace help {

class HelpModule : public HelpPort {
 public:
  using HelpPort::HelpPort;

  void Start(bool helpAsked) override;
  void ShowHelp(std::string_view fileName, int* page) override;
  void DrawModePanel() override;
  void DrawSidePanel() override;

  const HelpDirectories& Directories() const { return dirs_; }

 private:
  // A byte waiting on the line goes first while MinitelPriority is on: no screen opens.
  bool LineHasPriority() const;
  void TakeProgramDirectory();

  HelpDirectories dirs_;
};

}  // namespace help
