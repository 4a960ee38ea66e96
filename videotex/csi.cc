// The ISO 6429 control sequences (ESC [ parameters final) shared by the Videotex and TeleInfo
// decoders: cursor moves, erasing, row and character insertion and deletion, and the modes.
#include <algorithm>
#include <array>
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

int PageRight(Terminal& t) {
  return std::min<int>(t.screen.lastColumn, ScreenWidth(t));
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
  ScrollWindow(t, !insert, lines, kPlainAttribute, row - 1, 0, kRows - 1, PageRight(t) - 1);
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

// What a final byte acts on: the cursor where the sequence ended, its parameters and the bytes
// held after '['.
struct CsiCall {
  Terminal& t;
  CursorPosition at;
  const CsiParameters& p;
  std::string_view held;
  int Count() const { return p.FirstOr(1); }
};

void InsertCharacters(const CsiCall& c) {
  InsertBlanks(c.t, c.at, c.Count());
}

void CursorUpBy(const CsiCall& c) {
  for (int i = 0; i < c.Count() && GetCursor(c.t).row > kFirstPageRow; ++i) {
    CursorUp(c.t, c.at.column);
  }
}

void CursorDownBy(const CsiCall& c) {
  for (int i = 0; i < c.Count() && GetCursor(c.t).row < kRows; ++i) CursorDown(c.t, c.at.column);
}

void CursorForwardBy(const CsiCall& c) {
  for (int i = 0; i < c.Count() && GetCursor(c.t).column < c.t.screen.lastColumn; ++i) {
    CursorRight(c.t);
  }
}

void CursorBackBy(const CsiCall& c) {
  for (int i = 0; i < c.Count() && GetCursor(c.t).column > 1; ++i) CursorLeft(c.t);
}

void CursorPositionTo(const CsiCall& c) {
  // A 0 counts as 1: row and column 0 would be outside the page.
  const int row = std::min(std::max(c.p.FirstOr(1), 1) + 1, kRows);
  const int column = std::min<int>(std::max(c.p.SecondOr(1), 1), c.t.screen.lastColumn);
  SetCursor(c.t, column, row);
}

void EraseInPage(const CsiCall& c) {
  Terminal& t = c.t;
  if (c.p.FirstOr(0) == 0) {
    Erase(t, c.at.column, c.at.row, PageRight(t), kRows);
  } else if (c.p.first == 1) {
    Erase(t, 1, kFirstPageRow, c.at.column, c.at.row);
  } else if (c.p.first == 2) {
    if (t.state.ContinuousAscii) t.hooks.capture->CaptureAsciiScreen(true);
    ClearTerminalScreen(t);
    ArmCaptureAtBottom(t);
  }
}

void EraseInRow(const CsiCall& c) {
  Terminal& t = c.t;
  if (c.p.FirstOr(0) == 0) {
    Erase(t, c.at.column, c.at.row, PageRight(t), c.at.row);
  } else if (c.p.first == 1) {
    Erase(t, 1, c.at.row, c.at.column, c.at.row);
  } else if (c.p.first == 2) {
    Erase(t, 1, c.at.row, PageRight(t), c.at.row);
  }
}

void InsertRows(const CsiCall& c) {
  MoveRows(c.t, c.at.row, c.Count(), true);
  SetCursor(c.t, 1, c.at.row);
}

void DeleteRows(const CsiCall& c) {
  MoveRows(c.t, c.at.row, c.Count(), false);
  SetCursor(c.t, 1, c.at.row);
}

void DeleteCharactersBy(const CsiCall& c) {
  DeleteCharacters(c.t, c.at, c.Count());
}

void SetInsertMode(const CsiCall& c) {
  if (c.p.first == 4) c.t.state.insertMode = true;
}

void ResetInsertMode(const CsiCall& c) {
  if (c.p.first == 4) c.t.state.insertMode = false;
}

bool TeleInfo(const Terminal& t) {
  return t.state.mode == state::kTeleInfo40 || t.state.mode == state::kTeleInfo80;
}

void PrintPage(const CsiCall& c) {
  if (TeleInfo(c.t) && !Replaying(c.t)) PrintScreen(c.t);
}

void SelectGraphicRendition(const CsiCall& c) {
  const uint8_t mode = c.t.state.mode;
  if (mode == state::kMixte || mode == state::kTeleInfo80) TeleInfoAttribute(c.t, c.held);
}

void ToTeleInfo80(const CsiCall& c) {
  if (c.p.question && c.t.settings.modeSwitches) SetMode(c.t, state::kTeleInfo80);
}

void ToVideotex(const CsiCall& c) {
  if (c.p.question && TeleInfo(c.t) && c.t.settings.modeSwitches) {
    SetMode(c.t, state::kVideoTex);
    // As after the stream's other ways back to VideoTex: the page is not left masked, or the
    // local echo and the page would stay invisible until the next reset.
    c.t.screen.masked = 0;
  }
}

using CsiHandler = void (*)(const CsiCall&);

// How a byte after ESC [ behaves beyond its handler.
enum CsiFlags : uint8_t {
  kTakesBackground = 1,  // a cursor move: the background under the cursor is taken afterwards
  kEndsOnStatusRow = 2,  // on the status row it ends the sequence without effect
  kHidesMouse = 4,       // it changes the screen: the mouse pointer is hidden meanwhile
};

struct CsiFinal {
  uint8_t final;
  const char* mnemonic;
  CsiHandler handler;  // null: not a final byte off the status row (the byte is held)
  uint8_t flags;
};

constexpr uint8_t kMove = kTakesBackground | kEndsOnStatusRow | kHidesMouse;
constexpr uint8_t kStatus = kEndsOnStatusRow | kHidesMouse;

constexpr std::array<CsiFinal, 21> kCsiFinals{{
    {'2', "", nullptr, kEndsOnStatusRow},  // the '2' of ESC [ 2 J ends it there
    {0x40, "ICH", InsertCharacters, kStatus},
    {'A', "CUU", CursorUpBy, kMove},
    {'B', "CUD", CursorDownBy, kMove},
    {'C', "CUF", CursorForwardBy, kMove},
    {'D', "CUB", CursorBackBy, kMove},
    {'H', "CUP", CursorPositionTo, kMove},
    {'I', "CHT", nullptr, kEndsOnStatusRow},
    {'J', "ED", EraseInPage, kStatus},
    {'K', "EL", EraseInRow, kStatus},
    {'L', "IL", InsertRows, kMove},
    {'M', "DL", DeleteRows, kMove},
    {'P', "DCH", DeleteCharactersBy, kHidesMouse},
    {'h', "SM", SetInsertMode, kStatus},
    {'i', "MC", PrintPage, kStatus},
    {'j', "HPB", nullptr, kEndsOnStatusRow},
    {'k', "VPB", nullptr, kEndsOnStatusRow},
    {'l', "RM", ResetInsertMode, kStatus},
    {'m', "SGR", SelectGraphicRendition, kEndsOnStatusRow},
    {'z', "?z", ToTeleInfo80, kStatus},  // private: TeleInfo 80 columns
    {'{', "?{", ToVideotex, kStatus},    // private: back to VideoTex
}};
static_assert(kCsiFinals.size() == 21);

// The table's entry of every byte, as an index (or -1), to find a final in one step.
constexpr std::array<int8_t, 256> kCsiIndex = [] {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (size_t i = 0; i < kCsiFinals.size(); ++i) index[kCsiFinals[i].final] = int8_t(i);
  return index;
}();

const CsiFinal* FindCsiFinal(uint8_t c) {
  const int i = kCsiIndex[c];
  return i < 0 ? nullptr : &kCsiFinals[size_t(i)];
}

}  // namespace

void HandleCsi(Terminal& t, uint8_t c) {
  state::LenString<8>& seq = t.screen.pendingSequence;
  const CsiFinal* entry = FindCsiFinal(c);
  const CursorPosition at = GetCursor(t);
  if (at.row == kStatusRow) {
    if (entry && (entry->flags & kEndsOnStatusRow)) {
      seq.clear();
    } else {
      seq.Append(char(c));
    }
    return;
  }
  if (!entry || !entry->handler) {
    seq.Append(char(c));  // bytes past the buffer's eight are lost
    return;
  }
  // The held bytes stay valid while the handler runs: the sequence is cleared only after.
  state::LenString<8> sequence = seq;
  seq.clear();
  const std::string_view held = sequence.view().substr(std::min<size_t>(2, sequence.length));
  const CsiParameters p = ParseParameters(held);
  const bool hidesMouse = entry->flags & kHidesMouse;
  if (hidesMouse) t.hooks.ui->HideMouse();
  entry->handler(CsiCall{t, at, p, held});
  if (entry->flags & kTakesBackground) TakeBackground(t);
  if (hidesMouse) t.hooks.ui->ShowMouse();
}

}  // namespace videotex
