#include "help/help_module.h"

#include "help/mode_panel.h"
#include "ui/file_names.h"
#include "ui/mouse.h"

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

bool HelpModule::ServeMouse() {
  if (!ui::ClickEvent(toolkit_)) return false;
  if (toolkit_.mouse.LeftDown) {
    const int column = ui::MouseColumn(toolkit_), row = ui::MouseRow(toolkit_);
    // The "F10:AIDE" mention of the mode panel, where the panel put it for the terminal's width
    // (columns 6..13 beside a 40-column terminal).
    const int mention = (terminal_.screen.lastColumn - 39) / 2 + 6;
    if (state_.ModePanelShown && row == 17 && column >= mention && column <= mention + 7) {
      ShowMainHelp();
    } else {
      peers_->OpenMainMenu();
    }
  } else if (toolkit_.mouse.RightDown &&
             (state_.modemControl == state::kNoModemControl || state_.connected)) {
    const std::string word = PointWord();
    if (!state_.Interrupted) {
      ui::ReadButtons(toolkit_);
      if (!word.empty() && toolkit_.mouse.LeftDown) SendWord(word);
    }
  }
  return true;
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
