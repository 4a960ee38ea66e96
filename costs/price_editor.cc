// The price table's editing screen, in the information panel's colours:
//
//   row  7  ╔═════════════════════════════════════╗      columns 1..39, shifted
//   row  8  ║MISE-A-JOUR des PRIX DE COMMUNICATION║
//   row  9  ╟─────────────────────────────────────╢
//   row 10  ║         [Francs par minute]         ║      "[Saisir en centimes/minute]" while
//   editing row 11  ║ » 36-11...................  0.35    ║      the rate at column 30, 5 wide
//   ...        36-13 ... 36-17, Tout autre service
//   row 18  ║    r<E>stitue init.   sa<U>ve init. ║      inverted panel colours, E and U in yellow
//   row 19  ╚══↑↓←,Up,Dn,Hm,Ed;Choix:RC;Fin:═Esc══╝      "Esc" only with a mouse
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "costs/costs_module.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"

namespace costs {

namespace {

// Columns here and below are those of a 40-column screen; the shifted drawing calls move them. The
// inside, columns 2 to 38, is 37 wide, exactly the title's length.
constexpr int kLeft = 1, kTop = 7, kRight = 39, kBottom = 19;
constexpr int kFirstRateRow = 11;
constexpr int kRateColumn = 30;
constexpr int kRateWidth = 5;
// The click spans equal the button texts drawn in DrawEditor: 16 characters from column 6 end at
// 21, and 13 from column 25 end at 37. A changed text needs its span changed too.
constexpr int kRestoreRow = 18, kRestoreFirst = 6, kRestoreLast = 21;
constexpr int kSaveFirst = 25, kSaveLast = 37;
constexpr int kEscRow = 19, kEscFirst = 34, kEscLast = 36;

// CP437: \257 », \307 ╟, \304 ─, \266 ╢; the arrows \030 ↑, \031 ↓, \033 ←.
constexpr std::string_view kTitle = "MISE-A-JOUR des PRIX DE COMMUNICATION";
constexpr std::string_view kUnits = "[Francs par minute]";
// The four blanks on each side make this 27 wide, as long as kEntryUnits, so that it wipes the
// whole entry prompt.
constexpr std::string_view kUnitsAgain = "    [Francs par minute]    ";
constexpr std::string_view kEntryUnits = "[Saisir en centimes/minute]";
constexpr std::string_view kMarker = "\257 ";
constexpr std::string_view kHints = "\030\031\033,Up,Dn,Hm,Ed;Choix:RC;Fin:";

constexpr std::array<std::string_view, formats::prx::kRateCount> kLineNames = {
    "36-11...................", "36-13...................", "36-14...................",
    "36-15...................", "36-16...................", "36-17...................",
    "Tout autre service......",
};
static_assert(kLineNames.size() == formats::prx::kRateCount);

constexpr int kLastLine = formats::prx::kRateCount - 1;

using Action = ui::ListAction;

}  // namespace

// Swaps the pair for the buttons: text 0 on background 3 gives text 3 on background 0.
ui::ColourPair EditorButtonColours(ui::ColourPair panel) {
  ui::ColourPair inverted{panel.background, panel.text};
  // The background counts modulo 8: a text colour or its bright version on it would vanish.
  if ((panel.background & 0x07) == (panel.text & 0x07)) {
    // With text 9 on background 1 the swap would put 1 on 9, which counts as 1 on 1; the text
    // becomes 2 instead.
    inverted.text = uint8_t(panel.background + 1);
  }
  return inverted;
}

// Turns centimes into francs, right-aligned in five places: 35 gives " 0.35" and 9999 gives
// "99.99", while 10000 would need six and gives five asterisks.
std::string RateInFrancs(double centimesPerMinute) {
  char text[64];
  std::snprintf(text, sizeof text, "%5.2f", centimesPerMinute / 100.0);
  const std::string_view shown(text);
  // A rate no editor gave (a file's) that needs more room than the field is not drawn past it.
  if (shown.size() > size_t(kRateWidth)) return std::string(size_t(kRateWidth), '*');
  return std::string(shown);
}

// Takes a line from 0, while the table counts services from 1. It reads the stored rate back, so
// the screen shows what the table holds.
void CostsModule::DrawRate(int line) {
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(toolkit_, kRateColumn, kFirstRateRow + line,
                     RateInFrancs(prices_.Rate(uint16_t(line + 1))));
}

void CostsModule::MarkLine(int line, bool selected) {
  ui::SetColours(toolkit_, toolkit_.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(toolkit_, 3, kFirstRateRow + line, selected ? kMarker : "  ");
}

void CostsModule::DrawEditor() {
  ui::Toolkit& tk = toolkit_;
  const ui::ColourPair panel = tk.palette.InUse(ui::Panel::kInfo);
  ui::SetColours(tk, panel);
  ui::OpenFrame(tk, kLeft, kTop, kRight, kBottom, ui::kDoubleFrame, ui::Placement::kShifted);
  // Blanks rows 8 to 18 inside the frame, so this has to come before any text is put there.
  for (int row = kTop + 1; row < kBottom; ++row) {
    ui::PutTextShifted(tk, kLeft + 1, row, std::string(size_t(kRight - kLeft - 1), ' '));
  }
  ui::PutTextShifted(tk, 2, 8, kTitle);
  // Starts on column 1, so its two end characters replace the frame's sides on this row.
  ui::PutTextShifted(tk, 1, 9, "\307" + std::string(37, '\304') + "\266");
  ui::PutTextShifted(tk, 11, 10, kUnits);
  for (int line = 0; line <= kLastLine; ++line) {
    ui::PutTextShifted(tk, 5, kFirstRateRow + line, kLineNames[size_t(line)]);
    DrawRate(line);
  }
  MarkLine(0, true);

  ui::SetColours(tk, panel);
  ui::PutTextShifted(tk, 4, kEscRow, kHints);
  if (tk.flags.MousePresent) {
    ui::SetColours(tk, tk.palette.white, panel.background);
    ui::PutTextShifted(tk, kEscFirst, kEscRow, "Esc");
  }
  const ui::ColourPair inverted = EditorButtonColours(panel);
  ui::SetColours(tk, inverted);
  // The blank between the brackets falls on column 8 here and 28 in the next text, where the
  // yellow letters go afterwards.
  ui::PutTextShifted(tk, kRestoreFirst, kRestoreRow, "r< >stitue init.");
  ui::PutTextShifted(tk, kSaveFirst, kRestoreRow, "sa< >ve init.");
  ui::SetColours(tk, tk.palette.yellow, inverted.background);
  ui::PutCharShifted(tk, 8, kRestoreRow, 'E');
  ui::PutCharShifted(tk, 28, kRestoreRow, 'U');
}

void CostsModule::EditRate(int line) {
  ui::Toolkit& tk = toolkit_;
  const int row = kFirstRateRow + line;
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(tk, 7, 10, kEntryUnits);
  ui::ClearField(tk, kRateColumn, row, kRateWidth - 1);
  ui::SetCursorSize(tk, 6);
  const std::optional<double> centimes = ui::ReadNumber(tk, 4);
  ui::SetCursorSize(tk, 7);
  const auto serviceIndex = uint16_t(line + 1);
  if (centimes) {
    prices_.SetRate(serviceIndex, *centimes);
    // currentRate_ is a copy of the table's rate, so it must follow an edit of the service in use.
    // Indexes start at 1 here, so state 0, no service, never matches.
    if (serviceIndex == state_.serviceIndex) currentRate_ = prices_.Rate(serviceIndex);
  }
  // Needed after an abandoned entry too, since the field was cleared and the old rate must
  // reappear.
  DrawRate(line);
  ui::SetColours(tk, tk.palette.InUse(ui::Panel::kInfo));
  ui::PutTextShifted(tk, 7, 10, kUnitsAgain);
}

void CostsModule::EditPrices() {
  ui::Toolkit& tk = toolkit_;
  // Tested before anything is saved or drawn, so this return has nothing to restore.
  if (state_.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting()) {
    return;
  }
  const ui::SavedArea area = ui::SaveBox(tk, kLeft, kTop, kRight, kBottom);
  const ui::ScreenState screen = ui::SaveScreenState(tk);
  ui::SetCursorSize(tk, 7);
  DrawEditor();
  // Keeps the pointer on the rates and the two button rows while the editor is open.
  ui::SetColumnLimits(tk, 2, 38);
  ui::SetRowLimits(tk, kFirstRateRow, kBottom);

  int line = 0;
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
      action = Action::kNone;
      if (row == kRestoreRow && column >= kRestoreFirst && column <= kRestoreLast) {
        action = Action::kLoad;
      } else if (row == kRestoreRow && column >= kSaveFirst && column <= kSaveLast) {
        action = Action::kSave;
      } else if (row == kEscRow && column >= kEscFirst && column <= kEscLast) {
        action = Action::kClose;
      } else if (row >= kFirstRateRow && row <= kFirstRateRow + kLastLine) {
        const int clicked = row - kFirstRateRow;
        const bool onRate = column >= kRateColumn && column < kRateColumn + kRateWidth;
        // Must be read before select, which makes line equal to clicked; after it, a first click
        // would already edit.
        const bool again = clicked == line;
        select(clicked);
        if (again || onRate) action = Action::kEdit;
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
        EditRate(line);
        break;
      case Action::kLoad:
        // A non-zero status asks for a name again. Escape or an interruption also ends the loop,
        // or a failing file would hold the user here.
        while (LoadPriceFile(true) != 0 && !state_.EscapePressed && !state_.Interrupted) {
        }
        ui::SetCursorSize(tk, 7);
        // A load can change the whole table, so every rate is redrawn; a save changes none and
        // needs no redraw.
        for (int l = 0; l <= kLastLine; ++l) DrawRate(l);
        break;
      case Action::kSave:
        while (SavePriceFile(true) != 0 && !state_.EscapePressed && !state_.Interrupted) {
        }
        ui::SetCursorSize(tk, 7);
        break;
      case Action::kClose:
      case Action::kNone:
        break;
    }
    // The breaks above leave only the switch. This one leaves the loop, also when a dialog inside
    // an action raised the quit request.
    if (action == Action::kClose || state_.QuitRequested) break;
  }

  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, screen);
  ui::SetColumnLimits(tk, 1, 40);
  ui::SetRowLimits(tk, 1, 25);
}

}  // namespace costs
