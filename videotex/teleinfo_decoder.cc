// The TeleInfo and Mixte decoder: characters without wrapping, the control set, and the
// sequences these screens hold or pass on to the Videotex decoder's continuations.
#include "videotex/teleinfo_decoder.h"

#include <algorithm>
#include <array>

#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/teleinfo_in_place.h"
#include "videotex/teleinfo_rendering.h"
#include "videotex/videotex_decoder.h"

namespace videotex {

namespace {

int PageRight(const Terminal& t) {
  return std::min<int>(t.screen.lastColumn, ScreenWidth(t));
}

uint8_t Held(const Terminal& t, size_t i) {
  return uint8_t(t.screen.pendingSequence[i]);
}

void OpenSequence(Terminal& t, uint8_t introducer) {
  t.screen.pendingSequence.clear();
  t.screen.pendingSequence.Append(char(introducer));
}

// --- Control bytes -------------------------------------------------------------------------------

using ControlHandler = void (*)(Terminal&, uint8_t);

void Bell(Terminal& t, uint8_t) {
  // As in VideoTex, the tone runs on while decoding goes on.
  if (t.state.SoundEnabled && !Replaying(t) && t.settings.bell) ToneWithoutWaiting(t, 2000, 700);
}

void Backspace(Terminal& t, uint8_t) {
  CursorLeft(t);
}

// The tabulation of these screens is three columns, moved one at a time, so that it wraps at
// the end of the row as a cursor move does.
void Tabulate(Terminal& t, uint8_t) {
  for (int i = 0; i < 3; ++i) CursorRight(t);
}

// LF, VT and FF all go down one row; the page scrolls at the bottom and is never cleared.
void LineDown(Terminal& t, uint8_t) {
  CursorDown(t, GetCursor(t).column);
}

void CarriageReturn(Terminal& t, uint8_t) {
  SetCursor(t, 1, GetCursor(t).row);
}

void ShiftOut(Terminal& t, uint8_t) {
  t.screen.charSet = kNationalSet;
}

void ShiftIn(Terminal& t, uint8_t) {
  t.screen.charSet = kUsAscii;
}

void Introducer(Terminal& t, uint8_t b) {
  OpenSequence(t, b);
}

void FullBlock(Terminal& t, uint8_t) {
  PutTeleInfoChar(t, kFullBlock);
}

struct TeleInfoControl {
  uint8_t byte;
  const char* mnemonic;
  ControlHandler handler;
};

constexpr std::array<TeleInfoControl, 14> kControls{{
    {kBel, "BEL", Bell},
    {kBs, "BS", Backspace},
    {kHt, "HT", Tabulate},
    {kLf, "LF", LineDown},
    {kVt, "VT", LineDown},
    {kFf, "FF", LineDown},
    {kCr, "CR", CarriageReturn},
    {kSo, "SO", ShiftOut},
    {kSi, "SI", ShiftIn},
    {kSep, "SEP", Introducer},
    {kCan, "CAN", FullBlock},
    {kSub, "SUB", FullBlock},
    {kEsc, "ESC", Introducer},
    {kUs, "US", Introducer},
}};
static_assert(kControls.size() == 14);

// The handler of every control byte, null for those without effect.
constexpr std::array<ControlHandler, 32> kControlHandlers = [] {
  std::array<ControlHandler, 32> handlers{};
  for (const TeleInfoControl& c : kControls) handlers[c.byte] = c.handler;
  return handlers;
}();

// --- Escapes of the TeleInfo screens -------------------------------------------------------------

void SaveCursor(Terminal& t) {
  const VideotexScreen& s = t.screen;
  const CursorPosition at = GetCursor(t);
  t.teleInfo.savedCursor = {uint8_t(at.column), uint8_t(at.row), s.charSet,   s.attribute,
                            s.inverse,          s.blink,         s.foreground};
}

void RestoreCursor(Terminal& t) {
  VideotexScreen& s = t.screen;
  const TeleInfoSavedCursor& saved = t.teleInfo.savedCursor;
  // A cursor saved on a wider page, before a switch to 40 columns, comes back onto the page.
  SetCursor(t, std::min<int>(saved.column, PageRight(t)), std::max<int>(saved.row, kFirstPageRow));
  s.charSet = saved.charSet;
  s.attribute = saved.attribute;
  s.inverse = saved.inverse;
  s.blink = saved.blink;
  s.foreground = saved.foreground;
}

void Index(Terminal& t) {
  CursorDown(t, GetCursor(t).column);
}

void NextLine(Terminal& t) {
  CursorDown(t, GetCursor(t).column);
  SetCursor(t, 1, GetCursor(t).row);
}

void ReverseIndex(Terminal& t) {
  CursorUp(t, GetCursor(t).column);
}

void ResetToInitialState(Terminal& t) {
  if (t.settings.modeSwitches) SetMode(t, state::kTeleInfo80);
}

struct TeleInfoEscape {
  uint8_t byte;
  const char* mnemonic;
  void (*handler)(Terminal&);
};

constexpr std::array<TeleInfoEscape, 6> kEscapes{{
    {'7', "DECSC", SaveCursor},
    {'8', "DECRC", RestoreCursor},
    {'D', "IND", Index},
    {'E', "NEL", NextLine},
    {'M', "RI", ReverseIndex},
    {'c', "RIS", ResetToInitialState},
}};
static_assert(kEscapes.size() == 6);

// The bytes after ESC that open a longer sequence on the TeleInfo screens: the protocol and
// screen sequences (up to ESC 6), PRO1, the keypad codes of ESC O, and CSI.
constexpr bool OpensLongerEscape(uint8_t b) {
  return (b >= 0x20 && b <= 0x36) || b == kPro1 || b == 'O' || b == kCsi;
}

void SingleEscape(Terminal& t, uint8_t b) {
  for (const TeleInfoEscape& e : kEscapes) {
    if (e.byte == b) {
      e.handler(t);
      return;
    }
  }
}

// --- Open sequences ------------------------------------------------------------------------------

// US r c: a position as row and column bytes from 0x40 (row 0x40 is the status row), or as two
// decimal digits of a page row at column 1.
void PlaceCursor(Terminal& t, uint8_t r, uint8_t b) {
  int column, row;
  if (r >= 0x40) {
    column = b - 0x40;
    row = r - 0x3F;
  } else {
    row = 10 * (r - '0') + (b - '0') + 1;
    column = 1;
  }
  VideotexScreen& s = t.screen;
  if (column < 1 || column > PageRight(t) || row < 1 || row > kRows) return;
  const CursorPosition at = GetCursor(t);
  if (row == kStatusRow && at.row != kStatusRow) {
    s.savedRow0.column = uint8_t(at.column);
    s.savedRow0.row = uint8_t(at.row);
    s.savedRow0.attribute = s.attribute;
    s.savedRow0.attributes = s;
  }
  SetCursor(t, column, row);
  // The status row is the Videotex decoder's, which starts it with fresh attributes as it does
  // in VideoTex; the national set would show there as mosaics. LF gives them back.
  if (row == kStatusRow && at.row != kStatusRow) ResetAttributes(t);
}

void SequenceByte(Terminal& t, uint8_t b) {
  state::LenString<8>& seq = t.screen.pendingSequence;
  switch (Held(t, 0)) {
    case kSep:
      seq.clear();
      HandleSignal(t, b);
      return;
    case kEsc:
      if (seq.length >= 2) {
        if (Held(t, 1) == kCsi) {
          HandleCsi(t, b);
        } else {
          HandleEscape(t, b);
        }
      } else if (t.state.mode == state::kMixte || OpensLongerEscape(b)) {
        // Mixte hands every escape on to the Videotex decoder's continuations.
        seq.Append(char(b));
      } else {
        seq.clear();
        SingleEscape(t, b);
      }
      return;
    case kUs:
      if (seq.length < 2) {
        seq.Append(char(b));
      } else {
        const uint8_t r = Held(t, 1);
        seq.clear();
        PlaceCursor(t, r, b);
      }
      return;
    default:
      seq.clear();
      return;
  }
}

}  // namespace

void PutTeleInfoChar(Terminal& t, uint8_t c) {
  if (!PutTeleInfoCharInPlace(t, c)) PutTeleInfoCharFully(t, c);
}

void PutTeleInfoCharFully(Terminal& t, uint8_t c) {
  VideotexScreen& s = t.screen;
  if (t.state.mode == state::kTeleInfo40) s.attribute = kPlainAttribute;
  WriteCell(t, TeleInfoGlyph(s.charSet, c));
  const CursorPosition at = GetCursor(t);
  if (at.column < PageRight(t)) SetCursor(t, at.column + 1, at.row);
}

void DecodeTeleInfo(Terminal& t, uint8_t b) {
  if (b >= 0x20 || b == 0) {
    if (!Replaying(t)) t.pageFinished = false;
    if (!t.screen.pendingSequence.empty()) {
      SequenceByte(t, b);
    } else if (b != 0 && !PutTeleInfoCharInPlace(t, b)) {
      PutTeleInfoCharFully(t, b);
    }
  } else {
    t.screen.pendingSequence.clear();
    if (const ControlHandler handler = kControlHandlers[b]) handler(t, b);
  }
  // The first screenful after a clearing is captured once its text reaches the bottom.
  if (t.state.ContinuousAscii && t.teleInfo.captureAtBottom && GetCursor(t).row == kRows) {
    t.hooks.capture->CaptureAsciiScreen(true);
    t.teleInfo.captureAtBottom = false;
  }
}

void TeleInfoAttribute(Terminal& t, std::string_view parameters) {
  VideotexScreen& s = t.screen;
  ForEachAttributeParameter(parameters, [&t, &s](int p) {
    if (p == kSgrNormal) ResetAttributes(t);
    const TeleInfoRendition r = AfterAttributeParameter(
        TeleInfoRendition{s.attribute, s.inverse, s.blink, s.foreground}, p, s.colourTable);
    s.attribute = r.attribute;
    s.inverse = r.inverse;
    s.blink = r.blink;
    s.foreground = r.foreground;
  });
}

}  // namespace videotex
