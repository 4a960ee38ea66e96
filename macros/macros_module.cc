#include "macros/macros_module.h"

#include <array>

#include "platform/dos/dos.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"

namespace macros {

namespace {

constexpr int kPromptColumn = 3;
constexpr int kPromptRow = 19;
constexpr int kNoFileChooser = 1;

// The escapes that select the same keystroke in every mode.
struct Escape {
  char c;
  uint8_t ch;
  uint8_t ext;
};
constexpr std::array<Escape, 13> kEscapes = {{
    {'%', '%', 0},
    {'^', '^', 0},
    {'E', ui::kKeyEnter, 0},
    {'C', ui::kKeyBackspace, 0},
    {'R', ui::kKeyEsc, 0},
    {'S', ui::kKeyTab, 0},
    {'A', 0, ui::kKeyDel},
    {'G', 0, ui::kKeyF1},
    {'M', 0, ui::kKeyF1 + 1},  // F2
    {'P', 0, ui::kKeyF1 + 2},  // F3
    {'X', 0, ui::kKeyF1 + 4},  // F5
    {'N', 0, ui::kKeyF1 + 5},  // F6
    {'F', 0, ui::kKeyF1 + 6},  // F7
}};
static_assert(kEscapes.size() == 13);

// Ctrl-F1 .. Ctrl-F10, the TeleInfo keypad's function keys.
constexpr uint8_t kKeyCtrlF1 = 194;

bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

}  // namespace

std::vector<MacroStep> MacroSteps(std::string_view text, uint8_t mode) {
  const bool teleInfo = mode == state::kTeleInfo40 || mode == state::kTeleInfo80;
  std::vector<MacroStep> steps;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^') {
      steps.push_back(MacroStep{.pause = true});
      continue;
    }
    if (c != '%') {
      steps.push_back(MacroStep{.ch = uint8_t(c)});
      continue;
    }
    if (++i == text.size()) break;
    const char e = text[i];
    if (e >= '0' && e <= '9') {
      const int key = e == '0' ? 9 : e - '1';
      if (teleInfo) steps.push_back(MacroStep{.ext = uint8_t(kKeyCtrlF1 + key)});
      continue;
    }
    for (const Escape& escape : kEscapes) {
      if (escape.c == e) steps.push_back(MacroStep{.ch = escape.ch, .ext = escape.ext});
    }
  }
  return steps;
}

void MacrosModule::Start(bool helpAsked) {
  directory_ = helpAsked ? ui::NormaliseDirectory(machine_.dos().GetEnv(ui::kMacPath.name))
                         : ui::ReadDirectoryVariable(toolkit_, ui::kMacPath);
}

void MacrosModule::SendMacro(int n) {
  if (n < 1 || n > int(formats::mac::kMacroCount)) return;
  // A copy: nothing typed may change the text being walked.
  const std::string text = macros_[size_t(n - 1)];
  for (const MacroStep& step : MacroSteps(text, state_.mode)) {
    if (step.pause) {
      machine_.Delay(kPauseMs);
    } else {
      // Typed without Shift: the Shift of Ctrl+Shift+Fn is still down while the macro goes out.
      peers_->EncodeKey(step.ch, step.ext, false);
    }
  }
}

// A configuration's load: its file when it opens, else the "Macros cmdes: " box (a file naming
// none, "*.MAC", asks at each load).
void MacrosModule::LoadMacros(std::string_view name) {
  Load(name);
}

uint16_t MacrosModule::Load(std::string_view name) {
  std::string proposal = name.empty() ? fileName_ : ui::ForceExtension("MAC", name);
  std::string chosen;
  bool found = false;
  if (!name.empty() && !ui::HasWildcard(proposal)) {
    found = ui::SelectFile(toolkit_, false, "", kPromptColumn, kPromptRow, "MAC", proposal, chosen,
                           directory_);
  }
  if (!found) {
    found = ui::SelectFile(toolkit_, true, "Macros cmdes: ", kPromptColumn, kPromptRow, "MAC",
                           proposal, chosen, directory_);
    if (!found && Cancelled(state_)) return 0;
  }
  formats::mac::MacroTexts read;
  const uint16_t error = found ? formats::mac::ReadMacroFile(toolkit_, chosen, &read)
                               : uint16_t(pc::dos::kFileNotFound);
  if (error != 0) {
    ui::ShowError(toolkit_, kMacroAccessError);
    return error;
  }
  fileName_ = proposal;
  macros_ = read;
  modified_ = false;
  return 0;
}

uint16_t MacrosModule::SaveMacrosAs(std::string_view name, bool interactive) {
  const std::string previous = fileName_;
  std::string target(name);
  if (target.empty()) {
    target = previous == kMacroMask ? directory_ : previous;
    if (!ui::AskText(toolkit_, "Nom: ", kPromptColumn, kPromptRow, kNoFileChooser, false,
                     int(ui::kMaxNameLength), target)) {
      return 0;
    }
  }
  target = ui::ForceExtension("MAC", target);
  uint8_t attributes = 0;
  if (interactive && machine_.dos().GetAttributes(target, &attributes) == pc::dos::kOk &&
      !ui::AskYesNo(toolkit_, kOverwriteQuestion)) {
    return 0;
  }
  fileName_ = target;
  const uint16_t error = formats::mac::WriteMacroFile(toolkit_, target, macros_);
  if (error != 0) {
    ui::ShowFileError(toolkit_, error);
    fileName_ = previous;
    return error;
  }
  modified_ = false;
  return 0;
}

void MacrosModule::SaveAsking() {
  while (SaveMacrosAs("", true) != 0 && !Cancelled(state_)) {
  }
}

void MacrosModule::SaveMacros() {
  // No file chosen yet: the mask is no file to write, so the name is asked for as in the
  // editor, and Esc gives the macros up knowingly.
  if (ui::HasWildcard(fileName_)) {
    SaveAsking();
  } else {
    SaveMacrosAs(fileName_, true);
  }
}

}  // namespace macros
