#include "ui/line_editor.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

bool IsSeparator(const EditorState& s, int p) {
  if (p < 1 || p > static_cast<int>(s.text.size())) return false;
  const char ch = s.text[static_cast<size_t>(p - 1)];
  return ch == ' ' || ch == '.' || ch == '/' || ch == ':' || ch == '\\' || ch == '_';
}

// Puts the cursor on position p as End does: on the last column with the text scrolled when p
// lies past the field, else on p's own column.
void PlaceAt(EditorState& s, int p) {
  s.p = p;
  if (p > s.width) {
    s.c = s.column + s.width - 1;
    s.f = p - s.width + 1;
  } else {
    s.c = s.column + p - 1;
    s.f = 1;
  }
}

void ExtendedEditorKey(EditorState& s, uint8_t key) {
  const int length = static_cast<int>(s.text.size());
  const int last = s.column + s.width - 1;
  switch (key) {
    case kKeyHome:
      s.p = 1;
      s.c = s.column;
      s.f = 1;
      break;
    case kKeyLeft:
      if (s.c > s.column) {
        --s.c;
        --s.p;
      } else if (s.f >= 2) {
        --s.f;
        --s.p;
      }
      break;
    case kKeyRight:
      if (s.c < last && s.p <= length) {
        ++s.p;
        ++s.c;
      } else if (s.c == last && length >= s.width + s.f - 1) {
        ++s.p;
        ++s.f;
      }
      break;
    case kKeyEnd:
      PlaceAt(s, length + 1);
      break;
    case kKeyIns:
      s.insert = !s.insert;
      break;
    case kKeyDel:
      if (s.p <= length) s.text.erase(static_cast<size_t>(s.p - 1), 1);
      break;
    case kKeyCtrlLeft: {
      int p = s.p;
      if (p > 1 && IsSeparator(s, p)) --p;
      while (p >= 2 && !IsSeparator(s, p)) --p;
      PlaceAt(s, p);
      break;
    }
    case kKeyCtrlRight: {
      int p = s.p;
      if (IsSeparator(s, p)) ++p;
      while (p <= length && !IsSeparator(s, p)) ++p;
      PlaceAt(s, p);
      break;
    }
    default:
      break;
  }
}

bool Accepted(uint8_t ch, const EditorRules& rules) {
  if (rules.digitsOnly) return ch >= '0' && ch <= '9';
  return (*rules.characters)[ch];
}

constexpr uint8_t kLeftMark = 0x11;  // ◄

// The cell under the left overflow mark as the editor found it. Two columns left of the field is
// where a label ends (the input box's label is followed by one free cell), so the mark must give
// that character back when it goes, rather than blank it. A mark left by an earlier edit on the
// same row is not something to give back.
uint16_t CellUnderLeftMark(Toolkit& tk, int column, int row) {
  const uint16_t cell = CellAt(tk, column - 2, row);
  if ((cell & 0xFF) != kLeftMark) return cell;
  return static_cast<uint16_t>(' ' | (tk.machine.console().textAttr << 8));
}

void Render(Toolkit& tk, const EditorState& s, int row, uint16_t underLeftMark) {
  const int length = static_cast<int>(s.text.size());
  if (s.width < s.maxLength) {
    if (s.f >= 2) {
      const char left = static_cast<char>(kLeftMark);
      PutText(tk, s.column - 2, row, std::string_view(&left, 1));
    } else {
      SetCellAt(tk, s.column - 2, row, underLeftMark & 0xFF, underLeftMark >> 8);
    }
    const char right = length - s.f >= s.width ? '\x10' : ' ';
    PutText(tk, s.column + s.width, row, std::string_view(&right, 1));
  }
  std::string visible;
  if (s.f - 1 < length) visible = s.text.substr(static_cast<size_t>(s.f - 1), s.width);
  visible.resize(static_cast<size_t>(s.width), ' ');
  PutText(tk, s.column, row, visible);
  pc::bios::SetCursorPosition(tk.machine, static_cast<uint8_t>(row - 1),
                              static_cast<uint8_t>(std::clamp(s.c, 1, ScreenWidth(tk)) - 1));
}

}  // namespace

EditorState MakeEditorState(std::string_view text, int maxLength, int column, int width,
                            int cursorColumn) {
  EditorState s;
  s.maxLength = std::clamp(maxLength, 0, kMaxEditLength);
  s.text = std::string(text.substr(0, static_cast<size_t>(s.maxLength)));
  s.column = column;
  s.width = std::max(width, 1);
  const int length = static_cast<int>(s.text.size());
  PlaceAt(s, std::clamp(cursorColumn - column + 1, 1, length + 1));
  return s;
}

EditorAction EditorKey(EditorState& s, uint8_t key, bool extended, const EditorRules& rules) {
  if (extended) {
    s.firstKey = false;
    if (key == kKeyClick) return EditorAction::kClickedOut;
    // Without word moves Ctrl-Left and Ctrl-Right are keys like any other unused one.
    if (!rules.wordMoves && (key == kKeyCtrlLeft || key == kKeyCtrlRight)) {
      return EditorAction::kContinue;
    }
    ExtendedEditorKey(s, key);
    return EditorAction::kContinue;
  }
  if (key == kKeyBackspace) {
    s.firstKey = false;
    if (s.p > 1) {
      s.text.erase(static_cast<size_t>(s.p - 2), 1);
      --s.p;
      if (s.f > 1) {
        --s.f;
      } else if (s.c > s.column) {
        --s.c;
      }
    }
    return EditorAction::kContinue;
  }
  if (key == kKeyEsc) return EditorAction::kCancel;
  if (s.firstKey) {
    s.firstKey = false;
    if (key == kKeyEnter) return EditorAction::kConfirm;
    // Typing replaces the value offered.
    s.text.clear();
    s.p = 1;
    s.c = s.column;
    s.f = 1;
  }
  if (key == kKeyEnter) return EditorAction::kConfirm;

  uint8_t ch = key;
  if (rules.upperCase && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
  const int length = static_cast<int>(s.text.size());
  const bool room = length < s.maxLength || (!s.insert && s.p <= length);
  if (!Accepted(ch, rules) || !room) return EditorAction::kContinue;
  const auto at = static_cast<size_t>(s.p - 1);
  if (s.insert) {
    s.text.insert(at, 1, static_cast<char>(ch));
  } else if (s.p <= length) {
    s.text[at] = static_cast<char>(ch);
  } else {
    s.text.push_back(static_cast<char>(ch));
  }
  ++s.p;
  if (s.c < s.column + s.width - 1) {
    ++s.c;
  } else {
    ++s.f;
  }
  return EditorAction::kContinue;
}

std::string ConfirmedText(const EditorState& s, bool dropSpaces) {
  if (!dropSpaces) return s.text;
  std::string out;
  for (char ch : s.text) {
    if (ch != ' ') out.push_back(ch);
  }
  return out;
}

EditOutcome EditLine(Toolkit& tk, std::string& text, int maxLength, int column, int width,
                     bool digitsOnly, bool dropSpaces) {
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(tk.machine);
  const int row = cursor.row + 1;
  EditorState s = MakeEditorState(text, maxLength, column, width, cursor.column + 1);
  const EditorRules rules{digitsOnly, tk.options.editorCharacters, tk.options.editorUpperCases,
                          tk.options.editorWordMoves};
  tk.flags.ClickedOut = false;

  auto showMode = [&] { SetCursorSize(tk, s.insert ? 3 : 6); };
  showMode();
  const uint16_t underLeftMark = CellUnderLeftMark(tk, column, row);
  Render(tk, s, row, underLeftMark);
  EditOutcome outcome;
  for (;;) {
    const WaitResult r = WaitKeyOrClick(tk);
    if (r.end == WaitEnd::kMouseEvent) continue;
    if (r.end == WaitEnd::kInterrupted || tk.flags.Interrupted) break;
    const bool wasInsert = s.insert;
    const EditorAction action =
        EditorKey(s, r.key, r.end == WaitEnd::kClick || tk.flags.ExtendedKey, rules);
    if (s.insert != wasInsert) showMode();
    Render(tk, s, row, underLeftMark);
    if (action == EditorAction::kConfirm) {
      outcome.confirmed = true;
      text = ConfirmedText(s, digitsOnly || dropSpaces);
      break;
    }
    if (action == EditorAction::kClickedOut) {
      outcome.clickedOut = true;
      tk.flags.ClickedOut = true;
      break;
    }
    if (action == EditorAction::kCancel || tk.flags.EscapePressed) break;
  }
  outcome.working = s.text;
  pc::bios::SetCursorShape(tk.machine, cursor.start, cursor.end);
  return outcome;
}

bool AskText(Toolkit& tk, std::string_view label, int x, int y, int clickMode, bool digitsOnly,
             int maxLength, std::string& text) {
  label = label.substr(0, 19);
  x = std::clamp(x, 2, 4);
  y = std::clamp(y, 1, 23);
  const int labelLength = static_cast<int>(label.size());
  const ScreenState state = SaveScreenState(tk);
  const SavedArea area = SaveBox(tk, x, y, x + 34, y + 3);
  const ColourPair menus = tk.palette.InUse(Panel::kMenus);

  HidePointer(tk);
  SetColours(tk, menus);
  PutTextShifted(tk, x, y, "\xDA" + std::string(33, '\xC4') + "\xBF");
  PutTextShifted(tk, x, y + 1, "\xB3" + std::string(33, ' ') + "\xB3");
  PutTextShifted(tk, x, y + 2,
                 "\xC0\xC4\xC4\xC4"
                 "Esc=abandonner|RC=confirmer\xC4\xC4\xC4\xD9");
  if (tk.flags.MousePresent) {
    SetColours(tk, tk.palette.white, menus.background);
    PutTextShifted(tk, x + 4, y + 2, "Esc");
    PutTextShifted(tk, x + 19, y + 2, "RC");
    SetColumnLimits(tk, x + 4, x + 30);
    SetRowLimits(tk, clickMode == 0 ? y + 1 : y + 2, y + 2);
    SetMousePosition(tk, x + 18, y + 2);
  }
  SetColours(tk, menus);
  PutTextShifted(tk, x + 1, y + 1, label);

  const int fieldColumn = x + labelLength + 2;
  const int width = 29 - labelLength;
  std::string working = text.substr(0, static_cast<size_t>(std::clamp(maxLength, 0, 80)));
  SetColours(tk, tk.palette.white, menus.text);
  // The overflow mark goes where the editor keeps it up to date, one cell right of the field.
  if (static_cast<int>(working.size()) > width) PutCharShifted(tk, fieldColumn + width, y + 1, 16);
  std::string shown = working.substr(0, static_cast<size_t>(width));
  shown.resize(static_cast<size_t>(width), ' ');
  PutTextShifted(tk, fieldColumn, y + 1, shown);
  ShowPointer(tk);
  GotoShifted(tk, fieldColumn, y + 1);

  const EditOutcome outcome = EditLine(tk, working, maxLength, fieldColumn + tk.flags.ColumnOffset,
                                       width, digitsOnly, true);
  bool confirmed = outcome.confirmed;
  if (outcome.clickedOut && !tk.flags.Interrupted) {
    const int column = tk.mouse.LastClickColumn;
    const int row = tk.mouse.LastClickRow;
    if (clickMode == 0 && row == y + 1) {
      working = "*";
      confirmed = true;
    } else if (row == y + 2 && column > x + 18) {
      working.clear();
      for (char ch : outcome.working) {
        if (ch != ' ') working.push_back(ch);
      }
      confirmed = true;
    } else {
      tk.flags.EscapePressed = true;
    }
  }
  if (confirmed) text = working;
  RestoreBox(tk, area);
  RestoreScreenState(tk, state);
  return confirmed;
}

std::optional<double> ReadNumber(Toolkit& tk, int maxLength) {
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(tk.machine);
  std::string text;
  const EditOutcome outcome = EditLine(tk, text, maxLength, cursor.column + 1, 4, true, true);
  if (!outcome.confirmed) return std::nullopt;
  if (text.empty()) {
    tk.flags.EscapePressed = true;
    return std::nullopt;
  }
  double value = 0;
  for (char ch : text) value = value * 10 + (ch - '0');
  return value;
}

}  // namespace ui
