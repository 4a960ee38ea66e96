/*
 * Runs the dialog in which the capture file names are edited or put back to their defaults. Each
 * turn of its loop redraws the rows, waits for a key or click, has it translated into a
 * NamesAction by functions that touch neither screen nor settings, and carries that action out.
 * The current row is a local of the loop, while the names themselves live in the settings. With
 * asciiOnly every row is still drawn, but the others can be neither reached nor clicked.
 */
#include "capture/capture_names_dialog.h"

#include <string>

#include "capture/capture_module.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"

namespace capture {

namespace {

constexpr int kRows = int(CaptureSettings::kNameCount);
constexpr uint8_t kPointer = 175;  // »
constexpr int kNameLength = 80;

bool Selectable(int row, bool asciiOnly) {
  return !asciiOnly || AsciiNameRow(row);
}

// Names stand two screen rows apart, the row between them holding a separator, so row 2 is drawn
// at kNamesFirstRow + 4.
int ScreenRowOf(int row) {
  return kNamesFirstRow + 2 * row;
}

}  // namespace

// Moves one row at a time around the list and counts only selectable rows, so a step passes over
// the others. A step of 0 returns the row unchanged. At least one row must be selectable, or the
// loop would not end.
int StepNameRow(int row, int step, bool asciiOnly) {
  const int direction = step < 0 ? -1 : 1;
  for (int left = step < 0 ? -step : step; left > 0;) {
    // Adding kRows keeps the left side of % from going negative: from row 0 a step back gives
    // kRows - 1.
    row = (row + direction + kRows) % kRows;
    if (Selectable(row, asciiOnly)) --left;
  }
  return row;
}

int FirstNameRow(bool asciiOnly) {
  // Starting on the last row, one step forward wraps to row 0 or, if that is not selectable, to
  // the next one that is.
  return StepNameRow(kRows - 1, 1, asciiOnly);
}

int LastNameRow(bool asciiOnly) {
  return StepNameRow(0, -1, asciiOnly);
}

std::optional<int> NameRowAt(int screenRow, bool asciiOnly) {
  const int offset = screenRow - kNamesFirstRow;
  // The inverse of ScreenRowOf: offset 4 is row 2, offset 3 a separator. Negative offsets must be
  // refused here, since -2 would pass the other two tests and become row -1.
  if (offset < 0 || offset % 2 != 0 || offset / 2 >= kRows) return std::nullopt;
  const int row = offset / 2;
  if (!Selectable(row, asciiOnly)) return std::nullopt;
  return row;
}

NamesAction NamesKeyAction(uint8_t key, bool extended) {
  // An extended key's code is not a character, so it must not be compared with the letters. Only
  // capital N and R are matched.
  if (!extended) {
    switch (key) {
      case ui::kKeyEnter:
        return NamesAction::kEdit;
      case ui::kKeyEsc:
        return NamesAction::kClose;
      case 'N':
        return NamesAction::kDefault;
      case 'R':
        return NamesAction::kAllDefaults;
      default:
        return NamesAction::kNone;
    }
  }
  switch (ui::ListActionForKey(key)) {
    case ui::ListAction::kPrevious:
      return NamesAction::kPrevious;
    case ui::ListAction::kNext:
      return NamesAction::kNext;
    case ui::ListAction::kFirst:
      return NamesAction::kFirst;
    case ui::ListAction::kLast:
      return NamesAction::kLast;
    default:
      return NamesAction::kNone;
  }
}

// The commands on the frame are tried before the rows. A click on a name edits it at once;
// elsewhere on a row it first selects, and edits only if that row was already current.
NamesChoice NamesClickAction(int column, int row, int current, bool asciiOnly) {
  if (row == kNamesTop && column == kNamesDefaultColumn) return {NamesAction::kDefault, current};
  if (row == kNamesTop && column == kNamesAllDefaultsColumn) {
    return {NamesAction::kAllDefaults, current};
  }
  const int escapeEnd = kNamesEscapeColumn + int(std::string_view(kNamesEscape).size());
  if (row == kNamesBottom && column >= kNamesEscapeColumn && column < escapeEnd) {
    return {NamesAction::kClose, current};
  }
  const std::optional<int> chosen = NameRowAt(row, asciiOnly);
  if (!chosen) return {NamesAction::kNone, current};
  const bool onName = column >= kNamesNameColumn && column <= kNamesClickLastColumn;
  if (*chosen == current || onName) return {NamesAction::kEdit, *chosen};
  return {NamesAction::kSelect, *chosen};
}

void CaptureModule::DrawNamesDialog(bool asciiOnly, int current) {
  const ui::ColourPair box = toolkit_.palette.InUse(ui::Panel::kInfo);
  const uint8_t menusText = toolkit_.palette.InUse(ui::Panel::kMenus).text;
  for (int row = 0; row < kRows; ++row) {
    const int y = ScreenRowOf(row);
    // Set anew for each row, because an unselectable row leaves the menus' text colour behind.
    ui::SetColours(toolkit_, box);
    ui::PutCharShifted(toolkit_, kNamesPointerColumn, y, row == current ? kPointer : ' ');
    if (!Selectable(row, asciiOnly)) ui::SetColours(toolkit_, menusText, box.background);
    std::string name(ui::NamePart(settings.names[size_t(row)]).substr(0, kNamesShownLength));
    // Padding to the full width wipes what a longer name left on the screen.
    name.resize(size_t(kNamesShownLength), ' ');
    ui::PutTextShifted(toolkit_, kNamesLabelColumn, y, kNameLabels[size_t(row)]);
    ui::PutTextShifted(toolkit_, kNamesNameColumn, y, name);
  }
  ui::SetColours(toolkit_, box);
}

void CaptureModule::EditCaptureName(size_t row) {
  // The rows repeat in threes: row 4 gives 4 % 3 = 1 and so VTX, row 5 the address extension from
  // the settings.
  const std::string_view extension = row % 3 == 0   ? "ASC"
                                     : row % 3 == 1 ? "VTX"
                                                    : settings.addressExtension.view();
  std::string text = settings.names[row];
  ui::GotoShifted(toolkit_, kNamesNameColumn, ScreenRowOf(int(row)));
  ui::SetCursorSize(toolkit_, 5);
  // EditLine is given the column with the offset already added, while GotoShifted takes the plain
  // one.
  const int column = kNamesNameColumn + int(state_.ColumnOffset);
  const ui::EditOutcome edited =
      ui::EditLine(toolkit_, text, kNameLength, column, kNamesFieldWidth, false, true);
  ui::SetCursorSize(toolkit_, 7);
  // Cancelling or clearing the field keeps the old name.
  if (!edited.confirmed || text.empty()) return;
  std::string name = ui::ForceExtension(extension, text);
  if (ui::DirectoryPart(name).empty()) name = captureDirectory + name;
  // The directory is already in front of the name here, so the chooser receives the full pattern.
  // The test is repeated below because a name still holding a wildcard must not be stored as a
  // capture file.
  if (ui::HasWildcard(name) && !ui::ChooseFile(toolkit_, extension, name).chosen) return;
  if (ui::HasWildcard(name)) return;
  settings.names[row] = name;
  settings.savedNames[row] = name;
}

void CaptureModule::CaptureNamesDialog(bool asciiOnly) {
  // Taken before anything is drawn or any limit is changed; both saves are given back in reverse
  // order at the end.
  const ui::ScreenState screen = ui::SaveScreenState(toolkit_);
  const ui::SavedArea area =
      ui::SaveBox(toolkit_, kNamesLeft, kNamesTop, kNamesRight, kNamesBottom);
  ui::SetColumnLimits(toolkit_, kNamesLeft + 1, kNamesRight - 1);
  ui::SetRowLimits(toolkit_, kNamesTop, kNamesBottom);
  ui::SetCursorSize(toolkit_, 7);
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::OpenFrame(toolkit_, kNamesLeft, kNamesTop, kNamesRight, kNamesBottom, ui::kDoubleFrame,
                ui::Placement::kShifted);
  // One separator fewer than there are names, as the last name is followed by the frame.
  for (int row = 0; row + 1 < kRows; ++row) {
    ui::PutTextShifted(toolkit_, kNamesLeft, ScreenRowOf(row) + 1,
                       "\307" + std::string(size_t(kNamesRight - kNamesLeft - 1), '\304') + "\266");
  }
  ui::PutTextShifted(toolkit_, kNamesCommandsColumn, kNamesTop, kNamesCommands);
  if (state_.MousePresent)
    ui::PutTextShifted(toolkit_, kNamesEscapeColumn, kNamesBottom, kNamesEscape);

  int current = FirstNameRow(asciiOnly);
  for (bool open = true; open;) {
    DrawNamesDialog(asciiOnly, current);
    const ui::WaitResult got = ui::WaitKeyOrClick(toolkit_);
    // Leaves by break and not by return, so that the box and screen state are still restored.
    if (got.end == ui::WaitEnd::kInterrupted || state_.Interrupted) break;
    NamesChoice choice;
    if (got.end == ui::WaitEnd::kClick) {
      choice = NamesClickAction(toolkit_.mouse.LastClickColumn, toolkit_.mouse.LastClickRow,
                                current, asciiOnly);
    } else if (got.end == ui::WaitEnd::kKey) {
      choice.action = NamesKeyAction(got.key, state_.ExtendedKey);
    }
    switch (choice.action) {
      case NamesAction::kPrevious:
        current = StepNameRow(current, -1, asciiOnly);
        break;
      case NamesAction::kNext:
        current = StepNameRow(current, 1, asciiOnly);
        break;
      case NamesAction::kFirst:
        current = FirstNameRow(asciiOnly);
        break;
      case NamesAction::kLast:
        current = LastNameRow(asciiOnly);
        break;
      case NamesAction::kSelect:
        current = choice.row;
        break;
      case NamesAction::kEdit:
        // A key sets no row in the choice, so only a click may move the current one. The redraw
        // then puts the pointer on that row before the editor opens.
        if (got.end == ui::WaitEnd::kClick) current = choice.row;
        DrawNamesDialog(asciiOnly, current);
        EditCaptureName(size_t(current));
        break;
      case NamesAction::kDefault:
        // Default names are numbered from 1, so row 0 passes 1.
        SetDefaultCaptureName(settings, current + 1, captureDirectory);
        break;
      case NamesAction::kAllDefaults:
        // Numbers 1 and 4 are rows 0 and 3, the two ASC names among the first six; the rest keep
        // their values. Otherwise 10 is passed, as Start does when it sets up the names.
        if (asciiOnly) {
          SetDefaultCaptureName(settings, 1, captureDirectory);
          SetDefaultCaptureName(settings, 4, captureDirectory);
        } else {
          SetDefaultCaptureName(settings, 10, captureDirectory);
        }
        break;
      case NamesAction::kClose:
        open = false;
        break;
      case NamesAction::kNone:
        break;
    }
  }
  ui::RestoreBox(toolkit_, area);
  ui::RestoreScreenState(toolkit_, screen);
}

}  // namespace capture
