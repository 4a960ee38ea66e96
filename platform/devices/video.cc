/*
 * Carries out the BIOS text video services on plain memory. A mode set fills the BIOS data area
 * and blanks video memory, and later calls read mode, page and cursor back from there, so changes
 * a program makes to those fields take effect. Int10 picks the service by AH, Current gathers the
 * screen's layout for one call, and CellOffset turns page, row and column into an offset or -1,
 * which the cell services test before they touch memory. Besides the machine reference, the object
 * keeps just the pending end of a beep.
 */
#include "platform/devices/video.h"

#include <algorithm>
#include <array>

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int kRows = 25;
// A space (20h) in the low byte and attribute 07h in the high byte: in memory the character comes
// first.
constexpr uint16_t kBlankCell = 0x0720;
constexpr uint16_t kStartCursorShape = 0x0607;  // scan lines 6 to 7, the underline

// The teletype BEL of the AT BIOS: divisor 1331 (896 Hz), about half a second.
constexpr uint16_t kBellHz = 896;
constexpr uint32_t kBellMs = 484;
constexpr uint32_t kPitHz = 1'193'180;

struct ModeRow {
  uint8_t mode;
  uint8_t columns;
  uint8_t crtMode;  // the 6845 mode control register value, kept at 0040:0065
};

// The text modes. The mode control values are the IBM BIOS's (bit 5 on: attribute bit 7 blinks).
constexpr std::array<ModeRow, 5> kTextModes = {{
    {0, 40, 0x2C},  // 40x25, colour burst off
    {1, 40, 0x28},  // 40x25 colour
    {2, 80, 0x2D},  // 80x25, colour burst off
    {3, 80, 0x29},  // 80x25 colour
    {7, 80, 0x29},  // 80x25 monochrome
}};
static_assert(kTextModes.size() == 5);

// Returns null for a number outside the table, which is how SetMode refuses graphics modes.
const ModeRow* FindMode(uint8_t mode) {
  for (const ModeRow& row : kTextModes) {
    if (row.mode == mode) return &row;
  }
  return nullptr;
}

uint32_t AdapterBytes(Adapter adapter) {
  switch (adapter) {
    case Adapter::kMda:
      return 0x1000;
    case Adapter::kCga:
      return 0x4000;
    case Adapter::kEga:
    case Adapter::kVga:
      return 0x8000;
  }
  // Reached just for a value outside the four adapters above.
  return 0x4000;
}

bool IsEgaClass(Adapter adapter) {
  return adapter == Adapter::kEga || adapter == Adapter::kVga;
}

}  // namespace

Video::Video(Machine& machine) : machine_(machine) {}

void Video::Reset() {
  // The routine captures this, so the object must stay in place as long as the vector can be
  // called.
  machine_.SetVector(ivt::kVideo, machine_.InstallRoutine([this](Regs& r) { Int10(r); }, true));
  SetMode(machine_.settings().machine.adapter == Adapter::kMda ? 7 : 3);
}

Video::Geometry Video::Current() const {
  const Memory& memory = machine_.memory();
  Geometry g;
  g.segment =
      memory.Peek(bda::kSegment, bda::kVideoMode) == 7 ? kMonoVideoSegment : kColourVideoSegment;
  g.columns = machine_.ScreenColumns();
  g.adapterBytes = AdapterBytes(machine_.settings().machine.adapter);
  const uint16_t minimum = uint16_t(g.columns * kRows * 2);
  g.pageBytes = memory.PeekW(bda::kSegment, bda::kVideoPageSize);
  // The page size lies in memory that programs can write. A value too small for one screen or
  // larger than the adapter is replaced: at 80 columns, 0 becomes 80 * 25 * 2 = 4000.
  if (g.pageBytes < minimum || g.pageBytes > g.adapterBytes) g.pageBytes = minimum;
  return g;
}

int32_t Video::CellOffset(const Geometry& g, uint8_t page, int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= g.columns) return -1;
  // With 80 columns and 4096-byte pages, page 1, row 2, column 5 is 4096 + (2 * 80 + 5) * 2 =
  // 4426. The page has no check of its own; a large one such as 255 fails the size test below.
  const uint32_t offset = uint32_t(page) * g.pageBytes + uint32_t(row * g.columns + column) * 2;
  return offset + 2 <= g.adapterBytes ? int32_t(offset) : -1;
}

uint16_t Video::CursorOf(uint8_t page) const {
  // One word for each of eight pages, row in the high byte and column in the low byte. The mask
  // keeps the access inside them, so page 9 shares the cursor of page 1.
  return machine_.memory().PeekW(bda::kSegment, uint16_t(bda::kCursorPos + 2 * (page & 7)));
}

void Video::SetCursorOf(uint8_t page, int row, int column) {
  machine_.memory().PokeW(bda::kSegment, uint16_t(bda::kCursorPos + 2 * (page & 7)),
                          uint16_t((row << 8) | column));
}

void Video::SetMode(uint8_t requested) {
  const Adapter adapter = machine_.settings().machine.adapter;
  // Bit 7 counts on an EGA or VGA, where 83h is mode 3 with the cells kept. Other adapters ignore
  // it and clear memory.
  bool keep = (requested & 0x80) && IsEgaClass(adapter);
  uint8_t mode = requested & 0x7F;
  // Done before the lookup, so the row found is that of mode 7. On an MDA 3 becomes 7, while 13h
  // is not in the table and is refused below.
  if (adapter == Adapter::kMda && FindMode(mode)) mode = 7;
  const ModeRow* row = FindMode(mode);
  if (!row || (mode == 7 && adapter == Adapter::kCga) || (mode != 7 && adapter == Adapter::kMda)) {
    return;  // not a mode this adapter shows: nothing changes, as with a graphics mode here
  }

  Memory& memory = machine_.memory();
  // One screen rounded up: 2000 bytes take 2048, and 4000 bytes take 4096.
  const uint16_t pageBytes = row->columns == 40 ? 0x0800 : 0x1000;
  memory.Poke(bda::kSegment, bda::kVideoMode, mode);
  memory.PokeW(bda::kSegment, bda::kVideoColumns, row->columns);
  memory.PokeW(bda::kSegment, bda::kVideoPageSize, pageBytes);
  memory.PokeW(bda::kSegment, bda::kVideoPageStart, 0);
  for (int page = 0; page < 8; ++page) SetCursorOf(uint8_t(page), 0, 0);
  memory.PokeW(bda::kSegment, bda::kCursorShape, kStartCursorShape);
  memory.Poke(bda::kSegment, bda::kActivePage, 0);
  memory.PokeW(bda::kSegment, bda::kCrtcBase, mode == 7 ? 0x3B4 : 0x3D4);
  memory.Poke(bda::kSegment, bda::kCrtMode, row->crtMode);
  memory.Poke(bda::kSegment, 0x66, 0x30);  // CGA palette register
  // The field holds the number of the last row, 24, not the row count.
  memory.Poke(bda::kSegment, bda::kVideoRows, kRows - 1);
  if (IsEgaClass(adapter)) {
    memory.PokeW(bda::kSegment, 0x85, adapter == Adapter::kVga ? 16 : 14);  // character height
    memory.Poke(bda::kSegment, 0x87, uint8_t(0x60 | (keep ? 0x80 : 0x00)));
  }
  if (!keep) {
    const uint16_t segment = mode == 7 ? kMonoVideoSegment : kColourVideoSegment;
    const uint32_t bytes = AdapterBytes(adapter);
    // Blanks all of the adapter's memory, not just page 0, so a later page switch shows no old
    // text.
    for (uint32_t offset = 0; offset < bytes; offset += 2) {
      memory.PokeW(segment, uint16_t(offset), kBlankCell);
    }
  }
  machine_.console().ResetWindow();
}

// --- The speaker ---------------------------------------------------------------------------------

void Video::Beep(uint16_t hertz, uint32_t ms) {
  // Otherwise the end event of an earlier beep would cut this tone short.
  CancelBeep();
  if (hertz == 0) return;
  // 1193180 / 896 = 1331, or 0533h, sent below as 33h and 05h. Under 19 Hz the quotient no longer
  // fits 16 bits (18 Hz gives 66287) and is held at FFFFh.
  const uint16_t divisor = uint16_t(std::clamp<uint32_t>(kPitHz / hertz, 1, 0xFFFF));
  machine_.Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
  machine_.Out(0x42, uint8_t(divisor & 0xFF));
  machine_.Out(0x42, uint8_t(divisor >> 8));
  // Bits 0 and 1 open the timer gate and let its output through to the speaker. The other bits of
  // the port are kept.
  machine_.Out(0x61, uint8_t(machine_.In(0x61) | 0x03));
  // The end is an event of its own, so neither the BIOS caller nor an interrupt handler waits.
  beepEnd_ = machine_.scheduler().ScheduleAfter(Nanos{ms} * kNsPerMs, [this] {
    // The event is already running when it gives up its own handle; it then clears the two bits
    // set above.
    beepEnd_.Release();
    Speaker& speaker = machine_.speaker();
    speaker.SetGate(uint8_t(speaker.port61() & 0xFC));
  });
}

void Video::CancelBeep() {
  // Drops the scheduled end and does not touch the tone itself, so whoever takes over the speaker
  // decides when it stops.
  beepEnd_.Cancel();
}

// --- INT 10h -------------------------------------------------------------------------------------

void Video::Scroll(bool up, uint8_t lines, uint8_t attribute, int top, int left, int bottom,
                   int right) {
  const Geometry g = Current();
  // Far corners past the screen are pulled in, so 200, 200 means row 24, column 79. A near corner
  // past the screen leaves an empty window, and nothing is done.
  right = std::min(right, g.columns - 1);
  bottom = std::min(bottom, kRows - 1);
  if (top > bottom || left > right) return;
  const uint8_t page = machine_.memory().Peek(bda::kSegment, bda::kActivePage);
  // The bottom right cell has the highest offset in the window, so this one test covers the
  // others, and the casts below never see -1.
  if (CellOffset(g, page, bottom, right) < 0) return;
  Memory& memory = machine_.memory();
  const int height = bottom - top + 1;
  // AL = 0 blanks the window; a count past its height blanks it too (the IBM code would move
  // rows from outside the window).
  const int moved = (lines == 0 || lines >= height) ? 0 : height - lines;
  // Rows are visited so that a source is read before it is overwritten: top down when scrolling
  // up, bottom up when scrolling down. For rows 2 to 6 up by 2, moved is 3: rows 2, 3 and 4 take
  // 4, 5 and 6, and rows 5 and 6 are blanked.
  for (int i = 0; i < height; ++i) {
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + lines : row - lines;
    for (int col = left; col <= right; ++col) {
      const uint16_t to = uint16_t(CellOffset(g, page, row, col));
      const uint16_t cell = i < moved
                                ? memory.PeekW(g.segment, uint16_t(CellOffset(g, page, from, col)))
                                : uint16_t((attribute << 8) | ' ');
      memory.PokeW(g.segment, to, cell);
    }
  }
}

void Video::WriteCells(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count,
                       bool keepAttribute) {
  const Geometry g = Current();
  const uint16_t cursor = CursorOf(page);
  const int32_t start = CellOffset(g, page, cursor >> 8, cursor & 0xFF);
  if (start < 0) return;
  // The IBM BIOS writes count cells on through the following rows; here never past the
  // adapter's memory.
  const uint32_t room = (g.adapterBytes - uint32_t(start)) / 2;
  // From row 24, column 79 of page 0 in 32 KB, start is 3998 and room is 14385. A count of FFFFh
  // is cut to that, and the last cell lands at 7FFEh.
  const uint32_t cells = std::min<uint32_t>(count, room);
  Memory& memory = machine_.memory();
  for (uint32_t i = 0; i < cells; ++i) {
    const uint16_t offset = uint16_t(start + i * 2);
    memory.Poke(g.segment, offset, ch);
    if (!keepAttribute) memory.Poke(g.segment, uint16_t(offset + 1), attribute);
  }
}

// Works on the active page, and control codes move the cursor without writing a cell. A character
// at row 24, column 79 wraps to row 25, which the end of the method turns into a one-line scroll
// with the cursor on row 24.
void Video::Teletype(uint8_t ch) {
  const Geometry g = Current();
  Memory& memory = machine_.memory();
  const uint8_t page = memory.Peek(bda::kSegment, bda::kActivePage);
  const uint16_t cursor = CursorOf(page);
  int row = cursor >> 8;
  int col = cursor & 0xFF;
  switch (ch) {
    case 0x07:
      Beep(kBellHz, kBellMs);
      // Leaves before the cursor is stored, since a BEL moves nothing.
      return;
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0D:
      col = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default: {
      // Teletype output keeps the attribute already in the cell, as the BIOS does in text modes.
      const int32_t offset = CellOffset(g, page, row, col);
      if (offset >= 0) memory.Poke(g.segment, uint16_t(offset), ch);
      if (++col >= g.columns) {
        col = 0;
        ++row;
      }
      break;
    }
  }
  if (row >= kRows) {
    row = kRows - 1;
    // The new line's attribute is read before the scroll, from the bottom row at the cursor's new
    // column. A program may have put that column past the right edge, hence the min.
    const int32_t at = CellOffset(g, page, row, std::min(col, g.columns - 1));
    const uint8_t attribute = at >= 0 ? memory.Peek(g.segment, uint16_t(at + 1)) : 0x07;
    Scroll(true, 1, attribute, 0, 0, kRows - 1, g.columns - 1);
  }
  SetCursorOf(page, row, col);
}

void Video::Int10(Regs& r) {
  Memory& memory = machine_.memory();
  const Adapter adapter = machine_.settings().machine.adapter;
  switch (r.AH()) {
    case 0x00:
      SetMode(r.AL());
      return;
    case 0x01:
      memory.PokeW(bda::kSegment, bda::kCursorShape, r.cx);
      return;
    case 0x02:
      // The position is stored unchecked, so a program can park the cursor at row 25. CellOffset
      // then refuses it when a cell is wanted.
      SetCursorOf(r.BH(), r.DH(), r.DL());
      return;
    case 0x03:
      r.dx = CursorOf(r.BH());
      r.cx = memory.PeekW(bda::kSegment, bda::kCursorShape);
      return;
    case 0x05: {
      const Geometry g = Current();
      const uint8_t page = r.AL();
      // The whole page must fit: with 4096-byte pages a CGA accepts 0 to 3 and an MDA just 0. Page
      // 7 is the limit even where 40-column pages would allow 16 in 32 KB, because there are eight
      // cursor words.
      if (uint32_t(page + 1) * g.pageBytes > g.adapterBytes || page > 7) return;
      memory.Poke(bda::kSegment, bda::kActivePage, page);
      memory.PokeW(bda::kSegment, bda::kVideoPageStart, uint16_t(page * g.pageBytes));
      return;
    }
    case 0x06:
    case 0x07:
      Scroll(r.AH() == 0x06, r.AL(), r.BH(), r.CH(), r.CL(), r.DH(), r.DL());
      return;
    case 0x08: {
      const Geometry g = Current();
      const uint16_t cursor = CursorOf(r.BH());
      const int32_t offset = CellOffset(g, r.BH(), cursor >> 8, cursor & 0xFF);
      // The character ends up in AL and the attribute in AH. A cursor off the screen reads as a
      // blank.
      r.ax = offset >= 0 ? memory.PeekW(g.segment, uint16_t(offset)) : kBlankCell;
      return;
    }
    case 0x09:
    case 0x0A:
      WriteCells(r.BH(), r.AL(), r.BL(), r.cx, r.AH() == 0x0A);
      return;
    case 0x0E:
      Teletype(r.AL());
      return;
    case 0x0F:
      r.SetAL(memory.Peek(bda::kSegment, bda::kVideoMode));
      r.SetAH(uint8_t(machine_.ScreenColumns()));
      r.SetBH(memory.Peek(bda::kSegment, bda::kActivePage));
      return;
    case 0x10:
      if (r.AL() == 0x03 && IsEgaClass(adapter)) {
        const uint8_t crt = memory.Peek(bda::kSegment, bda::kCrtMode);
        // Bit 5 is the blink bit: BL = 0 clears it, another value sets it, and the rest of the
        // stored mode value is kept.
        memory.Poke(bda::kSegment, bda::kCrtMode, uint8_t(r.BL() ? (crt | 0x20) : (crt & ~0x20)));
      }
      return;
    case 0x12:
      if (r.BL() == 0x10 && IsEgaClass(adapter)) {
        // 3B4h is the monochrome port base that SetMode stores for mode 7.
        r.SetBH(memory.PeekW(bda::kSegment, bda::kCrtcBase) == 0x3B4 ? 1 : 0);
        r.SetBL(0x03);  // 256 KB
        r.cx = 0x0009;  // no feature bits; switches of an enhanced colour display
      }
      return;
    case 0x1A:
      // On other adapters AL stays 00h, and a missing 1Ah in AL tells the caller that the service
      // is not there.
      if (r.AL() == 0x00 && adapter == Adapter::kVga) {
        r.SetAL(0x1A);
        r.bx = memory.Peek(bda::kSegment, bda::kVideoMode) == 7 ? 0x0007 : 0x0008;
      }
      return;
    default:
      return;  // graphics, palette and font services: not on this adapter
  }
}

}  // namespace pc
