/*
 * Ties the entries in memory to an ANR file: reading it, saving it, and asking before changes are
 * replaced. Three names are kept apart: configuredName_ is what the configuration asks for,
 * fileName_ is what a save proposes, and loadedName_ is the last file read or tried. Opening the
 * window compares the last with the first to decide whether to read. A completed read or save
 * clears modified_, which governs the save question.
 */
#include "directory/directory_module.h"

#include "platform/dos/dos.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace directory {

namespace {

constexpr int kPromptColumn = 3;
constexpr int kPromptRow = 4;
constexpr int kNoFileChooser = 1;
constexpr int kYesColumn = 25;

bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

}  // namespace

void DirectoryModule::Start(bool helpAsked) {
  directory_ = helpAsked ? ui::NormaliseDirectory(machine_.dos().GetEnv(ui::kAnrPath.name))
                         : ui::ReadDirectoryVariable(toolkit_, ui::kAnrPath);
}

bool DirectoryModule::ReadDirectory(bool ask) {
  for (;;) {
    std::string proposal = ask ? fileName_ : configuredName_;
    std::string chosen;
    if (!ui::SelectFile(toolkit_, ask, kReadPrompt, kPromptColumn, kPromptRow, "ANR", proposal,
                        chosen, directory_)) {
      if (Cancelled(state_)) return false;
      ui::ShowError(toolkit_, kDirectoryAccessError);
    } else if (const uint16_t error = formats::anr::ReadDirectoryFile(toolkit_, chosen, &entries_);
               error != 0) {
      ui::ShowFileError(toolkit_, error);
    } else {
      // Both names change only after a completed read, so a failed or cancelled choice leaves the
      // earlier ones in force.
      fileName_ = proposal;
      loadedName_ = proposal;
      modified_ = false;
      return true;
    }
    // Without the box there is nothing the user could change for another try.
    if (!ask || Cancelled(state_)) return false;
  }
}

uint16_t DirectoryModule::SaveDirectory(bool thenClear) {
  const std::string previous = fileName_;
  // While the name is still the mask there is no file to propose, so the box starts from the
  // directory.
  std::string name = ui::HasWildcard(previous) ? directory_ : previous;
  if (!ui::AskText(toolkit_, kSavePrompt, kPromptColumn, kPromptRow, kNoFileChooser, false,
                   int(ui::kMaxNameLength), name)) {
    return 0;
  }
  name = ui::ForceExtension("ANR", name);
  uint8_t attributes = 0;
  // Attributes that can be read mean the file exists. Declining to replace it returns 0, like a
  // cancel, so the caller does not ask again.
  if (machine_.dos().GetAttributes(name, &attributes) == pc::dos::kOk &&
      !ui::AskYesNo(toolkit_, kOverwriteQuestion)) {
    return 0;
  }
  fileName_ = name;
  const uint16_t error = formats::anr::WriteDirectoryFile(toolkit_, name, entries_);
  if (error != 0) {
    ui::ShowFileError(toolkit_, error);
    // The next try proposes the old name again, and modified_ stays set because nothing was saved.
    fileName_ = previous;
    return error;
  }
  modified_ = false;
  if (thenClear) {
    fileName_ = kDirectoryMask;
    entries_ = {};
  }
  return 0;
}

void DirectoryModule::AskSaveDirectory(bool thenClear) {
  if (!modified_) return;
  const uint8_t answer = ui::AskKey(toolkit_, kSaveQuestion);
  const bool yes =
      answer == 'O' || (answer == ui::kKeyClick && toolkit_.mouse.LastClickColumn == kYesColumn);
  if (!yes) return;
  while (SaveDirectory(thenClear) != 0 && !Cancelled(state_)) {
  }
}

void DirectoryModule::OpenDirectory() {
  if (state_.connected) {
    ui::ShowError(toolkit_, kAlreadyConnected);
    return;
  }
  // A configuration that names no file (still the mask) has nothing to read: what the user typed
  // or read stays.
  if (configuredName_ != loadedName_ && !ui::HasWildcard(configuredName_)) {
    // Comes before the read, which would replace the changed entries.
    AskSaveDirectory(false);
    if (!ReadDirectory(false)) entries_ = {};
    // Tried once: reopening the window keeps what is typed after a failed read.
    loadedName_ = configuredName_;
  }
  SetUpWindow();
  RunWindow();
  // Move mode ends with the window, so the next opening does not start by carrying an entry.
  moving_ = false;
  CloseWindow();
}

}  // namespace directory
