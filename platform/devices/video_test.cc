/*
 * Checks the text video services from outside: tests call the BIOS helpers or INT 10h on a whole
 * Machine, then read video memory and the BIOS data area directly. The fixture builds the machine
 * for one adapter, a VGA unless a derived fixture names another, and its cell helpers use the
 * screen width of the moment. Several tests first give each row its own letter, so a moved, lost
 * or blanked row shows up in a 25-character string.
 */
#include "platform/devices/video.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"

namespace pc {
namespace {

class VideoTest : public ::testing::Test {
 protected:
  // The adapter goes into the settings before the machine is built, because the start-up mode
  // depends on it.
  explicit VideoTest(Adapter adapter = Adapter::kVga) : m_(WithAdapter(adapter)) {}
  static Settings WithAdapter(Adapter adapter) {
    Settings s = Settings::ForTest();
    s.machine.adapter = adapter;
    return s;
  }

  uint16_t Cell(int row, int col, uint16_t segment = kColourVideoSegment) {
    // The width is asked for on each call, so after a switch between 40 and 80 columns the same
    // row and column mean a different offset.
    return m_.memory().PeekW(segment, uint16_t((row * m_.ScreenColumns() + col) * 2));
  }
  void SetCell(int row, int col, uint16_t value) {
    m_.memory().PokeW(kColourVideoSegment, uint16_t((row * m_.ScreenColumns() + col) * 2), value);
  }
  // Fills every cell with a character of its row ('A' for row 0) and attribute 1Fh.
  void FillRows() {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < m_.ScreenColumns(); ++col)
        SetCell(row, col, uint16_t(0x1F00 | ('A' + row)));
    }
  }
  // Reads one column from top to bottom without the attributes. After FillRows it is "ABC...Y".
  std::string Column(int col) {
    std::string s;
    for (int row = 0; row < 25; ++row) s.push_back(char(Cell(row, col) & 0xFF));
    return s;
  }
  uint8_t Bda(uint16_t offset) { return m_.memory().Peek(bda::kSegment, offset); }
  uint16_t BdaW(uint16_t offset) { return m_.memory().PeekW(bda::kSegment, offset); }

  Machine m_;
};

TEST_F(VideoTest, StartsInMode3WithAnEmptyScreen) {
  // Nothing is called first: building the machine must already have set the mode.
  EXPECT_EQ(Bda(bda::kVideoMode), 3);
  EXPECT_EQ(BdaW(bda::kVideoColumns), 80);
  EXPECT_EQ(BdaW(bda::kCursorShape), 0x0607);
  EXPECT_EQ(Cell(24, 79), 0x0720);
  const bios::CursorInfo c = bios::GetCursor(m_);
  EXPECT_EQ(c.row, 0);
  EXPECT_EQ(c.column, 0);
}

TEST_F(VideoTest, ModeSetClearsMemoryAndResetsTheFields) {
  FillRows();
  m_.memory().PokeW(kColourVideoSegment, 0x7FFE, 0x1234);  // the last word of a VGA's 32 KB
  // Cursor, shape, page and blink are moved away from their start values, so a mode set that left
  // one of them alone would fail below.
  bios::SetCursorPosition(m_, 10, 10);
  bios::SetCursorShape(m_, 0x20, 0);
  bios::SetActivePage(m_, 1);
  bios::SetBlink(m_, false);

  bios::SetVideoMode(m_, 1);
  EXPECT_EQ(Bda(bda::kVideoMode), 1);
  EXPECT_EQ(BdaW(bda::kVideoColumns), 40);
  EXPECT_EQ(BdaW(bda::kVideoPageSize), 0x0800);
  EXPECT_EQ(BdaW(bda::kVideoPageStart), 0);
  EXPECT_EQ(BdaW(bda::kCursorPos), 0);
  EXPECT_EQ(BdaW(bda::kCursorShape), 0x0607);
  EXPECT_EQ(Bda(bda::kActivePage), 0);
  EXPECT_EQ(Bda(bda::kCrtMode) & 0x20, 0x20) << "blink back on";
  EXPECT_EQ(Bda(bda::kVideoRows), 24);
  EXPECT_EQ(m_.memory().PeekW(kColourVideoSegment, 0), 0x0720);
  // The screen now needs just 2000 bytes, yet the clear must reach the end of the 32 KB.
  EXPECT_EQ(m_.memory().PeekW(kColourVideoSegment, 0x7FFE), 0x0720);
  uint8_t columns = 0;
  EXPECT_EQ(bios::GetVideoMode(m_, &columns), 1);
  EXPECT_EQ(columns, 40);

  // Bit 7 keeps the memory but still resets the fields.
  SetCell(3, 3, 0x4E58);
  bios::SetCursorPosition(m_, 5, 5);
  bios::SetVideoMode(m_, 0x83);
  EXPECT_EQ(Bda(bda::kVideoMode), 3);
  EXPECT_EQ(BdaW(bda::kCursorPos), 0);
  // The cell was set in 40 columns, so it lies at (3 * 40 + 3) * 2 = 246. Cell(3, 3) would not do
  // here: with 80 columns it reads offset 486.
  EXPECT_EQ(m_.memory().PeekW(kColourVideoSegment, (3 * 40 + 3) * 2), 0x4E58);
}

TEST_F(VideoTest, ModesTheAdapterCannotShowAreRefused) {
  bios::SetVideoMode(m_, 0x13);  // a graphics mode
  EXPECT_EQ(Bda(bda::kVideoMode), 3);
  bios::SetVideoMode(m_, 7);  // a VGA emulates the monochrome mode
  EXPECT_EQ(Bda(bda::kVideoMode), 7);
  // One screen is 80 * 25 * 2 = 4000 bytes, without the rounding to 4096 that the page size has.
  EXPECT_EQ(m_.VideoMemory(), m_.memory().Span(Memory::Linear(kMonoVideoSegment, 0), 4000));
  EXPECT_EQ(m_.memory().PeekW(kMonoVideoSegment, 0), 0x0720);
}

TEST_F(VideoTest, ScrollUpAndDownWithinTheWindow) {
  struct Case {
    const char* what;
    uint8_t ah, lines;
    std::string column5;  // the window is rows 2..6 of columns 5..9
  };
  // The window holds CDEFG before each case. Up 1 leaves DEFG and a blank, down 2 leaves two
  // blanks and CDE. Rows A, B and H to Y lie outside and must not change.
  const Case cases[] = {
      {"up 1", 0x06, 1, "ABDEFG HIJKLMNOPQRSTUVWXY"},
      {"up 2", 0x06, 2, "ABEFG  HIJKLMNOPQRSTUVWXY"},
      {"down 2", 0x07, 2, "AB  CDEHIJKLMNOPQRSTUVWXY"},
      {"AL = 0 blanks", 0x06, 0, "AB     HIJKLMNOPQRSTUVWXY"},
      {"more than the height blanks", 0x07, 9, "AB     HIJKLMNOPQRSTUVWXY"},
  };
  for (const Case& c : cases) {
    // Refilled for every case, because the one before has left blanks in the window.
    FillRows();
    Regs r;
    r.SetAH(c.ah);
    r.SetAL(c.lines);
    r.SetBH(0x4E);
    r.cx = 0x0205;  // row 2, column 5
    r.dx = 0x0609;  // row 6, column 9
    m_.Int(0x10, r);
    EXPECT_EQ(Column(5), c.column5) << c.what;
    EXPECT_EQ(Column(9), c.column5) << c.what;
    EXPECT_EQ(Column(4), "ABCDEFGHIJKLMNOPQRSTUVWXY") << c.what << ": left of the window";
    EXPECT_EQ(Column(10), "ABCDEFGHIJKLMNOPQRSTUVWXY") << c.what << ": right of the window";
  }
  // Blank lines take the fill attribute.
  EXPECT_EQ(Cell(2, 5), 0x4E20);
}

TEST_F(VideoTest, ScrollCornersPastTheScreenAreClamped) {
  FillRows();
  // A count of 0 blanks the window, which is cut to rows 20 to 24 and columns 70 to 79. The checks
  // look at its last corner, the row above it and the column to its left.
  bios::ScrollUp(m_, 0, 0x07, 20, 70, 200, 200);
  EXPECT_EQ(Cell(24, 79), 0x0720);
  EXPECT_EQ(Cell(19, 79), 0x1F00 | 'T');
  EXPECT_EQ(Cell(24, 69), 0x1F00 | 'Y');
}

TEST_F(VideoTest, WriteAndReadCellsAtTheCursor) {
  bios::SetCursorPosition(m_, 4, 78);
  bios::WriteCell(m_, 'x', 0x1E, 3);  // runs on into the next row
  EXPECT_EQ(Cell(4, 78), 0x1E78);
  EXPECT_EQ(Cell(4, 79), 0x1E78);
  EXPECT_EQ(Cell(5, 0), 0x1E78);
  EXPECT_EQ(Cell(5, 1), 0x0720);
  EXPECT_EQ(bios::GetCursor(m_).column, 78) << "the cursor does not move";
  // The cursor is still at row 4, column 78, so this replaces the first 'x': 78h becomes 79h and
  // attribute 1Eh stays.
  bios::WriteChar(m_, 'y', 1);
  EXPECT_EQ(bios::ReadCell(m_), 0x1E79) << "character only, attribute kept";
}

TEST_F(VideoTest, WritesNeverLeaveTheAdapterMemory) {
  // The first word after the VGA's 32 KB. The marker put there would change if a write ran on too
  // far.
  const uint32_t after = Memory::Linear(kColourVideoSegment, 0x8000);
  m_.memory().Write16(after, 0xBEEF);
  bios::SetCursorPosition(m_, 24, 79);
  bios::WriteCell(m_, 'z', 0x70, 0xFFFF);
  EXPECT_EQ(m_.memory().Read16(after), 0xBEEF);
  // Attribute 70h and 'z' (7Ah) in the very last word: the write goes right up to the end and
  // stops there.
  EXPECT_EQ(m_.memory().PeekW(kColourVideoSegment, 0x7FFE), 0x707A);

  // A cursor moved off the screen (the usual way to hide it) writes nothing.
  bios::SetCursorPosition(m_, 25, 0);
  bios::WriteCell(m_, 'q', 0x70, 100);
  bios::Teletype(m_, 'q');
  EXPECT_EQ(m_.memory().Read16(after), 0xBEEF);
  for (int col = 0; col < 80; ++col) ASSERT_NE(Cell(0, col) & 0xFF, 'q');
}

TEST_F(VideoTest, TeletypeWrapsScrollsAndInterpretsControls) {
  FillRows();
  bios::SetCursorPosition(m_, 24, 78);
  bios::Teletype(m_, '1');
  bios::Teletype(m_, '2');  // last cell: the cursor goes to the next row, the screen scrolls
  // After '2' the cursor would be at row 25, so the screen moves up one: the A row is gone, a
  // blank row comes in, and the '2' is now on row 23.
  EXPECT_EQ(Column(0), "BCDEFGHIJKLMNOPQRSTUVWXY ");
  EXPECT_EQ(Cell(23, 79), 0x1F32) << "teletype keeps the cell's attribute";
  EXPECT_EQ(Cell(24, 0), 0x1F20) << "the new row takes the attribute at the cursor";
  bios::CursorInfo c = bios::GetCursor(m_);
  EXPECT_EQ(c.row, 24);
  EXPECT_EQ(c.column, 0);

  bios::Teletype(m_, 'a');
  bios::Teletype(m_, 'b');
  // Backspace moves the cursor and erases nothing; it is the 'c' that replaces 'b'.
  bios::Teletype(m_, 0x08);
  bios::Teletype(m_, 'c');
  bios::Teletype(m_, 0x0D);
  bios::Teletype(m_, 0x08);  // at column 0 backspace stays
  c = bios::GetCursor(m_);
  EXPECT_EQ(c.column, 0);
  EXPECT_EQ(Cell(24, 0) & 0xFF, 'a');
  EXPECT_EQ(Cell(24, 1) & 0xFF, 'c');
}

TEST_F(VideoTest, BellSoundsAShortToneWithoutWaiting) {
  const Nanos before = m_.Now();
  bios::Teletype(m_, 0x07);
  // Less than a millisecond may pass in the call, although the tone lasts about half a second.
  EXPECT_LT(m_.Now() - before, kNsPerMs);
  ASSERT_EQ(m_.speaker().tones().size(), 1u);
  // The whole-number divisor 1331 gives 1193180 / 1331 = 896.5 Hz, hence the tolerance.
  EXPECT_NEAR(m_.speaker().tones()[0].hertz, 896, 2);
  EXPECT_TRUE(m_.speaker().Sounding());
  // Longer than the 484 ms of the beep, so its end must have come by itself.
  m_.Delay(600);
  EXPECT_FALSE(m_.speaker().Sounding());
  const Nanos length = m_.speaker().tones()[0].end - m_.speaker().tones()[0].start;
  EXPECT_GT(length, 400 * kNsPerMs);
  EXPECT_LT(length, 600 * kNsPerMs);
  EXPECT_EQ(Cell(0, 0), 0x0720) << "BEL is not a glyph";

  // A program's own tone is not cut short by a beep that was sounding before it.
  bios::Teletype(m_, 0x07);
  bios::Sound(m_, 440);
  // Also longer than the beep: if its end event were still pending, it would silence the 440 Hz
  // tone within this delay.
  m_.Delay(1000);
  EXPECT_TRUE(m_.speaker().Sounding());
  bios::NoSound(m_);
  EXPECT_FALSE(m_.speaker().Sounding());
}

TEST_F(VideoTest, BlinkControlAndDisplayIdentification) {
  bios::SetBlink(m_, false);
  EXPECT_EQ(Bda(bda::kCrtMode) & 0x20, 0);
  bios::SetBlink(m_, true);
  EXPECT_EQ(Bda(bda::kCrtMode) & 0x20, 0x20);
  // AH = 1Ah with AL = 00h asks for the display code. A VGA answers 1Ah in AL, and 08h in BL when
  // it is not in mode 7.
  const Regs r = m_.Int(0x10, 0x1A00);
  EXPECT_EQ(r.AL(), 0x1A);
  EXPECT_EQ(r.BL(), 0x08);
}

class MonochromeVideoTest : public VideoTest {
 protected:
  MonochromeVideoTest() : VideoTest(Adapter::kMda) {}
};

TEST_F(MonochromeVideoTest, StartsInMode7AtB000AndStaysThere) {
  EXPECT_EQ(Bda(bda::kVideoMode), 7);
  EXPECT_EQ(BdaW(bda::kCrtcBase), 0x3B4);
  bios::Teletype(m_, 'M');
  // Attribute 07h comes from the start-up clear, since teletype output writes just the character,
  // 4Dh.
  EXPECT_EQ(m_.memory().PeekW(kMonoVideoSegment, 0), 0x074D);
  bios::SetVideoMode(m_, 3);  // an MDA shows every text mode as mode 7
  EXPECT_EQ(Bda(bda::kVideoMode), 7);
  // The request is carried out as mode 7 and not ignored, so the 'M' is cleared away.
  EXPECT_EQ(m_.memory().PeekW(kMonoVideoSegment, 0), 0x0720);
  const uint32_t past = Memory::Linear(kMonoVideoSegment, 0x1000);
  m_.memory().Write16(past, 0xBEEF);
  // The count is far more than the 2048 cells that fit in 4 KB.
  bios::WriteCell(m_, 'z', 0x07, 0xFFFF);
  EXPECT_EQ(m_.memory().Read16(past), 0xBEEF) << "an MDA has 4 KB";
}

}  // namespace
}  // namespace pc
