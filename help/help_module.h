// The help and panels module: the help viewer on the help path, the side panel beside the
// 40-column terminal, the mode panel of the idle screen and the information screen.
#pragma once

#include <string_view>

#include "help/help_port.h"
#include "help/help_viewer.h"
#include "serial/serial_link.h"

namespace help {

class HelpModule : public HelpPort {
 public:
  // The serial library's version, for the information screen, is asked of `link` (none: blank).
  HelpModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
             videotex::Terminal& terminal, serial::ComLink* link = nullptr)
      : HelpPort(machine, state, toolkit, terminal), link_(link) {}

  void Start(bool helpAsked) override;
  void ShowHelp(std::string_view fileName, int* page) override;
  void DrawModePanel() override;
  void DrawSidePanel() override;
  void ShowInformation() override;
  bool ServeMouse() override;

  const HelpDirectories& Directories() const { return dirs_; }

 private:
  // A byte waiting on the line goes first while MinitelPriority is on: no screen opens.
  bool LineHasPriority() const;
  void TakeProgramDirectory();

  // Word pointing after a right click: the word under the pointer on the status row until a key
  // or a click; the word, when the left button ends it.
  std::string PointWord();
  void SendWord(const std::string& word);
  // The information screen's parts.
  void DrawInformationFields(bool colour);

  HelpDirectories dirs_;
  serial::ComLink* link_;
};

}  // namespace help
