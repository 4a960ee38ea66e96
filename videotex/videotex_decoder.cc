// The byte decoder: printable bytes, the control set, the open sequences and the single escapes.
#include "videotex/videotex_decoder.h"

#include <array>

#include "platform/machine.h"
#include "videotex/put_in_place.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/teleinfo_decoder.h"

namespace videotex {

namespace {

void OpenSequence(Terminal& t, uint8_t introducer) {
  t.screen.pendingSequence.clear();
  t.screen.pendingSequence.Append(char(introducer));
}

uint8_t Held(const Terminal& t, size_t i) {
  return uint8_t(t.screen.pendingSequence[i]);
}

// US r c: a position as row and column bytes from 0x40 (row 0x40 is the status row), or as two
// decimal digits of a page row at column 1. Only VideoTex places the cursor this way.
void PlaceCursor(Terminal& t, uint8_t r, uint8_t b) {
  int column, row;
  if (r >= 0x40) {
    column = b - 0x40;
    row = r - 0x3F;
  } else {
    row = 10 * (r - '0') + (b - '0') + 1;
    column = 1;
  }
  if (t.state.mode != state::kVideoTex) return;
  if (column < 1 || column > 40 || row < 1 || row > kRows) return;
  VideotexScreen& s = t.screen;
  const CursorPosition at = GetCursor(t);
  if (row == kStatusRow && at.row != kStatusRow) {
    s.savedRow0.column = uint8_t(at.column);
    s.savedRow0.row = uint8_t(at.row);
    s.savedRow0.attribute = s.attribute;
    s.savedRow0.attributes = s;
  }
  SetCursor(t, column, row);
  ResetAttributes(t);
  TakeBackground(t);
}

void SendCursorPosition(Terminal& t) {
  const CursorPosition at = GetCursor(t);
  const std::array<uint8_t, 3> reply{kUs, uint8_t(0x3F + at.row), uint8_t(0x40 + at.column)};
  t.hooks.line->SendToLine(reply.data(), uint16_t(reply.size()));
}

// ESC b with b outside the sequence introducers: the parallel attributes and the requests.
void SingleEscape(Terminal& t, uint8_t b) {
  if (t.state.mode != state::kVideoTex && t.state.mode != state::kMixte) return;
  VideotexScreen& s = t.screen;
  const bool mosaic = s.charSet == kG1;
  const int row = GetCursor(t).row;
  if (b >= kEscForeground && b < kEscForeground + 8) {
    s.foreground = s.colourTable[b - kEscForeground];
  } else if (b >= kEscBackground && b < kEscBackground + 8) {
    s.pendingBackground = s.colourTable[b - kEscBackground];
    s.serialPending = 1;
  } else {
    switch (b) {
      case kEscBlink:
        s.blink = 0x80;
        break;
      case kEscSteady:
        s.blink = 0;
        break;
      case kEscNormalSize:
        s.doubleWidth = 0;
        s.doubleHeight = 0;
        break;
      case kEscDoubleHeight:  // double height needs the row above inside the page
        s.doubleWidth = 0;
        if (!mosaic && row > kFirstPageRow) s.doubleHeight = 1;
        break;
      case kEscDoubleWidth:
        if (!mosaic) s.doubleWidth = 1;
        s.doubleHeight = 0;
        break;
      case kEscDoubleSize:
        if (mosaic) break;
        if (row <= kFirstPageRow) {
          s.doubleWidth = 0;
        } else {
          s.doubleWidth = 1;
          s.doubleHeight = 1;
        }
        break;
      case kEscMask:
        s.pendingMask = 1;
        s.serialPending = 1;
        break;
      case kEscUnderlineOff:
        s.underline = 0;
        break;
      case kEscUnderlineOn:
        s.underline = 8;
        break;
      case kEscInverseOff:
        s.inverse = 0;
        break;
      case kEscInverseOn:
        if (!mosaic) s.inverse = 1;
        break;
      case kEscUnmask:
        s.pendingMask = 0;
        s.serialPending = 1;
        break;
      case kEscCursorRequest:
        if (t.state.mode == state::kVideoTex && FromTheLine(t) && t.settings.cursorRequest) {
          SendCursorPosition(t);
        }
        break;
      default:
        break;
    }
  }
}

void PrintableByte(Terminal& t, uint8_t b) {
  VideotexScreen& s = t.screen;
  if (!Replaying(t)) t.pageFinished = false;
  state::LenString<8>& seq = s.pendingSequence;
  if (seq.empty()) {
    s.lastChar = b;
    s.lastCharSet = s.charSet;
    if (!PutCharacterInPlace(t, b)) PutCharacterFully(t, b);
    return;
  }
  switch (Held(t, 0)) {
    case kRep: {
      seq.clear();
      s.charSet = s.lastCharSet;
      const int count = b >= 0x40 ? b - 0x40 : b;
      const uint8_t repeated = s.lastChar;
      for (int i = 0; i < count; ++i) {
        if (PutCharacterInPlace(t, repeated)) {
          i += RepeatInPlace(t, repeated, count - i - 1);
        } else {
          PutCharacterFully(t, repeated);
        }
      }
      return;
    }
    case kSep:
      seq.clear();
      HandleSignal(t, b);
      return;
    case kUs:
      if (seq.length < 2) {
        seq.Append(char(b));
        return;
      }
      {
        const uint8_t r = Held(t, 1);
        seq.clear();
        PlaceCursor(t, r, b);
      }
      return;
    case kEsc:
      if (seq.length < 2) {
        if ((b >= 0x20 && b <= kPro3) || b == kCsi) {
          seq.Append(char(b));
        } else {
          seq.clear();
          SingleEscape(t, b);
        }
        return;
      }
      if (Held(t, 1) == kCsi) {
        HandleCsi(t, b);
      } else {
        HandleEscape(t, b);
      }
      return;
    default:
      seq.clear();
      return;
  }
}

void ControlByte(Terminal& t, uint8_t b) {
  VideotexScreen& s = t.screen;
  TerminalState& st = t.state;
  if (b != 0) s.pendingSequence.clear();
  switch (b) {
    case kBel:
      // The tone runs on while decoding goes on: waiting for it would hold the main loop and let
      // the receive ring fill up under a stream of bells.
      if (st.SoundEnabled && !Replaying(t) && t.settings.bell) ToneWithoutWaiting(t, 2000, 700);
      break;
    case kBs:
      CursorLeft(t);
      break;
    case kHt:
      CursorRight(t);
      break;
    case kLf:
      if (GetCursor(t).row == kStatusRow) {
        SetCursor(t, s.savedRow0.column, s.savedRow0.row);
        static_cast<VideotexAttributes&>(s) = s.savedRow0.attributes;
        s.attribute = s.savedRow0.attribute;
      } else {
        CursorDown(t, GetCursor(t).column);
      }
      break;
    case kVt:
      CursorUp(t, GetCursor(t).column);
      break;
    case kFf:
      if (st.mode != state::kVideoTex) break;
      if (t.captureFeed) {
        t.replay.Restart(b);
        t.hooks.capture->OnPageChange();
        t.pageFinished = true;
      }
      if (st.autoPrint && !Replaying(t)) PrintScreen(t);
      ResetAttributes(t);
      ClearPage(t);
      SetCursor(t, 1, kFirstPageRow);
      break;
    case kCr:
      SetCursor(t, 1, GetCursor(t).row);
      break;
    case kSo:
      s.charSet = kG1;
      s.mosaicBackground = s.background;
      s.inverse = 0;
      s.underline = 0;
      s.doubleWidth = 0;
      s.doubleHeight = 0;
      break;
    case kSi:
      // The sizes and inverse end with SI as with SO: pages close a double-size title with SI
      // and go on at normal size, as the terminals they were written for show them.
      s.charSet = kG0;
      s.background = s.mosaicBackground;
      s.inverse = 0;
      s.underline = 0;
      s.doubleWidth = 0;
      s.doubleHeight = 0;
      break;
    case kCon:
      if (t.settings.cursorShape) SetCursorSize(t, 0);
      break;
    case kCoff:
      if (t.settings.cursorShape) SetCursorSize(t, 7);
      break;
    case kRep:
    case kSep:
    case kEsc:
    case kUs:
      OpenSequence(t, b);
      break;
    case 0x16:
    case kSs2Code:
      s.charSet = kSs2;
      break;
    case kCan: {
      const CursorPosition at = GetCursor(t);
      if (at.row == kStatusRow) {
        s.pendingBackground = 0;
        s.background = 0;
        s.mosaicBackground = 0;
        s.foreground = 7;
      }
      // CAN clears the rest of its own row only: with a size attribute in effect each delimiter
      // would also fill the row above or the next cell, and the run would spill over the row
      // below and the row above. The sizes are held off as scrolling is.
      const bool scroll = st.scrollMode;
      const uint8_t doubleWidth = s.doubleWidth, doubleHeight = s.doubleHeight;
      st.scrollMode = false;
      s.doubleWidth = 0;
      s.doubleHeight = 0;
      for (int column = at.column; column <= s.lastColumn; ++column) PutCharacter(t, kDelimiter);
      st.scrollMode = scroll;
      s.doubleWidth = doubleWidth;
      s.doubleHeight = doubleHeight;
      SetCursor(t, at.column, at.row);
      break;
    }
    case kSub:
      PutCharacter(t, kFullBlock);
      break;
    case kRs:
      if (st.mode != state::kVideoTex) break;
      SetCursor(t, 1, kFirstPageRow);
      ResetAttributes(t);
      break;
    default:
      break;
  }
  if ((b >= kBs && b <= kCr) || b == kRs) TakeBackground(t);
}

// Inlined into DispatchByte, which every byte of the line goes through.
[[gnu::always_inline]] inline void Decode(Terminal& t, uint8_t b) {
  if (t.captureFeed) {
    t.replay.Append(b);
    t.hooks.capture->FeedPageByte(b);
  }
  if (b >= 0x20) {
    PrintableByte(t, b);
  } else {
    ControlByte(t, b);
  }
}

}  // namespace

void DispatchByte(Terminal& t, uint8_t b) {
  if (t.state.mode == state::kVideoTex || GetCursor(t).row == kStatusRow) {
    Decode(t, b);
  } else {
    DecodeTeleInfo(t, b);
  }
}

void DecodeVideotex(Terminal& t, uint8_t b) {
  Decode(t, b);
}

uint16_t ServiceIndexFor(uint8_t ch) {
  if (ch >= '3' && ch <= '7') return uint16_t(ch - '3' + 2);
  return 1;
}

const char* ServiceName(uint16_t serviceIndex) {
  static constexpr std::array<const char*, 7> kNames{"????", "3611", "3613", "3614",
                                                     "3615", "3616", "3617"};
  return serviceIndex < kNames.size() ? kNames[serviceIndex] : "????";
}

void IdentifyService(Terminal& t) {
  // The kiosk pages of the Teletel services carry their number at this place of the page.
  const uint8_t ch = uint8_t(ReadCell(t, 38, 5) & 0xFF);
  t.state.serviceIndex = ServiceIndexFor(ch);
  t.hooks.accounting->SelectService(t.state.serviceIndex);
}

}  // namespace videotex
