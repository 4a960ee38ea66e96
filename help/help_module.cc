#include "help/help_module.h"

#include "help/mode_panel.h"
#include "ui/file_names.h"

namespace help {

void HelpModule::Start(bool helpAsked) {
  (void)helpAsked;  // the reader leaves the line out under /? and /AIDE itself
  dirs_.help = ui::ReadDirectoryVariable(toolkit_, ui::kHelPath);
  TakeProgramDirectory();
}

void HelpModule::TakeProgramDirectory() {
  dirs_.program = std::string(state_.programDirectory.view());
}

bool HelpModule::LineHasPriority() const {
  return state_.MinitelPriority && toolkit_.options.serialByteWaiting &&
         toolkit_.options.serialByteWaiting();
}

void HelpModule::DrawModePanel() {
  help::DrawModePanel(toolkit_, state_, terminal_);
}

void HelpModule::ShowHelp(std::string_view fileName, int* page) {
  if (LineHasPriority()) return;
  TakeProgramDirectory();
  ShowHelpFile(toolkit_, dirs_, fileName, page);
}

}  // namespace help
