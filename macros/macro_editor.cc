// The macro editor, in the information panel's colours:
//
//   row  6  ╔══════════════════════════════════════╗      columns 1..40, shifted
//   row  7  ║    DEFINITION DES MACRO-COMMANDES  * ║      "*" while the macros are changed
//   row  8  ╟──────────────────────────────────────╢
//   row  9  ║» CtrlS1: 3615 ULLA%E                 ║      texts at column 12, 25 shown, ".."
//   ...        CtrlS2: .. CtrlS9:, CtrlS0:
//   row 19  ║    r<E>stitue init.  sa<U>ve init.   ║      E and U in yellow
//   row 20  ╚══↑↓←→,Up,Dn,Hm,Ed;Choix:RC;Fin:Esc═══╝      "Esc" in white with a mouse
#include <string_view>

#include "macros/macros_module.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"

namespace macros {

namespace {

// Runs the window in which the user edits, reloads and saves the ten macros. EditMacros saves the
// screen, has DrawEditor paint the window, then loops turning keys and mouse clicks into one list
// action per turn. The actions work on the module's macros_ and modified_, and whatever changes
// these must redraw the rows and the change mark itself. Leaving the loop by any route passes
// through the same code that restores the screen.
constexpr int kLeft = 1, kTop = 6, kRight = 40, kBottom = 20;
constexpr int kFirstRow = 9;
constexpr int kLastLine = int(formats::mac::kMacroCount) - 1;
constexpr int kTextColumn = 12;
constexpr int kTextWidth = 25;
constexpr int kCommandRow = 19, kRestoreFirst = 6, kRestoreLast = 21;
constexpr int kSaveFirst = 25, kSaveLast = 37;
constexpr int kEscRow = 20, kEscFirst = 34, kEscLast = 36;
constexpr int kTextLast = 37;

// CP437: \257 », \307 ╟, \304 ─, \266 ╢; the arrows \030 ↑, \031 ↓, \033 ←, \032 →.
constexpr std::string_view kTitle = "DEFINITION DES MACRO-COMMANDES";
constexpr std::string_view kHints = "\030\031\033\032,Up,Dn,Hm,Ed;Choix:RC;Fin:Esc";

using Action = ui::ListAction;

bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

// A 30-character macro shows as its first 25 characters plus "..", 27 columns in all, so it ends
// at column 38, inside the border at column 40.
std::string Shown(const std::string& text) {
  if (text.size() <= size_t(kTextWidth)) return text;
  return text.substr(0, size_t(kTextWidth)) + "..";
}

}  // namespace

void MacrosModule::DrawMacro(int line) {
  ui::Toolkit& tk = toolkit_;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kInfo));
  const int row = kFirstRow + line;
  // Blanks columns 12 to 39 first, so that a shorter text leaves nothing of the longer one it
  // replaces.
  ui::PutTextShifted(tk, kTextColumn, row, std::string(size_t(kRight - kTextColumn), ' '));
  ui::PutTextShifted(tk, kTextColumn, row, Shown(macros_[size_t(line)]));
}

void MacrosModule::DrawModified() {
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  // The blank matters as much as the star: it wipes the mark once a save or a load has cleared
  // modified_.
  ui::PutCharShifted(toolkit_, 37, 7, modified_ ? '*' : ' ');
}

void MacrosModule::MarkLine(int line, bool selected) {
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::PutCharShifted(toolkit_, 2, kFirstRow + line, selected ? '\257' : ' ');
}

void MacrosModule::DrawEditor() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kInfo);
  ui::SetColours(tk, panel);
  ui::OpenFrame(tk, kLeft, kTop, kRight, kBottom, ui::kDoubleFrame, ui::Placement::kShifted);
  for (int row = kTop + 1; row < kBottom; ++row) {
    ui::PutTextShifted(tk, kLeft + 1, row, std::string(size_t(kRight - kLeft - 1), ' '));
  }
  ui::PutTextShifted(tk, 6, 7, kTitle);
  ui::PutTextShifted(tk, 1, 8, "\307" + std::string(38, '\304') + "\266");
  for (int line = 0; line <= kLastLine; ++line) {
    ui::PutTextShifted(tk, 3, kFirstRow + line, "CtrlS" + std::to_string((line + 1) % 10) + ":");
    DrawMacro(line);
  }
  DrawModified();
  // Must agree with the line EditMacros starts on, which is 0.
  MarkLine(0, true);
  ui::SetColours(tk, panel);
  ui::PutTextShifted(tk, 4, kEscRow, kHints);
  if (tk.flags.MousePresent) {
    // Repaints the end of kHints in place: the hints start at column 4, which puts their "Esc" at
    // columns 34 to 36, the same range the click test uses.
    ui::SetColours(tk, tk.palette.white, panel.background);
    ui::PutTextShifted(tk, kEscFirst, kEscRow, "Esc");
  }
  ui::SetColours(tk, panel);
  // The gaps in both labels fall at columns 8 and 28, where the yellow letters go afterwards.
  ui::PutTextShifted(tk, kRestoreFirst, kCommandRow, "r< >stitue init.");
  ui::PutTextShifted(tk, kSaveFirst, kCommandRow, "sa< >ve init.");
  ui::SetColours(tk, tk.palette.yellow, panel.background);
  ui::PutCharShifted(tk, 8, kCommandRow, 'E');
  ui::PutCharShifted(tk, 28, kCommandRow, 'U');
}

void MacrosModule::EditMacro(int line) {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kInfo);
  const int row = kFirstRow + line;
  // Text and background are swapped, so the field being edited stands out; DrawMacro sets the
  // panel's colours again afterwards.
  ui::SetColours(tk, panel.background, panel.text);
  ui::GotoShifted(tk, kTextColumn, row);
  std::string& text = macros_[size_t(line)];
  // The text is edited in place in macros_. The column offset is added by hand here, whereas the
  // Shifted calls take plain window columns.
  ui::EditLine(tk, text, int(formats::mac::kMaxMacroLength), kTextColumn + tk.flags.ColumnOffset,
               kTextWidth, false, false);
  // Marked as changed even when the edit was given up: the user went into the text.
  modified_ = true;
  DrawMacro(line);
  DrawModified();
}

void MacrosModule::RestoreFromFile() {
  if (modified_) {
    const uint8_t answer = ui::AskKey(toolkit_, kSaveQuestion);
    // A click counts as yes only at column 25; any other answer goes on to the load without
    // saving.
    const bool yes =
        answer == 'O' || (answer == ui::kKeyClick && toolkit_.mouse.LastClickColumn == 25);
    if (yes) SaveAsking();
  }
  // The empty name makes Load open its box with the current file name as proposal. It returns 0
  // when loaded or cancelled, so only a failed read asks again, until Esc or an interruption.
  while (Load("") != 0 && !Cancelled(state_)) {
  }
  for (int line = 0; line <= kLastLine; ++line) DrawMacro(line);
  DrawModified();
}

void MacrosModule::EditMacros() {
  ui::Toolkit& tk = toolkit_;
  // Leaves before anything is saved or drawn, so there is nothing to restore. The callback may be
  // unset and is tested before it is called.
  if (state_.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting()) {
    return;
  }
  const ui::SavedArea area = ui::SaveBox(tk, kLeft, kTop, kRight, kBottom);
  const ui::ScreenState screen = ui::SaveScreenState(tk);
  ui::SetCursorSize(tk, 5);
  DrawEditor();
  ui::SetColumnLimits(tk, 2, 39);
  // Row 20 stays within the limits so that the pointer can reach "Esc" on the bottom border.
  ui::SetRowLimits(tk, kFirstRow, kBottom);
  ui::SetMousePosition(tk, 35, kBottom);

  int line = 0;
  // The old row is unmarked before line changes, since line is the only record of where the mark
  // stands.
  auto select = [&](int next) {
    MarkLine(line, false);
    line = next;
    MarkLine(line, true);
  };
  for (;;) {
    const ui::WaitResult wait = ui::WaitKeyOrClick(tk);
    if (wait.end == ui::WaitEnd::kInterrupted || state_.QuitRequested) break;
    Action action = ui::ListActionForKey(wait.key);
    if (wait.end == ui::WaitEnd::kClick) {
      const int column = tk.mouse.LastClickColumn;
      const int row = tk.mouse.LastClickRow;
      // A click is judged by its position alone, so the action derived from the key is dropped.
      action = Action::kNone;
      if (row == kCommandRow && column >= kRestoreFirst && column <= kRestoreLast) {
        action = Action::kLoad;
      } else if (row == kCommandRow && column >= kSaveFirst && column <= kSaveLast) {
        action = Action::kSave;
      } else if (row == kEscRow && column >= kEscFirst && column <= kEscLast) {
        action = Action::kClose;
      } else if (row >= kFirstRow && row <= kFirstRow + kLastLine) {
        const int clicked = row - kFirstRow;
        const bool onText = column >= kTextColumn && column <= kTextLast;
        // Must be read before select, which makes line equal to clicked. On row 11, clicked is 2:
        // a first click at column 4 only selects macro 3, a second one edits it, while column 20
        // edits at once.
        const bool again = clicked == line;
        select(clicked);
        if (again || onText) action = Action::kEdit;
      }
    }
    switch (action) {
      case Action::kPrevious:
        select(line == 0 ? kLastLine : line - 1);
        break;
      case Action::kNext:
        select(line == kLastLine ? 0 : line + 1);
        break;
      case Action::kFirst:
        select(0);
        break;
      case Action::kLast:
        select(kLastLine);
        break;
      case Action::kEdit:
        EditMacro(line);
        break;
      case Action::kLoad:
        RestoreFromFile();
        break;
      case Action::kSave:
        SaveAsking();
        // SaveMacrosAs clears modified_ only after a successful write, so the star survives a
        // cancelled or failed save.
        DrawModified();
        break;
      case Action::kClose:
      case Action::kNone:
        break;
    }
    ui::SetCursorSize(tk, 5);
    // Quitting is tested again here because it may be requested while an action's own dialog is
    // waiting.
    if (action == Action::kClose || state_.QuitRequested) break;
  }

  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, screen);
  // Widens the pointer's range from the window back to the full 40 by 25 screen.
  ui::SetColumnLimits(tk, 1, 40);
  ui::SetRowLimits(tk, 1, 25);
}

}  // namespace macros
