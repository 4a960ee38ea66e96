/*
 * Runs a pop-up menu from the first drawing to the restored screen. RunMenu numbers the visible
 * items as rows 1 to n, saves what the box will cover, draws it, then loops: repaint the bar if
 * the selection moved, poll a key, then the mouse, else idle. The row helpers yield such row
 * numbers, with n + 1 standing for the "Esc" button, which is why callers compare with n before
 * indexing. The flags in tk.flags are shared with the key reader and handlers, and f.Interrupted
 * tells the caller that the menu gave up.
 */
#include "menus/run_menu.h"

#include <array>

#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace menus {

namespace {

// An octal escape ends after three digits, so the E of "Esc" stays a letter; a hex escape would
// swallow it. The text is 11 bytes, one per screen cell.
constexpr std::string_view kBottomText = "FinMenu\360Esc";  // "FinMenu≡Esc"
constexpr int kEscLength = 3;
constexpr uint32_t kOpeningDelayMs = 100;

// Width and count measure the inside, place is the frame corner. With place 12,7, width 11 and
// count 2 the frame ends at column 24 and row 10, and "Esc" starts at column 21.
struct Box {
  MenuPlace place;
  int width = 0;
  int count = 0;
  int RowOf(int row) const { return place.top + row; }
  int Right() const { return place.left + width + 1; }
  int Bottom() const { return place.top + count + 1; }
  int BottomTextColumn() const {
    return place.left + 1 + (width - static_cast<int>(kBottomText.size())) / 2;
  }
  int EscColumn() const {
    return BottomTextColumn() + static_cast<int>(kBottomText.size()) - kEscLength;
  }
};

void DrawRow(ui::Toolkit& tk, const Box& box, int row, const MenuItem& item,
             ui::ColourPair colours) {
  ui::SetColours(tk, colours);
  ui::PutTextShifted(tk, box.place.left + 1, box.RowOf(row), item.text.view());
}

// Repaints only the last three characters of the bottom text, so "FinMenu" keeps the frame's
// colours.
void DrawEscButton(ui::Toolkit& tk, const Box& box, ui::ColourPair colours) {
  ui::SetColours(tk, colours);
  ui::PutTextShifted(tk, box.EscColumn(), box.Bottom(),
                     kBottomText.substr(kBottomText.size() - kEscLength));
}

}  // namespace

std::string ItemHelpFile(std::string_view menuName, std::string_view suffix) {
  // The sizes are unsigned: without the test a suffix longer than 8 would wrap to a huge room.
  const size_t room = suffix.size() >= 8 ? 0 : 8 - suffix.size();
  std::string name(menuName.substr(0, std::min(room, menuName.size())));
  name += suffix;
  name += ".HLP";
  return name;
}

int FirstSelectable(const bool* selectable, int count) {
  for (int row = 1; row <= count; ++row) {
    if (selectable[row - 1]) return row;
  }
  // With nothing but separators the "Esc" button is the one row left to stand on.
  return count + 1;
}

int LastSelectable(const bool* selectable, int count) {
  for (int row = count; row >= 1; --row) {
    if (selectable[row - 1]) return row;
  }
  return count + 1;
}

int PreviousSelectable(const bool* selectable, int count, int row) {
  for (int r = row - 1; r >= 1; --r) {
    if (selectable[r - 1]) return r;
  }
  // Going up from the first item wraps to the last one and passes over the "Esc" button, unlike
  // NextSelectable. From the button itself the scan starts at the last row.
  return LastSelectable(selectable, count);
}

int NextSelectable(const bool* selectable, int count, int row) {
  if (row > count) return FirstSelectable(selectable, count);
  for (int r = row + 1; r <= count; ++r) {
    if (selectable[r - 1]) return r;
  }
  return count + 1;
}

uint8_t RunMenu(MenuSession& session, const MenuRecord& source, int initialItem,
                bool abortOnConnectionChange) {
  ui::Toolkit& tk = session.tk;
  state::ToolkitFlags& f = tk.flags;
  // The rows below point into this copy, so they stay valid whatever a help callback does to the
  // caller's record.
  const MenuRecord record = source;
  std::array<const MenuItem*, kMaxItems> rows{};
  std::array<bool, kMaxItems> selectable{};
  int n = 0;
  for (const MenuItem& item : record.items) {
    if (item.visible == 0) continue;
    // Separators take a row number, hidden items do not: if the second of three items is hidden,
    // the third is row 2 for initialItem and for the result.
    selectable[n] = !item.IsSeparator();
    rows[n++] = &item;
  }
  if (n == 0) return 0;

  tk.machine.Delay(kOpeningDelayMs);
  // Checked before anything is saved or drawn, so this return has nothing to restore.
  if (f.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting()) {
    f.Interrupted = true;
    return 0;
  }

  const bool mouse = f.MousePresent;
  // Taken before the box moves the pointer: it supplies the place of the box and the position to
  // go back to.
  const ui::ScreenState saved = ui::SaveScreenState(tk);
  Box box;
  box.width = record.width;
  box.count = n;
  box.place = PlaceMenu(box.width, n, mouse, saved.mouse.column, saved.mouse.row);
  const ui::SavedArea area =
      ui::SaveBox(tk, box.place.left, box.place.top, box.Right(), box.Bottom());
  const ui::ColourPair colours = tk.palette.InUse(ui::Panel::kMenus);
  const ui::ColourPair bar = BarColours(colours, mouse);
  const ui::ColourPair button{tk.palette.yellow, colours.background};

  ui::SetCursorSize(tk, 7);
  ui::SetColours(tk, colours);
  ui::OpenFrame(tk, box.place.left, box.place.top, box.Right(), box.Bottom(), ui::kDoubleFrame,
                ui::Placement::kShifted);
  ui::PutTextShifted(tk, box.BottomTextColumn(), box.Bottom(), kBottomText);
  if (mouse) DrawEscButton(tk, box, button);
  for (int row = 1; row <= n; ++row) DrawRow(tk, box, row, *rows[row - 1], colours);

  int selection = initialItem >= 1 && initialItem <= n ? initialItem : 1;
  // A separator passes the selection on to the next item. If only separators follow, this gives n
  // + 1 and the next line starts again from the top.
  if (!selectable[selection - 1]) selection = NextSelectable(selectable.data(), n, selection);
  if (selection > n) selection = FirstSelectable(selectable.data(), n);
  if (mouse) {
    ui::SetColumnLimits(tk, box.place.left + 1, box.place.left + box.width);
    // The bottom border is within the limits so that the pointer can reach the "Esc" button.
    ui::SetRowLimits(tk, box.place.top + 1, box.Bottom());
    ui::SetMousePosition(tk, box.place.left + box.width, box.RowOf(selection));
  }

  const bool connectedAtStart = session.connected;
  // Read after the pointer was placed, so that placing it does not count as a movement.
  int pointerRow = mouse ? ui::MouseRow(tk) : 0;
  uint8_t result = 0;
  // 0 is no row, which forces the first painting of the bar.
  int drawn = 0;
  // Clears what an earlier interruption left, or the loop would end at its first idle turn.
  f.Interrupted = false;
  for (;;) {
    if (drawn != selection) {
      if (drawn >= 1 && drawn <= n) DrawRow(tk, box, drawn, *rows[drawn - 1], colours);
      if (drawn == n + 1 && mouse) DrawEscButton(tk, box, button);
      if (selection <= n) {
        DrawRow(tk, box, selection, *rows[selection - 1], bar);
      } else if (mouse) {
        DrawEscButton(tk, box, bar);
      }
      drawn = selection;
    }

    bool got = false;
    uint8_t key = ui::PollKey(tk, &got);
    // Copied at once, as the flag is shared and belongs to the key just read.
    bool extended = f.ExtendedKey;
    if (got && f.QuitRequested) break;
    if (!got && mouse && ui::ClickEvent(tk)) {
      const uint8_t buttons = ui::ReadButtons(tk);
      // Left and right together, or the middle button, give up the menu instead of choosing.
      if ((buttons & (ui::kLeftButton | ui::kRightButton)) ==
              (ui::kLeftButton | ui::kRightButton) ||
          (buttons & ui::kMiddleButton)) {
        f.Interrupted = true;
        break;
      }
      // A click chooses the row under the pointer, as a move there and Enter would; one on a
      // separator or on the frame chooses nothing.
      const int row = ui::MouseRow(tk) - box.place.top;
      pointerRow = ui::MouseRow(tk);
      // The whole bottom border counts as the "Esc" button, since the column is not looked at.
      if (row < 1 || row > n + 1 || (row <= n && !selectable[row - 1])) continue;
      selection = row;
      got = true;
      key = ui::kKeyEnter;
      extended = false;
    }
    if (!got && mouse) {
      // The pointer moved to another row: the bar follows it, over the separators.
      const int now = ui::MouseRow(tk);
      if (now != pointerRow) {
        pointerRow = now;
        const int row = now - box.place.top;
        if (row >= 1 && row <= n + 1 && row != selection) {
          if (row == n + 1 || selectable[row - 1]) {
            selection = row;
          } else {
            // On a separator the bar goes on in the direction of the movement. With row 2 a
            // separator, coming from row 1 gives 3 and coming from row 3 gives 1.
            selection = row > selection ? NextSelectable(selectable.data(), n, selection)
                                        : PreviousSelectable(selectable.data(), n, selection);
          }
        }
        continue;
      }
    }
    if (!got) {
      if (f.QuitRequested) break;
      // Either change counts, connecting or disconnecting; the result stays 0 and Interrupted
      // stays false.
      if (abortOnConnectionChange && session.connected != connectedAtStart) break;
      if (f.MinitelPriority && tk.options.serialByteWaiting && tk.options.serialByteWaiting()) {
        f.Interrupted = true;
        break;
      }
      tk.machine.Idle();
      // Set while waiting by a handler (automatic disconnection) or by the priority check.
      if (f.Interrupted) break;
      continue;
    }
    if (!extended) {
      if (key == ui::kKeyEsc) break;
      if (key == ui::kKeyEnter) {
        // On the "Esc" button the result stays 0, as with the Esc key.
        if (selection <= n) result = static_cast<uint8_t>(selection);
        break;
      }
      // Other control characters are no choice, and would read as item numbers.
      if (key < ui::kKeySpace) continue;
      result = key;
      break;
    }
    switch (key) {
      case ui::kKeyF1:
        // The row test also protects the index: on the "Esc" button rows[selection - 1] is past
        // the last item.
        if (!session.menuName.empty() && selection <= n && session.showItemHelp) {
          session.showItemHelp(
              ItemHelpFile(session.menuName.view(), rows[selection - 1]->helpSuffix.view()));
        }
        break;
      case ui::kKeyF10:
        if (session.showMainHelp) session.showMainHelp();
        break;
      case ui::kKeyHome:
      case ui::kKeyPgUp:
        selection = FirstSelectable(selectable.data(), n);
        break;
      case ui::kKeyEnd:
      case ui::kKeyPgDn:
        selection = LastSelectable(selectable.data(), n);
        break;
      case ui::kKeyUp:
      case ui::kKeyLeft:
        selection = PreviousSelectable(selectable.data(), n, selection);
        break;
      case ui::kKeyDown:
      case ui::kKeyRight:
        selection = NextSelectable(selectable.data(), n, selection);
        break;
      default:
        result = key;
        break;
    }
    if (result != 0) break;
    if (f.Interrupted || f.QuitRequested) break;
    // Pointer movement made during a help page is forgotten; otherwise it would pull the bar away
    // at the next turn.
    if (mouse) pointerRow = ui::MouseRow(tk);
  }

  // Held aside while the restoring calls run, then put back for the caller.
  const bool interrupted = f.Interrupted;
  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, saved);
  if (mouse) {
    // The limits are widened first because the old position may lie outside the box: a pointer at
    // 1,1 opens a box whose limits start at 2,2.
    ui::SetColumnLimits(tk, 1, 40);
    ui::SetRowLimits(tk, 1, 25);
    ui::SetMousePosition(tk, saved.mouse.column, saved.mouse.row);
  }
  f.Interrupted = interrupted;
  return interrupted ? 0 : result;
}

}  // namespace menus
