// The Videotex decoder: every byte to be displayed, from the line, the local echo or a replay,
// enters through DispatchByte. It extends an open sequence (REP, SEP, ESC, US), changes the
// attribute state of the screen, or renders a character.
#pragma once

#include <cstdint>

#include "videotex/terminal.h"

namespace videotex {

// Control codes of the Videotex stream.
inline constexpr uint8_t kBel = 0x07;
inline constexpr uint8_t kBs = 0x08;
inline constexpr uint8_t kHt = 0x09;
inline constexpr uint8_t kLf = 0x0A;
inline constexpr uint8_t kVt = 0x0B;
inline constexpr uint8_t kFf = 0x0C;
inline constexpr uint8_t kCr = 0x0D;
inline constexpr uint8_t kSo = 0x0E;
inline constexpr uint8_t kSi = 0x0F;
inline constexpr uint8_t kCon = 0x11;
inline constexpr uint8_t kRep = 0x12;
inline constexpr uint8_t kSep = 0x13;
inline constexpr uint8_t kCoff = 0x14;
inline constexpr uint8_t kCan = 0x18;
inline constexpr uint8_t kSs2Code = 0x19;
inline constexpr uint8_t kSub = 0x1A;
inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kRs = 0x1E;
inline constexpr uint8_t kUs = 0x1F;
inline constexpr uint8_t kPro1 = '9';
inline constexpr uint8_t kPro2 = ':';
inline constexpr uint8_t kPro3 = ';';
inline constexpr uint8_t kCsi = '[';  // ESC [: the ISO 6429 control sequences

// The single escapes ESC b: the parallel attributes and the cursor request.
inline constexpr uint8_t kEscForeground = 0x40;  // 0x40..0x47: foreground colour 0..7
inline constexpr uint8_t kEscBlink = 0x48;
inline constexpr uint8_t kEscSteady = 0x49;
inline constexpr uint8_t kEscNormalSize = 0x4C;
inline constexpr uint8_t kEscDoubleHeight = 0x4D;
inline constexpr uint8_t kEscDoubleWidth = 0x4E;
inline constexpr uint8_t kEscDoubleSize = 0x4F;
inline constexpr uint8_t kEscBackground = 0x50;  // 0x50..0x57: background colour 0..7
inline constexpr uint8_t kEscMask = 0x58;
inline constexpr uint8_t kEscUnderlineOff = 0x59;
inline constexpr uint8_t kEscUnderlineOn = 0x5A;
inline constexpr uint8_t kEscInverseOff = 0x5C;
inline constexpr uint8_t kEscInverseOn = 0x5D;
inline constexpr uint8_t kEscTransparent = 0x5E;  // no effect here
inline constexpr uint8_t kEscUnmask = 0x5F;
inline constexpr uint8_t kEscCursorRequest = 0x61;

// The single entry of every byte to display. VideoTex: the Videotex decoder. The other modes:
// the Videotex decoder while the cursor is on the status row, else the TeleInfo decoder.
void DispatchByte(Terminal& t, uint8_t b);
void DecodeVideotex(Terminal& t, uint8_t b);

// Continuations of open sequences (also called by the TeleInfo decoder and the local echo).
void HandleEscape(Terminal& t, uint8_t c);  // ESC sequences other than CSI
void HandleCsi(Terminal& t, uint8_t c);     // ESC [ parameters final
void HandleSignal(Terminal& t, uint8_t c);  // the byte after SEP: the Minitel's status reports

// Identifies the kiosk service of the connection from the page (PC row 5, column 38).
void IdentifyService(Terminal& t);

// The service index a page's identifying character gives (1..6), and the service's name.
uint16_t ServiceIndexFor(uint8_t ch);
const char* ServiceName(uint16_t serviceIndex);

// True while the bytes being decoded are fed again (capture feed off): they then change the
// screen only, and never the line or the connection state.
inline bool Replaying(const Terminal& t) {
  return !t.captureFeed;
}

// True while the bytes being decoded come from the line itself: only they may answer the line
// or change the connection state.
inline bool FromTheLine(const Terminal& t) {
  return t.captureFeed && !t.fileReplay;
}

}  // namespace videotex
