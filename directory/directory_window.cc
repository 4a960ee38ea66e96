// The directory window, in the directory panel's colours (shifted columns):
//
//   row  2  ┌─────────ANNUAIRE TELEPHONIQUE────*────┐   "*" while modified
//   row  3  ╞══════════════════════════════════════╡
//   row  4  │Fichier annuaire édité =     TEL.ANR  │   the name centred in columns 27..38
//   row  5  │ N° │ Nom │ Numéro │ Service │Conf.CNF│
//   row  6  │────┼─────┼────────┼─────────┼────────│
//   rows 7..22 sixteen entries, the selected one inverted
//   row 23  ├──────────Pré-code = 0────────────────┤   or 20 "─" without a prefix
//   row 24  │↑↓ ◄► HOME END INS DEL Lit Ecr Clr Esc│   the three command pages
//   row 25  └─←────────────────────────────────────→┘
#include <array>
#include <optional>
#include <string_view>

#include "directory/directory_command_line.h"
#include "directory/directory_editing.h"
#include "directory/directory_module.h"
#include "ui/file_names.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace directory {

namespace {

// Entry n stands on row kFirstRow + n - view_.first; ClickedKey applies the inverse, so drawing,
// editing and clicking must all keep using the same first row.
constexpr int kFirstRow = 7;
constexpr int kLastEntryRow = 22;
// CP437: \202 é, \205 à, \370 °, \376 ■, \021 ◄, \020 ►, \030 ↑, \031 ↓.
constexpr std::string_view kEditHelp = " \"Enter\" valide \376 \"Esc\" champs suivant";
constexpr std::string_view kEmptyEntry = "Abonn\202 d\202sign\202 VIDE !";
constexpr std::string_view kNothingToPrint = "RIEN \205 imprimer !";
constexpr std::string_view kNoPrinter = "Imprimante inaccessible !";
constexpr std::string_view kPrintError = "Erreur d'impression !";

// How long HOME, END and Esc stay highlighted.
constexpr uint32_t kWordFlashMs = 200;

// Read after a question or a save has returned: either flag means the rest of the command must be
// dropped.
bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

// Cuts or fills to exactly width characters, so that a short value also wipes what a longer one
// left in the cell: "AB" at width 5 becomes "AB" and three spaces.
std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// The keys whose word stays highlighted while their command runs.
bool RunsAsCommand(uint8_t key) {
  // HOME, END and Esc are left out because FlashWord lights them briefly, and D because its
  // highlight shows move mode rather than a running command.
  switch (key) {
    case ui::kKeyIns:
    case ui::kKeyDel:
    case 'L':
    case 'E':
    case 'C':
    case 'N':
    case 'T':
    case 'I':
    case 'P':
    case 'A':
      return true;
    default:
      return false;
  }
}

}  // namespace

void DirectoryModule::DrawWindow() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel);
  ui::OpenFrame(tk, 1, 2, 40, 25, ui::kSingleFrame, ui::Placement::kShifted);
  for (int row = 3; row < 25; ++row) ui::PutTextShifted(tk, 2, row, std::string(38, ' '));
  ui::PutTextShifted(tk, 1, 3, "\306" + std::string(38, '\315') + "\265");
  for (int row = 5; row <= 22; ++row) {
    for (const int column : {6, 12, 21, 31}) ui::PutCharShifted(tk, column, row, '\263');
  }
  // Written after the vertical bars, which also pass through row 6. From column 2, the runs of 4,
  // 5, 8 and 9 dashes put the crosses at columns 6, 12, 21 and 31, exactly on those bars.
  ui::PutTextShifted(tk, 2, 6,
                     "\304\304\304\304\305\304\304\304\304\304\305" + std::string(8, '\304') +
                         "\305" + std::string(9, '\304') + "\305" + std::string(8, '\304'));
  ui::PutTextShifted(tk, 1, 23, "\303" + std::string(38, '\304') + "\264");
  ui::PutTextShifted(tk, 11, 2, "ANNUAIRE TELEPHONIQUE");
  ui::PutTextShifted(tk, 3, 5, "N\370");
  ui::PutTextShifted(tk, 8, 5, "Nom");
  ui::PutTextShifted(tk, 14, 5, "Num\202ro");
  ui::PutTextShifted(tk, 23, 5, "Service");
  ui::PutTextShifted(tk, 32, 5, "Conf.CNF");
  if (tk.flags.MousePresent) ui::SetColours(tk, tk.palette.white, panel.background);
  ui::PutCharShifted(tk, 3, 25, '\033');
  ui::PutCharShifted(tk, 38, 25, '\032');
}

// Blanks the whole row first, since the pages need not be equally long. The redraw also wipes the
// highlight of D, so it is put back while move mode is on.
void DirectoryModule::DrawCommandLine() {
  ui::Toolkit& tk = toolkit_;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::PutTextShifted(tk, 2, kCommandRow, std::string(38, ' '));
  ui::PutTextShifted(tk, 2, kCommandRow, "\030\031 \021\020");
  ui::PutTextShifted(tk, kPageColumn, kCommandRow, kPages[size_t(page_)]);
  if (moving_) ShowWord('D', true);
}

// Rewrites the word's own letters in other colours, at the columns WordOnPage finds. A key without
// a word on the current page changes nothing, so callers need not check.
void DirectoryModule::ShowWord(uint8_t key, bool highlighted) {
  const std::optional<CommandWord> word = WordOnPage(page_, key);
  if (!word) return;
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  // The palette's yellow, unless the panel already writes in it.
  const uint8_t highlight = panel.text == tk.palette.yellow ? tk.palette.white : tk.palette.yellow;
  ui::SetColours(tk, highlighted ? ui::ColourPair{highlight, panel.background} : panel);
  const std::string_view page = kPages[size_t(page_)];
  // The word's columns are screen columns and last is inclusive: a word starting two columns after
  // kPageColumn and four long is page.substr(2, 4).
  ui::PutTextShifted(
      tk, word->first, kCommandRow,
      page.substr(size_t(word->first - kPageColumn), size_t(word->last - word->first + 1)));
  ui::SetColours(tk, panel);
}

void DirectoryModule::FlashWord(uint8_t key) {
  // Without this test, a key whose word is on another page would still cost the delay with nothing
  // to see.
  if (!WordOnPage(page_, key)) return;
  ShowWord(key, true);
  machine_.Delay(kWordFlashMs);
  ShowWord(key, false);
}

// The box and the screen state must be saved before anything is drawn, as CloseWindow puts both
// back. moving_ is read here, not reset: a window set up in move mode gets its block cursor and
// lit D at once.
void DirectoryModule::SetUpWindow() {
  ui::Toolkit& tk = toolkit_;
  under_ = ui::SaveBox(tk, 1, 1, 40, 25);
  screenUnder_ = ui::SaveScreenState(tk);
  ui::SetCursorSize(tk, moving_ ? 0 : 7);
  DrawWindow();
  DrawCommandLine();
  ui::SetColumnLimits(tk, 2, 39);
  ui::SetRowLimits(tk, kFirstRow, 25);
  ui::SetMousePosition(tk, 38, 24);
}

void DirectoryModule::CloseWindow() {
  ui::Toolkit& tk = toolkit_;
  ui::RestoreBox(tk, under_);
  ui::RestoreScreenState(tk, screenUnder_);
  ui::SetColumnLimits(tk, 1, 40);
  ui::SetRowLimits(tk, 1, 25);
}

// Runs at the start of each turn of RunWindow, so a command only has to change the entries, the
// view, the file name or modified_ for the screen to follow. The command row is not touched here.
void DirectoryModule::DrawEntries() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel);
  ui::PutCharShifted(tk, 34, 2, modified_ ? '*' : '\304');
  // The trailing blanks erase the previous file name, which may have been longer.
  ui::PutTextShifted(tk, 2, 4, "Fichier annuaire \202dit\202 =              ");
  const std::string name(ui::NamePart(fileName_).substr(0, 12));
  // Centres the name in twelve columns, an odd space going to the right: "TEL.ANR" has 7
  // characters, so it starts at 27 + 5 / 2 = 29.
  ui::PutTextShifted(tk, 27 + int(12 - name.size()) / 2, 4, name);
  for (int i = 0; i < kShownEntries; ++i) {
    // Entry numbers count from 1 and the array from 0. The view must leave kShownEntries entries
    // from view_.first on, because no bound is checked here.
    const int n = view_.first + i;
    const formats::anr::DirectoryEntry& e = entries_[size_t(n - 1)];
    const int row = kFirstRow + i;
    if (n == view_.selected) {
      ui::SetColours(tk, panel.background, panel.text);
    } else {
      ui::SetColours(tk, panel);
    }
    const std::string number = (n < 10 ? " " : "") + std::to_string(n);
    ui::PutTextShifted(tk, 2, row, " " + number + " ");
    ui::PutTextShifted(tk, 7, row, Padded(e.name, 5));
    ui::PutTextShifted(tk, 13, row, Padded(e.number, 8));
    ui::PutTextShifted(tk, 22, row, Padded(e.service, 9));
    ui::PutTextShifted(tk, 32, row, Padded(e.config, 8));
  }
  ui::SetColours(tk, panel);
  // The line is drawn afresh so that nothing remains of the prefix of the entry selected before.
  ui::PutTextShifted(tk, 2, 23, std::string(38, '\304'));
  const formats::anr::DirectoryEntry& selected = entries_[size_t(view_.selected - 1)];
  if (selected.prefix.empty()) {
    ui::PutTextShifted(tk, 12, 23, std::string(20, '\304'));
  } else {
    // The label is 11 characters long, so the prefix starts at column 23, the column where
    // EditPrefix opens its editor.
    ui::PutTextShifted(tk, 12, 23, "Pr\202-code = ");
    ui::PutTextShifted(tk, 23, 23, selected.prefix);
  }
  // The block cursor of move mode stands on the entry being carried.
  if (moving_) ui::GotoShifted(tk, 3, kFirstRow + view_.selected - view_.first);
}

// GotoShifted takes the panel column as it is, while EditLine is given the column with
// ColumnOffset already added. maxLength bounds the stored text and width the cell on screen, so
// the two may differ.
void DirectoryModule::EditField(std::string& field, int column, int maxLength, int width,
                                bool digitsOnly) {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kDirectory);
  ui::SetColours(tk, panel.background, panel.text);
  ui::GotoShifted(tk, column, kFirstRow + view_.selected - view_.first);
  ui::EditLine(tk, field, maxLength, column + tk.flags.ColumnOffset, width, digitsOnly, true);
}

void DirectoryModule::EditEntry() {
  ui::Toolkit& tk = toolkit_;
  // Set before the first field is opened, so going through the fields counts as a change even if
  // the text stays the same.
  modified_ = true;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::PutTextShifted(tk, 2, kCommandRow, Padded(kEditHelp, 38));
  formats::anr::DirectoryEntry& e = entries_[size_t(view_.selected - 1)];
  EditField(e.name, 7, int(formats::anr::kNameLength), 5, false);
  EditField(e.number, 13, int(formats::anr::kNumberLength), 8, true);
  EditField(e.service, 22, int(formats::anr::kServiceLength), 9, false);
  EditField(e.config, 32, int(formats::anr::kConfigLength), 8, false);
  // A prefix goes with a number: EditPrefix refuses an entry without one, so a prefix left here
  // could no longer be edited.
  if (e.number.empty()) e.prefix.clear();
  // The editing help has overwritten the command row.
  DrawCommandLine();
}

void DirectoryModule::EditPrefix() {
  formats::anr::DirectoryEntry& e = entries_[size_t(view_.selected - 1)];
  if (e.number.empty()) {
    ui::ShowError(toolkit_, kEmptyEntry);
    return;
  }
  ui::Toolkit& tk = toolkit_;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kDirectory));
  ui::GotoShifted(tk, 23, 23);
  ui::EditLine(tk, e.prefix, int(formats::anr::kPrefixLength), 23 + tk.flags.ColumnOffset,
               int(formats::anr::kPrefixLength), false, true);
  modified_ = true;
}

// The checks run from the directory to the printer, each with its own message. Printing then stops
// at the first character that fails; those already sent are not taken back.
void DirectoryModule::PrintDirectory() {
  if (LastUsedEntry(entries_) == 0) {
    ui::ShowError(toolkit_, kNothingToPrint);
    return;
  }
  if (!ui::PrinterReady(toolkit_)) {
    ui::ShowError(toolkit_, kNoPrinter);
    return;
  }
  for (const char c : PrintedListing(entries_)) {
    if (ui::PrintChar(toolkit_, uint8_t(c)) != 0) {
      ui::ShowError(toolkit_, kPrintError);
      return;
    }
  }
}

// Turns a click into the key that RunWindow then handles as if typed. Clicks on the entries act
// here on the view, and 0 means that no command is left to run.
uint8_t DirectoryModule::ClickedKey() {
  const int column = toolkit_.mouse.LastClickColumn;
  const int row = toolkit_.mouse.LastClickRow;
  if (row < kFirstRow || row > kLastEntryRow) {
    const bool prefixShown = !entries_[size_t(view_.selected - 1)].prefix.empty();
    return ClickKey(page_, column, row, prefixShown);
  }
  // With view_.first at 5, a click on row 10 gives entry 5 + 10 - 7 = 8.
  const int clicked = view_.first + row - kFirstRow;
  if (moving_) {
    // In move mode the entry goes where the click points, as with the keys.
    if (clicked != view_.selected) modified_ = true;
    view_ = CarryEntryTo(entries_, view_, clicked);
    return 0;
  }
  view_ = SelectEntry(view_, clicked);
  // The number column only selects; a click further right also opens the entry for editing. Enter
  // can mean nothing else here, as move mode has returned above.
  return column > 6 ? ui::kKeyEnter : 0;
}

// Each turn redraws, waits, runs one key and then applies any move. It returns on Esc, on an
// interruption or quit request, or when a call ends the window, and leaves the saved screen for
// CloseWindow to restore.
void DirectoryModule::RunWindow() {
  ui::Toolkit& tk = toolkit_;
  for (;;) {
    DrawEntries();
    const ui::WaitResult wait = ui::WaitKeyOrClick(tk);
    if (wait.end == ui::WaitEnd::kInterrupted || state_.QuitRequested) return;
    uint8_t key = wait.key;
    if (wait.end == ui::WaitEnd::kClick) {
      key = ClickedKey();
    } else if (wait.end != ui::WaitEnd::kKey) {
      continue;
    }
    // The key works whichever page is shown; only the highlight depends on its word being there.
    if (RunsAsCommand(key)) ShowWord(key, true);
    std::optional<Move> move;
    switch (key) {
      case ui::kKeyUp:
        move = Move::kUp;
        break;
      case ui::kKeyDown:
        move = Move::kDown;
        break;
      case ui::kKeyPgUp:
        move = Move::kPgUp;
        break;
      case ui::kKeyPgDn:
        move = Move::kPgDn;
        break;
      case ui::kKeyHome:
        move = Move::kHome;
        FlashWord(key);
        break;
      case ui::kKeyEnd:
        move = Move::kEnd;
        FlashWord(key);
        break;
      case ui::kKeyLeft:
        // Adding kPageCount - 1 steps back without going below zero: with three pages, page 0
        // gives (0 + 2) % 3 = 2.
        page_ = (page_ + kPageCount - 1) % kPageCount;
        DrawCommandLine();
        break;
      case ui::kKeyRight:
        page_ = (page_ + 1) % kPageCount;
        DrawCommandLine();
        break;
      case ui::kKeyEnter:
        // In move mode Enter puts the carried entry down where it stands instead of editing it.
        if (moving_) {
          moving_ = false;
          ui::SetCursorSize(tk, 7);
          ShowWord('D', false);
        } else {
          EditEntry();
        }
        break;
      case ui::kKeyIns:
        // A refused insertion only beeps and does not mark the directory as changed.
        if (InsertEntry(entries_, view_.selected)) {
          modified_ = true;
        } else {
          ui::Beep(tk, 500, 500);
        }
        break;
      case ui::kKeyDel:
        DeleteEntry(entries_, view_.selected);
        modified_ = true;
        break;
      case 'L':
        AskSaveDirectory(true);
        // Giving up at the save question also gives up the reading, which keeps the edited entries
        // in memory.
        if (!Cancelled(state_)) ReadDirectory(true);
        break;
      case 'E':
        // The save is tried again until it returns 0 or the user cancels; the work is all in the
        // condition.
        while (SaveDirectory(false) != 0 && !Cancelled(state_)) {
        }
        break;
      case 'C':
        AskSaveDirectory(true);
        if (!Cancelled(state_)) {
          entries_ = {};
          // With the name back to the mask, the emptied directory is no longer tied to the file it
          // came from.
          fileName_ = kDirectoryMask;
          modified_ = false;
        }
        break;
      case 'N': {
        const formats::anr::Directory before = entries_;
        CleanEntries(entries_);
        // A cleaned directory is a changed one, to be offered for saving like any edit.
        if (entries_ != before) modified_ = true;
        view_ = MoveView(view_, Move::kHome);
        break;
      }
      case 'T':
        SortEntries(entries_);
        modified_ = true;
        // Sorting can put another entry under the selected number, so the view goes back to the
        // top.
        view_ = MoveView(view_, Move::kHome);
        break;
      case 'I':
        PrintDirectory();
        break;
      case 'P':
        EditPrefix();
        break;
      case 'D':
        moving_ = !moving_;
        ui::SetCursorSize(tk, moving_ ? 0 : 7);
        ShowWord('D', moving_);
        break;
      case ui::kKeyF1:
        peers_->ShowHelp("ANNUAIRE.HLP", &helpPage_);
        break;
      case 'A':
        // Connected, or the program interrupted meanwhile: the window closes.
        if (CallEntry() || state_.Interrupted || state_.QuitRequested) return;
        break;
      case ui::kKeyEsc:
        FlashWord(key);
        return;
      default:
        break;
    }
    if (RunsAsCommand(key)) ShowWord(key, false);
    // Applied after the switch so that all the movement keys share it: in move mode the selected
    // entry travels with the selection, otherwise only the view changes.
    if (move) {
      if (moving_) {
        view_ = CarryEntry(entries_, view_, *move);
        modified_ = true;
      } else {
        view_ = MoveView(view_, *move);
      }
    }
  }
}

}  // namespace directory
