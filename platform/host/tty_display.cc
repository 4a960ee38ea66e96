#include "platform/host/tty_display.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include "platform/host/cp437.h"

namespace pc::host {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kSingleLine = 196;  // ─
constexpr uint8_t kDoubleLine = 205;  // ═

constexpr std::array<WideGlyph, 256> MakeWideGlyphs() {
  std::array<WideGlyph, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] = {static_cast<uint8_t>(code), kBlank};
  }
  table[0] = table[255] = {kBlank, kBlank};
  // Shades and blocks that fill the cell's width fill both columns.
  for (int code : {176, 177, 178, 219, 220, 223, 254}) {
    table[code] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code)};
  }
  table[221] = {kFullBlock, kBlank};  // ▌ the left half of a wide cell is its first column
  table[222] = {kBlank, kFullBlock};  // ▐
  // Box drawing: the glyph in the first column, then the line that leaves the cell on the
  // right, if it has one, single or double.
  for (int code : {192, 193, 194, 195, 196, 197, 199, 208, 210, 211, 214, 215, 218}) {
    table[code].right = kSingleLine;
  }
  for (int code : {198, 200, 201, 202, 203, 204, 205, 206, 207, 209, 212, 213, 216}) {
    table[code].right = kDoubleLine;
  }
  return table;
}
constexpr std::array<WideGlyph, 256> kWideGlyphs = MakeWideGlyphs();
static_assert(kWideGlyphs.size() == 256);

// The UTF-8 of each code as the terminal gets it, checked once: a glyph the code page table
// would give with a control byte in it is drawn as '?', so nothing but glyphs reach the terminal.
const std::array<std::string, 256>& Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) {
      std::string glyph(Cp437ToUtf8(static_cast<uint8_t>(code)));
      bool clean = !glyph.empty();
      for (char c : glyph) {
        const auto byte = static_cast<uint8_t>(c);
        clean = clean && byte >= 0x20 && byte != 0x7F;
      }
      table[code] = clean ? glyph : "?";
    }
    table[0] = table[255] = " ";
    return table;
  }();
  return glyphs;
}

// PC colour numbers (blue is bit 0) to the ANSI order (red is bit 0).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
static_assert(kPcToAnsi.size() == 8);

void AppendNumber(std::string* out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, result.ptr);
}

// A packed cell: glyph in bits 0-7, foreground 8-11, background 12-15, blink 16, underline 17,
// bit 31 so that no drawn cell is 0.
constexpr uint32_t kDrawnBit = 0x8000'0000u;
uint32_t Pack(uint8_t glyph, uint8_t fg, uint8_t bg, bool blink, bool underline) {
  return kDrawnBit | glyph | (uint32_t{fg} << 8) | (uint32_t{bg} << 12) | (uint32_t{blink} << 16) |
         (uint32_t{underline} << 17);
}

constexpr int kLightNum = 0x20;  // the lock bits of 0040:0017
constexpr int kLightCaps = 0x40;
constexpr int kLightScroll = 0x10;
constexpr int kLightsCleared = -2;

}  // namespace

WideGlyph WideGlyphFor(uint8_t code) {
  return kWideGlyphs[code];
}

// The CRTC draws scan lines start..end of a character cell, 8 lines high on CGA (and as the
// VGA BIOS emulates it), 14 on MDA; bit 5 of the start register turns the cursor off.
CursorShape CursorShapeFor(uint8_t start, uint8_t end, bool monochrome) {
  if (start & 0x20) return CursorShape::kHidden;
  const int first = start & 0x1F;
  const int last = end & 0x1F;
  if (first > last) return CursorShape::kHidden;
  const int cellHeight = monochrome ? 14 : 8;
  if (first >= cellHeight) return CursorShape::kUnderline;
  const int height = std::min(last, cellHeight - 1) - first + 1;
  return height * 2 < cellHeight ? CursorShape::kUnderline : CursorShape::kBlock;
}

TtyRenderer::TtyRenderer(int terminalColumns, int terminalRows)
    : terminalColumns_(std::max(terminalColumns, 1)), terminalRows_(std::max(terminalRows, 1)) {}

void TtyRenderer::SetTerminalSize(int columns, int rows) {
  terminalColumns_ = std::max(columns, 1);
  terminalRows_ = std::max(rows, 1);
  valid_ = false;
}

void TtyRenderer::Invalidate() {
  valid_ = false;
  rendition_ = Rendition{};
  cursorShown_ = -1;
  cursorShape_ = -1;
}

// What one cell looks like on the terminal. Colour modes: foreground bits 0-3, background bits
// 4-6, bit 7 blink or bright background. Mode 7 follows the MDA: 00h/08h/80h/88h invisible,
// 70h inverse, foreground 1 on background 0 underlined, bit 3 intense, anything else normal.
// The mouse pointer is the Microsoft driver's default text pointer: the attribute ANDed with
// 77h and XORed with 77h (screen mask 77FFh, cursor mask 7700h); on MDA, inverse toggled.
uint32_t TtyRenderer::CellKey(const ScreenFrame& frame, int column, int row) {
  const size_t index = (static_cast<size_t>(row) * frame.columns + column) * 2;
  uint8_t glyph = frame.cells[index];
  uint8_t attribute = frame.cells[index + 1];
  const bool pointer =
      frame.pointerVisible && column == frame.pointerColumn && row == frame.pointerRow;
  if (glyph == 0 || glyph == 255) glyph = kBlank;
  if (frame.videoMode == 7) {
    const uint8_t low = attribute & 0x77;
    bool inverse = low == 0x70;
    const bool invisible = low == 0x00 && !pointer;
    if (pointer) inverse = !inverse;
    const bool blink = frame.blinkEnabled && (attribute & 0x80) && !invisible;
    if (invisible) return Pack(kBlank, 0, 0, false, false);
    if (inverse) return Pack(glyph, 0, 7, blink, false);
    const uint8_t fg = (attribute & 0x08) ? 15 : 7;
    return Pack(glyph, fg, 0, blink, !pointer && (attribute & 0x07) == 0x01);
  }
  if (pointer) attribute = (attribute & 0x77) ^ 0x77;
  uint8_t bg = (attribute >> 4) & 0x07;
  bool blink = false;
  if (attribute & 0x80) {
    if (frame.blinkEnabled) {
      blink = true;
    } else {
      bg |= 0x08;
    }
  }
  return Pack(glyph, attribute & 0x0F, bg, blink, false);
}

// Which part of the PC screen the terminal shows. A terminal too small for it shows the part
// around the cursor, moving only when the cursor leaves it.
void TtyRenderer::Layout(const ScreenFrame& frame) {
  TerminalLayout next;
  next.pcColumns = std::clamp(frame.columns, 1, 255);
  next.pcRows = std::clamp(frame.rows, 1, 255);
  next.cellWidth = terminalColumns_ >= 2 * next.pcColumns && next.pcColumns <= 40 ? 2 : 1;
  next.visibleColumns = std::clamp(terminalColumns_ / next.cellWidth, 1, next.pcColumns);
  next.visibleRows = std::clamp(terminalRows_, 1, next.pcRows);
  const bool sameShape = next.pcColumns == layout_.pcColumns && next.pcRows == layout_.pcRows &&
                         next.cellWidth == layout_.cellWidth &&
                         next.visibleColumns == layout_.visibleColumns &&
                         next.visibleRows == layout_.visibleRows;
  next.firstColumn = sameShape ? layout_.firstColumn : 0;
  next.firstRow = sameShape ? layout_.firstRow : 0;
  const int column = std::clamp(frame.cursorColumn, 0, next.pcColumns - 1);
  const int row = std::clamp(frame.cursorRow, 0, next.pcRows - 1);
  if (column < next.firstColumn) next.firstColumn = column;
  if (column >= next.firstColumn + next.visibleColumns) {
    next.firstColumn = column - next.visibleColumns + 1;
  }
  if (row < next.firstRow) next.firstRow = row;
  if (row >= next.firstRow + next.visibleRows) next.firstRow = row - next.visibleRows + 1;
  next.firstColumn = std::clamp(next.firstColumn, 0, next.pcColumns - next.visibleColumns);
  next.firstRow = std::clamp(next.firstRow, 0, next.pcRows - next.visibleRows);
  if (!sameShape || next.firstColumn != layout_.firstColumn || next.firstRow != layout_.firstRow) {
    valid_ = false;
  }
  layout_ = next;
}

void TtyRenderer::Render(const ScreenFrame& frame, std::string* out) {
  if (frame.cells == nullptr || frame.columns <= 0 || frame.rows <= 0) return;
  Layout(frame);
  if (!valid_) {
    // Clear with the terminal's own colours, so that what lies beyond the PC screen is blank.
    HideCursor(out);
    out->append("\x1b[0m\x1b[2J");
    rendition_ = Rendition{true, -1, -1, false, false};
    row_ = column_ = -1;
    drawn_.assign(static_cast<size_t>(layout_.pcColumns) * layout_.pcRows, 0);
    drawnLights_ = kLightsCleared;
    drawnNotice_.clear();
    drawnNoticeWidth_ = 0;
    noticeOverScreen_ = false;
    valid_ = true;
  }
  const TerminalLayout& l = layout_;
  // Without a spare row the notice lies over the screen's last visible row: those cells are not
  // drawn under it, and are drawn again once it changes or goes.
  const bool overScreen = terminalRows_ <= l.visibleRows && !frame.notice.empty();
  const int coveredCells = overScreen ? (NoticeWidth(frame) + l.cellWidth - 1) / l.cellWidth : 0;
  if (noticeOverScreen_ && (frame.notice != drawnNotice_ || !overScreen)) {
    const int pcRow = l.firstRow + l.visibleRows - 1;
    const int wasCovered = (drawnNoticeWidth_ + l.cellWidth - 1) / l.cellWidth;
    for (int c = 0; c < std::min(wasCovered, l.visibleColumns); ++c) {
      drawn_[static_cast<size_t>(pcRow) * l.pcColumns + l.firstColumn + c] = 0;
    }
    drawnNotice_.clear();
    drawnNoticeWidth_ = 0;
    noticeOverScreen_ = false;
  }
  for (int r = 0; r < l.visibleRows; ++r) {
    const int pcRow = l.firstRow + r;
    for (int c = 0; c < l.visibleColumns; ++c) {
      if (r == l.visibleRows - 1 && c < coveredCells) continue;
      const int pcColumn = l.firstColumn + c;
      const uint32_t key = CellKey(frame, pcColumn, pcRow);
      uint32_t& drawn = drawn_[static_cast<size_t>(pcRow) * l.pcColumns + pcColumn];
      if (drawn == key) continue;
      HideCursor(out);
      MoveTo(r, c * l.cellWidth, out);
      DrawCell(key, out);
      drawn = key;
    }
  }
  DrawLights(frame, out);
  DrawNotice(frame, out);
  PlaceCursor(frame, out);
}

int TtyRenderer::NoticeWidth(const ScreenFrame& frame) const {
  if (frame.notice.empty()) return 0;
  const int width = layout_.visibleColumns * layout_.cellWidth;
  const int room = terminalRows_ > layout_.visibleRows
                       ? width - static_cast<int>(kLightsText.size()) - 1
                       : width;
  int characters = 2;  // a blank either side
  for (const char c : frame.notice) {
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++characters;
  }
  return std::clamp(characters, 0, std::max(room, 0));
}

// The host's notice goes on the spare row below the screen, left of the lock lights, in the
// colours of a status line; a terminal with no spare row shows it over the screen's last row.
void TtyRenderer::DrawNotice(const ScreenFrame& frame, std::string* out) {
  const bool overScreen = terminalRows_ <= layout_.visibleRows;
  if (frame.notice == drawnNotice_ && overScreen == noticeOverScreen_) return;
  const int row = overScreen ? layout_.visibleRows - 1 : layout_.visibleRows;
  if (!overScreen && drawnNoticeWidth_ > 0) {  // the previous one goes
    HideCursor(out);
    MoveTo(row, 0, out);
    out->append("\x1b[0m");
    rendition_ = Rendition{true, -1, -1, false, false};
    out->append(static_cast<size_t>(drawnNoticeWidth_), ' ');
    column_ += drawnNoticeWidth_;
  }
  drawnNotice_ = frame.notice;
  drawnNoticeWidth_ = 0;
  noticeOverScreen_ = overScreen && !frame.notice.empty();
  const int width = NoticeWidth(frame);
  if (width > 0) {
    HideCursor(out);
    MoveTo(row, 0, out);
    SetStyle(Style{0, 7, false, false}, out);
    std::string text = " " + frame.notice + " ";
    // Cut to the room, whole characters only.
    int characters = 0;
    size_t end = 0;
    for (; end < text.size(); ++end) {
      if ((static_cast<uint8_t>(text[end]) & 0xC0) != 0x80 && characters++ == width) break;
    }
    text.resize(end);
    out->append(text);
    column_ += width;
    drawnNoticeWidth_ = width;
  }
  if (column_ >= terminalColumns_) row_ = column_ = -1;
}

void TtyRenderer::HideCursor(std::string* out) {
  if (cursorShown_ == 0) return;
  out->append("\x1b[?25l");
  cursorShown_ = 0;
}

void TtyRenderer::MoveTo(int row, int column, std::string* out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ >= 0 && column > column_) {
    out->append("\x1b[");
    if (column - column_ > 1) AppendNumber(out, column - column_);
    out->push_back('C');
  } else {
    out->append("\x1b[");
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out->push_back(';');
      AppendNumber(out, column + 1);
    }
    out->push_back('H');
  }
  row_ = row;
  column_ = column;
}

void TtyRenderer::SetStyle(const Style& style, std::string* out) {
  const size_t start = out->size();
  out->append("\x1b[");
  const size_t open = out->size();
  auto part = [&](int code) {
    if (out->size() > open) out->push_back(';');
    AppendNumber(out, code);
  };
  Rendition& now = rendition_;
  if (!now.known) {
    part(0);
    now = Rendition{true, -1, -1, false, false};
  }
  if (style.blink != now.blink) part(style.blink ? 5 : 25);
  if (style.underline != now.underline) part(style.underline ? 4 : 24);
  if (style.fg != now.fg)
    part(style.fg < 8 ? 30 + kPcToAnsi[style.fg] : 90 + kPcToAnsi[style.fg - 8]);
  if (style.bg != now.bg)
    part(style.bg < 8 ? 40 + kPcToAnsi[style.bg] : 100 + kPcToAnsi[style.bg - 8]);
  if (out->size() == open) {
    out->resize(start);  // nothing changed
    return;
  }
  out->push_back('m');
  now.fg = style.fg;
  now.bg = style.bg;
  now.blink = style.blink;
  now.underline = style.underline;
}

void TtyRenderer::DrawCell(uint32_t key, std::string* out) {
  Style style;
  style.fg = (key >> 8) & 0x0F;
  style.bg = (key >> 12) & 0x0F;
  style.blink = (key >> 16) & 1;
  style.underline = (key >> 17) & 1;
  SetStyle(style, out);
  const uint8_t glyph = key & 0xFF;
  const std::array<std::string, 256>& glyphs = Glyphs();
  if (layout_.cellWidth == 2) {
    const WideGlyph wide = kWideGlyphs[glyph];
    out->append(glyphs[wide.left]);
    out->append(glyphs[wide.right]);
  } else {
    out->append(glyphs[glyph]);
  }
  column_ += layout_.cellWidth;
  // At the right margin the terminal's position is no longer certain (pending wrap).
  if (column_ >= terminalColumns_) row_ = column_ = -1;
}

// The lock lights go in a spare row below the screen, right-aligned, or else down a spare
// column beside it; a terminal with no room shows none.
void TtyRenderer::DrawLights(const ScreenFrame& frame, std::string* out) {
  const int lights = frame.keyboardFlags & (kLightNum | kLightCaps | kLightScroll);
  const int width = layout_.visibleColumns * layout_.cellWidth;
  int placement = 0;
  if (terminalRows_ > layout_.visibleRows && width >= static_cast<int>(kLightsText.size())) {
    placement = 1;
  } else if (terminalColumns_ > width && layout_.visibleRows >= 3) {
    placement = 2;
  }
  const int key = placement == 0 ? 0 : (placement << 8) | lights;
  if (key == drawnLights_ || (drawnLights_ == kLightsCleared && lights == 0)) {
    drawnLights_ = key;  // the screen was just cleared: unlit lights are already blank
    return;
  }
  drawnLights_ = key;
  if (placement == 0) return;
  HideCursor(out);
  const Style dim{8, 0, false, false};
  struct Light {
    int bit;
    std::string_view word;
  };
  constexpr std::array<Light, 3> kLights = {
      {{kLightNum, "Num"}, {kLightCaps, "Caps"}, {kLightScroll, "Scroll"}}};
  if (placement == 1) {
    MoveTo(layout_.visibleRows, width - static_cast<int>(kLightsText.size()), out);
    SetStyle(dim, out);
    for (size_t i = 0; i < kLights.size(); ++i) {
      if (i > 0) out->push_back(' ');
      if (lights & kLights[i].bit) {
        out->append(kLights[i].word);
      } else {
        out->append(kLights[i].word.size(), ' ');
      }
    }
    column_ += static_cast<int>(kLightsText.size());
  } else {
    for (size_t i = 0; i < kLights.size(); ++i) {
      MoveTo(static_cast<int>(i), width, out);
      SetStyle(dim, out);
      out->push_back((lights & kLights[i].bit) ? kLights[i].word[0] : ' ');
      ++column_;
    }
  }
  if (column_ >= terminalColumns_) row_ = column_ = -1;
}

void TtyRenderer::PlaceCursor(const ScreenFrame& frame, std::string* out) {
  const CursorShape shape =
      CursorShapeFor(frame.cursorStart, frame.cursorEnd, frame.videoMode == 7);
  const TerminalLayout& l = layout_;
  const int column = frame.cursorColumn - l.firstColumn;
  const int row = frame.cursorRow - l.firstRow;
  const bool visible = shape != CursorShape::kHidden && frame.cursorColumn >= 0 &&
                       frame.cursorColumn < l.pcColumns && frame.cursorRow >= 0 &&
                       frame.cursorRow < l.pcRows && column >= 0 && column < l.visibleColumns &&
                       row >= 0 && row < l.visibleRows;
  if (!visible) {
    HideCursor(out);
    return;
  }
  MoveTo(row, column * l.cellWidth, out);
  // DECSCUSR: 2 steady block, 4 steady underline.
  const int style = shape == CursorShape::kBlock ? 2 : 4;
  if (cursorShape_ != style) {
    out->append("\x1b[");
    AppendNumber(out, style);
    out->append(" q");
    cursorShape_ = style;
  }
  if (cursorShown_ != 1) {
    out->append("\x1b[?25h");
    cursorShown_ = 1;
  }
}

// --- The display's drawing and reading -------------------------------------------------------

namespace {
int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
}  // namespace

void TtyDisplay::Present(const ScreenFrame& frame) {
  if (!started_ || suspended_ || frame.cells == nullptr) return;
  const size_t bytes = static_cast<size_t>(std::max(frame.columns, 0)) *
                       static_cast<size_t>(std::max(frame.rows, 0)) * 2;
  lastCells_.assign(frame.cells, frame.cells + bytes);
  lastFrame_ = frame;
  lastFrame_.cells = lastCells_.data();
  haveFrame_ = true;
  if (TakeResizeSignal()) ReadTerminalSize();
  out_.clear();
  renderer_.Render(lastFrame_, &out_);
  WriteAll(out_);
  input_.SetLayout(renderer_.layout());
  input_.SetPcKeyboardFlags(frame.keyboardFlags);
}

void TtyDisplay::Redraw() {
  if (!haveFrame_ || !started_ || suspended_) return;
  renderer_.Invalidate();
  out_.clear();
  renderer_.Render(lastFrame_, &out_);
  WriteAll(out_);
  input_.SetLayout(renderer_.layout());
}

void TtyDisplay::ReadInput(InputSink& sink) {
  DrainWakeups();
  if (!started_ || suspended_) return;
  if (TakeContinueSignal()) {
    ApplyModes();
    Redraw();
  }
  if (TakeResizeSignal()) {
    ReadTerminalSize();
    Redraw();
  }
  if (releasePending_) {
    releasePending_ = false;
    input_.ReleaseAll(sink);
  }
  // Read what is there now, a bounded number of times so that a flood cannot hold the machine.
  for (int reads = 0; inputOpen_ && reads < 16; ++reads) {
    pollfd ready{inFd_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) break;
    if (!(ready.revents & POLLIN)) {
      if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) CloseInput();
      break;
    }
    char buffer[4096];
    const ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n > 0) {
      input_.Feed(std::string_view(buffer, static_cast<size_t>(n)), MonotonicMs(), sink);
      if (static_cast<size_t>(n) < sizeof buffer) break;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      CloseInput();  // the terminal is gone
    }
  }
  input_.Flush(MonotonicMs(), sink);
  if (input_.TakeKeyboardProtocolOffer()) PushKeyboardProtocol();
  ArmTimer(input_.NextDeadlineMs());
}

void TtyDisplay::ArmTimer(int64_t deadlineMs) {
  if (timerFd_ < 0) return;
  itimerspec when{};
  if (deadlineMs >= 0) {
    when.it_value.tv_sec = deadlineMs / 1000;
    when.it_value.tv_nsec = (deadlineMs % 1000) * 1'000'000 + 1;  // never all zero
  }
  timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

void TtyDisplay::DrainWakeups() {
  char buffer[64];
  while (wakeRead_ >= 0 && read(wakeRead_, buffer, sizeof buffer) > 0) {
  }
  uint64_t expirations = 0;
  if (timerFd_ >= 0) (void)!read(timerFd_, &expirations, sizeof expirations);
}

void TtyDisplay::WriteAll(std::string_view bytes) {
  while (!bytes.empty() && !outputBroken_) {
    const ssize_t n = write(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{outFd_, POLLOUT, 0};
      if (poll(&writable, 1, 1000) <= 0) outputBroken_ = true;
    } else {
      outputBroken_ = true;
    }
  }
}

void TtyDisplay::Bell() {
  if (started_ && !suspended_) WriteAll("\a");
}

std::unique_ptr<Display> MakeTtyDisplay(int inFd, int outFd) {
  return std::make_unique<TtyDisplay>(inFd, outFd);
}

}  // namespace pc::host
