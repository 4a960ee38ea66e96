// The ISO 6429 control sequences (ESC [ parameters final) shared by the Videotex and TeleInfo
// decoders: cursor moves, erasing, row and character insertion and deletion, and the modes.
#include <algorithm>
#include <string_view>

#include "platform/bios/bios.h"
#include "platform/machine.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/teleinfo_decoder.h"
#include "videotex/videotex_decoder.h"

namespace videotex {

namespace {

// Parameters of a sequence: decimal numbers separated by ';', and the private marker '?'. A
// number saturates well above any count the page can use, so long digit strings from the line
// cannot overflow anything.
struct CsiParameters {
  static constexpr int kMax = 999;
  int first = -1;  // -1: not given
  int second = -1;
  bool question = false;

  int FirstOr(int fallback) const { return first < 0 ? fallback : first; }
  int SecondOr(int fallback) const { return second < 0 ? fallback : second; }
};

CsiParameters ParseParameters(std::string_view held) {
  CsiParameters p;
  int* current = &p.first;
  for (char ch : held) {
    if (ch >= '0' && ch <= '9') {
      *current = std::min(CsiParameters::kMax, std::max(*current, 0) * 10 + (ch - '0'));
    } else if (ch == ';') {
      current = &p.second;
    } else if (ch == '?') {
      p.question = true;
    }
  }
  return p;
}

bool IsFinal(uint8_t c) {
  switch (c) {
    case 0x40:
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'J':
    case 'K':
    case 'L':
    case 'M':
    case 'P':
    case 'h':
    case 'l':
    case 'i':
    case 'm':
    case 'z':
    case '{':
      return true;
    default:
      return false;
  }
}

// The bytes that end a sequence without effect while the cursor is on the status row.
bool EndsOnStatusRow(uint8_t c) {
  return c == '2' || (c >= 0x40 && c <= 'D') || (c >= 'H' && c <= 'M') || (c >= 'h' && c <= 'm') ||
         c == 'z' || c == '{';
}

int PageRight(Terminal& t) {
  return std::min<int>(t.screen.lastColumn, ScreenWidth(t.machine));
}

void Erase(Terminal& t, int fromColumn, int fromRow, int toColumn, int toRow) {
  const int right = PageRight(t);
  for (int row = fromRow; row <= toRow; ++row) {
    const int first = row == fromRow ? fromColumn : 1;
    const int last = row == toRow ? toColumn : right;
    FillRow(t, row, first, std::min(last, right), kBlankCell, kPlainAttribute);
  }
}

// Rows from the cursor row to the bottom move down (insert) or up (delete) by n; the rows that
// come in are blank on attribute 7.
void MoveRows(Terminal& t, int row, int n, bool insert) {
  const int height = kRows - row + 1;
  n = std::min(n, height);
  if (n <= 0) return;
  const uint8_t lines = uint8_t(n == height ? 0 : n);
  const uint8_t right = uint8_t(PageRight(t) - 1);
  if (insert) {
    pc::bios::ScrollDown(t.machine, lines, kPlainAttribute, uint8_t(row - 1), 0, kRows - 1, right);
  } else {
    pc::bios::ScrollUp(t.machine, lines, kPlainAttribute, uint8_t(row - 1), 0, kRows - 1, right);
  }
}

void DeleteCharacters(Terminal& t, CursorPosition at, int n) {
  const int right = PageRight(t);
  n = std::min(n, right - at.column + 1);
  if (n <= 0) return;
  for (int column = at.column; column + n <= right; ++column) {
    const uint16_t cell = ReadCell(t, column + n, at.row);
    WriteCellAt(t, column, at.row, uint8_t(cell & 0xFF), uint8_t(cell >> 8));
  }
  FillRow(t, at.row, right - n + 1, right, ' ', kPlainAttribute);
}

void InsertBlanks(Terminal& t, CursorPosition at, int n) {
  VideotexScreen& s = t.screen;
  n = std::min(n, PageRight(t) - at.column + 1);
  const bool insert = t.state.insertMode;
  const uint8_t attribute = s.attribute;
  t.state.insertMode = true;
  s.attribute = kPlainAttribute;
  for (int i = 0; i < n; ++i) WriteCell(t, ' ');
  t.state.insertMode = insert;
  s.attribute = attribute;
}

void Act(Terminal& t, uint8_t final, const CsiParameters& p) {
  TerminalState& st = t.state;
  const CursorPosition at = GetCursor(t);
  const int n = p.FirstOr(1);
  const int right = PageRight(t);
  switch (final) {
    case 0x40:
      InsertBlanks(t, at, n);
      break;
    case 'A':
      for (int i = 0; i < n && GetCursor(t).row > kFirstPageRow; ++i) CursorUp(t, at.column);
      break;
    case 'B':
      for (int i = 0; i < n && GetCursor(t).row < kRows; ++i) CursorDown(t, at.column);
      break;
    case 'C':
      for (int i = 0; i < n && GetCursor(t).column < t.screen.lastColumn; ++i) CursorRight(t);
      break;
    case 'D':
      for (int i = 0; i < n && GetCursor(t).column > 1; ++i) CursorLeft(t);
      break;
    case 'H': {
      // A 0 counts as 1: row and column 0 would be outside the page.
      const int row = std::min(std::max(p.FirstOr(1), 1) + 1, kRows);
      const int column = std::min<int>(std::max(p.SecondOr(1), 1), t.screen.lastColumn);
      SetCursor(t, column, row);
      break;
    }
    case 'J':
      if (p.FirstOr(0) == 0) {
        Erase(t, at.column, at.row, right, kRows);
      } else if (p.first == 1) {
        Erase(t, 1, kFirstPageRow, at.column, at.row);
      } else if (p.first == 2) {
        if (st.ContinuousAscii) t.hooks.capture->CaptureAsciiScreen(true);
        ClearTerminalScreen(t);
        t.hooks.capture->ArmCaptureAtBottom();
      }
      break;
    case 'K':
      if (p.FirstOr(0) == 0) {
        Erase(t, at.column, at.row, right, at.row);
      } else if (p.first == 1) {
        Erase(t, 1, at.row, at.column, at.row);
      } else if (p.first == 2) {
        Erase(t, 1, at.row, right, at.row);
      }
      break;
    case 'L':
      MoveRows(t, at.row, n, true);
      SetCursor(t, 1, at.row);
      break;
    case 'M':
      MoveRows(t, at.row, n, false);
      SetCursor(t, 1, at.row);
      break;
    case 'P':
      DeleteCharacters(t, at, n);
      break;
    case 'h':
      if (p.first == 4) st.insertMode = true;
      break;
    case 'l':
      if (p.first == 4) st.insertMode = false;
      break;
    case 'i':
      if ((st.mode == state::kTeleInfo40 || st.mode == state::kTeleInfo80) && !Replaying(t)) {
        PrintScreen(t);
      }
      break;
    case 'z':
      if (p.question) SetMode(t, state::kTeleInfo80);
      break;
    case '{':
      if (p.question && (st.mode == state::kTeleInfo40 || st.mode == state::kTeleInfo80)) {
        SetMode(t, state::kVideoTex);
        // As after the stream's other ways back to VideoTex: the page is not left masked, or
        // the local echo and the page would stay invisible until the next reset.
        t.screen.masked = 0;
      }
      break;
    default:
      break;
  }
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'L':
    case 'M':
      TakeBackground(t);
      break;
    default:
      break;
  }
}

}  // namespace

void HandleCsi(Terminal& t, uint8_t c) {
  state::LenString<8>& seq = t.screen.pendingSequence;
  if (GetCursor(t).row == kStatusRow) {
    if (EndsOnStatusRow(c)) {
      seq.clear();
    } else {
      seq.Append(char(c));
    }
    return;
  }
  if (!IsFinal(c)) {
    seq.Append(char(c));  // bytes past the buffer's eight are lost
    return;
  }
  const std::string_view held = seq.view().substr(std::min<size_t>(2, seq.length));
  const CsiParameters p = ParseParameters(held);
  if (c == 'm') {
    if (t.state.mode == state::kMixte || t.state.mode == state::kTeleInfo80) {
      TeleInfoAttribute(t, held);
    }
    seq.clear();
    return;
  }
  seq.clear();
  t.hooks.ui->HideMouse();
  Act(t, c, p);
  t.hooks.ui->ShowMouse();
}

}  // namespace videotex
