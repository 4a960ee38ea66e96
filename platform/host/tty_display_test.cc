#include "platform/host/tty_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace pc::host {
namespace {

// A PC screen in memory with its frame: blanks on attribute 07h, cursor top left, normal shape.
struct Screen {
  explicit Screen(int columns = 80) : cells(static_cast<size_t>(columns) * 25 * 2) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    frame.cells = cells.data();
    frame.columns = columns;
    frame.videoMode = columns == 40 ? 1 : 3;
  }
  void Put(int column, int row, uint8_t ch, uint8_t attribute) {
    const size_t i = (static_cast<size_t>(row) * frame.columns + column) * 2;
    cells[i] = ch;
    cells[i + 1] = attribute;
  }
  std::vector<uint8_t> cells;
  ScreenFrame frame;
};

std::string Render(TtyRenderer& renderer, const Screen& screen) {
  std::string out;
  renderer.Render(screen.frame, &out);
  return out;
}

// The text of the output with every control sequence taken out.
std::string TextOf(const std::string& out) {
  static const std::regex kSequence("\x1b\\[[0-9;?<>= ]*[@-~]");
  return std::regex_replace(out, kSequence, "");
}

// Code points of valid UTF-8, or -1 when it is not valid or holds a control character.
int CountGlyphs(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || i + length > text.size()) return -1;
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) return -1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<uint8_t>(text[i + k]);
      if ((c & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp >= 0x80 && cp < 0xA0) return -1;  // C1 controls
    i += length;
    ++count;
  }
  return count;
}

TEST(TtyRendererTest, UnchangedFrameSendsNothingAndOneCellSendsLittle) {
  TtyRenderer renderer(80, 25);
  Screen screen;
  const std::string first = Render(renderer, screen);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(CountGlyphs(TextOf(first)), 80 * 25);
  EXPECT_EQ(Render(renderer, screen), "");

  screen.Put(10, 5, 'X', 0x1E);  // yellow on blue
  // Cursor hidden, moved to row 6 column 11, bright yellow (93) on blue (44), the glyph, then
  // the cursor back home and shown.
  EXPECT_EQ(Render(renderer, screen), "\x1b[?25l\x1b[6;11H\x1b[93;44mX\x1b[H\x1b[?25h");

  // Two neighbours of the same colours: one move, one colour change.
  screen.Put(20, 7, 'a', 0x4F);
  screen.Put(21, 7, 'b', 0x4F);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?25l\x1b[8;21H\x1b[97;41mab\x1b[H\x1b[?25h");

  // A gap on the same row is crossed by a forward move, not a full one.
  screen.Put(30, 7, 'c', 0x4F);
  screen.Put(33, 7, 'd', 0x4F);
  EXPECT_EQ(Render(renderer, screen), "\x1b[?25l\x1b[8;31Hc\x1b[2Cd\x1b[H\x1b[?25h");
}

TEST(TtyRendererTest, ColourAttributes) {
  struct AttributeCase {
    uint8_t attribute;
    bool blinkEnabled;
    const char* sgr;
  };
  const std::vector<AttributeCase> cases = {
      {0x07, true, ""},               // light grey on black, as already set
      {0x0F, true, "\x1b[97m"},       // white
      {0x1E, true, "\x1b[93;44m"},    // yellow (bright brown) on blue
      {0x06, true, "\x1b[33m"},       // brown
      {0x42, true, "\x1b[32;41m"},    // green on red
      {0x8F, true, "\x1b[5;97m"},     // blinking
      {0x8F, false, "\x1b[97;100m"},  // bit 7 as a bright background
      {0xF1, false, "\x1b[34;107m"},  // blue on bright white
  };
  for (const AttributeCase& c : cases) {
    TtyRenderer renderer(80, 25);
    Screen screen;
    screen.frame.blinkEnabled = c.blinkEnabled;
    screen.frame.cursorStart = 0x20;  // cursor hidden: only the cell is sent
    Render(renderer, screen);
    screen.Put(0, 1, 'Q', c.attribute);
    // Only what differs from the 37;40 the first frame left is sent.
    EXPECT_EQ(Render(renderer, screen), std::string("\x1b[2H") + c.sgr + "Q")
        << std::hex << int{c.attribute};
  }
}

TEST(TtyRendererTest, MonochromeAttributes) {
  struct MonoCase {
    uint8_t attribute;
    const char* out;  // after a first frame left the rendition at 37;40
  };
  const std::vector<MonoCase> cases = {
      {0x07, "M"},             // normal
      {0x01, "\x1b[4mM"},      // underline
      {0x09, "\x1b[4;97mM"},   // bright underline
      {0x0F, "\x1b[97mM"},     // intense
      {0x70, "\x1b[30;47mM"},  // inverse
      {0x00, "\x1b[30m "},     // invisible: a blank, black on black
      {0x88, "\x1b[30m "},     // invisible
      {0x87, "\x1b[5mM"},      // blinking
      {0x17, "M"},             // other backgrounds show as normal on an MDA
  };
  for (const MonoCase& c : cases) {
    TtyRenderer renderer(80, 25);
    Screen screen;
    screen.frame.videoMode = 7;
    screen.frame.cursorStart = 0x20;
    Render(renderer, screen);
    screen.Put(0, 1, 'M', c.attribute);
    EXPECT_EQ(Render(renderer, screen), std::string("\x1b[2H") + c.out)
        << std::hex << int{c.attribute};
  }
}

TEST(TtyRendererTest, EveryCodeIsAGlyphInBothWidths) {
  for (int columns : {80, 40}) {
    TtyRenderer renderer(80, 25);
    Screen screen(columns);
    for (int code = 0; code < 256; ++code) {
      screen.Put(code % columns, code / columns, static_cast<uint8_t>(code), 0x07);
    }
    const std::string out = Render(renderer, screen);
    const std::string text = TextOf(out);
    const int perCell = columns == 40 ? 2 : 1;
    EXPECT_EQ(CountGlyphs(text), columns * 25 * perCell) << columns << " columns";
    // No byte of video memory goes out as it is: ESC (1Bh) is its arrow, BEL its dot.
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_NE(text.find("\u2190"), std::string::npos);
  }
}

TEST(TtyRendererTest, BlankCodesAreBlank) {
  TtyRenderer renderer(80, 25);
  Screen screen;
  screen.frame.cursorStart = 0x20;
  Render(renderer, screen);
  screen.Put(0, 0, 0, 0x07);
  screen.Put(1, 0, 255, 0x07);
  EXPECT_EQ(Render(renderer, screen), "");  // both draw as the blank already there
  screen.Put(2, 0, 255, 0x70);
  EXPECT_EQ(Render(renderer, screen), "\x1b[1;3H\x1b[30;47m ");
}

TEST(TtyRendererTest, WideGlyphsKeepBlocksAndLinesSolid) {
  struct WideCase {
    uint8_t code;
    uint8_t left;
    uint8_t right;
  };
  const std::vector<WideCase> cases = {
      {219, 219, 219},  // █ full block twice
      {220, 220, 220},  // ▄
      {223, 223, 223},  // ▀
      {221, 219, ' '},  // ▌ the left half is the first column
      {222, ' ', 219},  // ▐
      {177, 177, 177},  // ▒
      {254, 254, 254},  // ■ disjoint mosaic
      {196, 196, 196},  // ─
      {205, 205, 205},  // ═
      {218, 218, 196},  // ┌─
      {191, 191, ' '},  // ┐
      {217, 217, ' '},  // ┘ (mosaic entry 1)
      {192, 192, 196},  // └─
      {201, 201, 205},  // ╔═
      {187, 187, ' '},  // ╗
      {200, 200, 205},  // ╚═
      {185, 185, ' '},  // ╣
      {204, 204, 205},  // ╠═
      {212, 212, 205},  // ╘═
      {213, 213, 205},  // ╒═
      {184, 184, ' '},  // ╕
      {190, 190, ' '},  // ╛
      {199, 199, 196},  // ╟─
      {179, 179, ' '},  // │
      {'A', 'A', ' '},  // text, then a blank
      {0, ' ', ' '},   {255, ' ', ' '},
  };
  for (const WideCase& c : cases) {
    const WideGlyph glyph = WideGlyphFor(c.code);
    EXPECT_EQ(glyph.left, c.left) << int{c.code};
    EXPECT_EQ(glyph.right, c.right) << int{c.code};
  }
  // And on the terminal: cell 5 of a 40-column row starts at terminal column 11.
  TtyRenderer renderer(80, 25);
  Screen screen(40);
  screen.frame.cursorStart = 0x20;
  Render(renderer, screen);
  screen.Put(5, 2, 201, 0x07);
  screen.Put(6, 2, 205, 0x07);
  screen.Put(7, 2, 187, 0x07);
  EXPECT_EQ(Render(renderer, screen), "\x1b[3;11H\u2554\u2550\u2550\u2550\u2557 ");
  EXPECT_EQ(renderer.layout().cellWidth, 2);
}

TEST(TtyRendererTest, FortyColumnsOnANarrowTerminalUseOneColumnEach) {
  TtyRenderer renderer(60, 25);
  Screen screen(40);
  const std::string out = Render(renderer, screen);
  EXPECT_EQ(renderer.layout().cellWidth, 1);
  EXPECT_EQ(renderer.layout().visibleColumns, 40);
  EXPECT_EQ(CountGlyphs(TextOf(out)), 40 * 25);
}

TEST(TtyRendererTest, CursorShapes) {
  struct ShapeCase {
    uint8_t start, end;
    bool mono;
    CursorShape shape;
  };
  const std::vector<ShapeCase> cases = {
      {6, 7, false, CursorShape::kUnderline},   {5, 7, false, CursorShape::kUnderline},
      {4, 7, false, CursorShape::kBlock},       {0, 7, false, CursorShape::kBlock},
      {0x26, 7, false, CursorShape::kHidden},   {7, 6, false, CursorShape::kHidden},
      {11, 12, true, CursorShape::kUnderline},  {0, 13, true, CursorShape::kBlock},
      {12, 13, false, CursorShape::kUnderline}, {0x20, 0, true, CursorShape::kHidden},
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(CursorShapeFor(c.start, c.end, c.mono), c.shape)
        << int{c.start} << "-" << int{c.end} << (c.mono ? " mono" : "");
  }
  TtyRenderer renderer(80, 25);
  Screen screen;
  EXPECT_NE(Render(renderer, screen).find("\x1b[4 q\x1b[?25h"), std::string::npos);
  screen.frame.cursorStart = 0;
  screen.frame.cursorColumn = 3;
  EXPECT_EQ(Render(renderer, screen), "\x1b[3C\x1b[2 q");
  screen.frame.cursorStart = 0x20;
  EXPECT_EQ(Render(renderer, screen), "\x1b[?25l");
  // A cursor off the screen (rows past 25 hide it on a PC) is not shown either.
  screen.frame.cursorStart = 6;
  screen.frame.cursorRow = 25;
  EXPECT_EQ(Render(renderer, screen), "");
}

TEST(TtyRendererTest, MousePointerIsAnInvertedCell) {
  TtyRenderer renderer(80, 25);
  Screen screen;
  screen.frame.cursorStart = 0x20;
  screen.Put(3, 3, 'p', 0x1F);
  Render(renderer, screen);
  screen.frame.pointerVisible = true;
  screen.frame.pointerColumn = 3;
  screen.frame.pointerRow = 3;
  // 1Fh AND 77h XOR 77h = 60h: black on brown.
  EXPECT_EQ(Render(renderer, screen), "\x1b[4;4H\x1b[30;43mp");
  screen.frame.pointerColumn = 4;
  EXPECT_EQ(Render(renderer, screen), "\x1b[4;4H\x1b[97;44mp\x1b[30;47m ");
  screen.frame.pointerVisible = false;
  EXPECT_EQ(Render(renderer, screen), "\x1b[4;5H\x1b[37;40m ");
}

TEST(TtyRendererTest, LockLightsOnlyWhereThereIsRoom) {
  {
    TtyRenderer renderer(80, 26);
    Screen screen;
    screen.frame.keyboardFlags = 0x40;  // Caps Lock
    const std::string out = Render(renderer, screen);
    EXPECT_NE(out.find("\x1b[26;66H\x1b[90m    Caps       "), std::string::npos) << out;
    screen.frame.keyboardFlags = 0x70;
    EXPECT_NE(Render(renderer, screen).find("Num Caps Scroll"), std::string::npos);
    screen.frame.keyboardFlags = 0x70;
    EXPECT_EQ(Render(renderer, screen), "");
  }
  {
    TtyRenderer renderer(81, 25);  // a spare column: initials down it
    Screen screen;
    screen.frame.keyboardFlags = 0x30;  // Num and Scroll
    const std::string out = Render(renderer, screen);
    EXPECT_NE(out.find("\x1b[1;81H\x1b[90mN\x1b[2;81H \x1b[3;81HS"), std::string::npos) << out;
  }
  {
    TtyRenderer renderer(80, 25);  // no room: nothing
    Screen screen;
    screen.frame.keyboardFlags = 0x70;
    EXPECT_EQ(TextOf(Render(renderer, screen)).find("Caps"), std::string::npos);
  }
}

TEST(TtyRendererTest, HostNoticeOnItsOwnLineOrOverTheLastRowUntilItGoes) {
  const std::string notice = "COM1: tcp:minitel.example:23: connexion refusée";
  {
    TtyRenderer renderer(80, 26);  // a spare row: the notice is there, left of the lights
    Screen screen;
    screen.Put(0, 24, 'Z', 0x07);
    Render(renderer, screen);
    screen.frame.notice = notice;
    const std::string out = Render(renderer, screen);
    EXPECT_NE(out.find("\x1b[26H"), std::string::npos) << out;
    EXPECT_EQ(TextOf(out), " " + notice + " ");
    EXPECT_EQ(Render(renderer, screen), "") << "drawn once";
    screen.frame.notice.clear();
    const std::string gone = Render(renderer, screen);
    EXPECT_NE(gone.find("\x1b[26H"), std::string::npos) << gone;
    EXPECT_EQ(TextOf(gone), std::string(size_t(CountGlyphs(" " + notice + " ")), ' '));
  }
  {
    TtyRenderer renderer(80, 25);  // no spare row: over the last row, which comes back after
    Screen screen;
    screen.Put(0, 24, 'Z', 0x07);
    screen.Put(70, 24, 'Y', 0x07);
    Render(renderer, screen);
    screen.frame.notice = notice;
    const std::string out = Render(renderer, screen);
    EXPECT_EQ(TextOf(out), " " + notice + " ");
    screen.Put(1, 24, 'W', 0x07);  // a change under the notice stays under it
    EXPECT_EQ(TextOf(Render(renderer, screen)), "");
    screen.frame.notice.clear();
    const std::string gone = TextOf(Render(renderer, screen));
    EXPECT_EQ(gone.substr(0, 2), "ZW") << gone;
    EXPECT_EQ(gone.find('Y'), std::string::npos) << "cells beyond the notice were not touched";
  }
  {
    TtyRenderer renderer(30, 26);  // a narrow terminal: cut to the room, whole characters
    Screen screen;
    screen.frame.notice = "é" + std::string(100, 'x');
    const std::string text = TextOf(Render(renderer, screen));
    EXPECT_EQ(CountGlyphs(text.substr(text.find(" \xC3\xA9"))),
              30 - int(TtyRenderer::kLightsText.size()) - 1);
  }
}

// Every cursor move of the output, as (row, column), 1-based.
std::vector<std::pair<int, int>> Moves(const std::string& out) {
  std::vector<std::pair<int, int>> moves;
  static const std::regex kMove("\x1b\\[(\\d*);?(\\d*)H");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kMove); it != std::sregex_iterator();
       ++it) {
    const std::string row = (*it)[1], column = (*it)[2];
    moves.emplace_back(row.empty() ? 1 : std::stoi(row), column.empty() ? 1 : std::stoi(column));
  }
  return moves;
}

TEST(TtyRendererTest, SmallTerminalShowsThePartAroundTheCursor) {
  TtyRenderer renderer(40, 10);
  Screen screen;
  for (int column = 0; column < 80; ++column) screen.Put(column, 20, 'a' + column % 26, 0x07);
  screen.frame.cursorColumn = 70;
  screen.frame.cursorRow = 20;
  const std::string out = Render(renderer, screen);
  const TerminalLayout& layout = renderer.layout();
  EXPECT_EQ(layout.firstColumn, 31);
  EXPECT_EQ(layout.firstRow, 11);
  EXPECT_EQ(layout.visibleColumns, 40);
  EXPECT_EQ(layout.visibleRows, 10);
  for (const auto& [row, column] : Moves(out)) {
    EXPECT_LE(row, 10);
    EXPECT_LE(column, 40);
  }
  EXPECT_EQ(CountGlyphs(TextOf(out)), 40 * 10);  // never more than fits: nothing wraps
  EXPECT_NE(out.find("\x1b[10;40H\x1b[4 q"), std::string::npos);  // the cursor in its cell
  // The cursor moving inside the part shown does not move it; leaving it does.
  screen.frame.cursorColumn = 40;
  Render(renderer, screen);
  EXPECT_EQ(renderer.layout().firstColumn, 31);
  screen.frame.cursorColumn = 10;
  screen.frame.cursorRow = 2;
  const std::string moved = Render(renderer, screen);
  EXPECT_EQ(renderer.layout().firstColumn, 10);
  EXPECT_EQ(renderer.layout().firstRow, 2);
  EXPECT_NE(moved.find("\x1b[2J"), std::string::npos);
}

TEST(TtyRendererTest, ResizeAndInvalidateRedrawEverything) {
  TtyRenderer renderer(80, 25);
  Screen screen;
  Render(renderer, screen);
  EXPECT_EQ(Render(renderer, screen), "");
  renderer.SetTerminalSize(100, 30);
  std::string out = Render(renderer, screen);
  EXPECT_NE(out.find("\x1b[0m\x1b[2J"), std::string::npos);
  EXPECT_EQ(CountGlyphs(TextOf(out)), 80 * 25);
  renderer.Invalidate();
  out = Render(renderer, screen);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);  // the cursor shape sent again
  // A mode change (40 columns) is a new layout: everything again.
  Screen narrow(40);
  out = Render(renderer, narrow);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(CountGlyphs(TextOf(out)), 80 * 25);
}

// Random screens, cursors, pointers and terminal sizes: the output is always glyphs and
// sequences, and never more rows or columns than the terminal has.
TEST(TtyRendererTest, RandomFramesStayInsideTheTerminal) {
  std::mt19937 random(99);
  TtyRenderer renderer(80, 25);
  for (int round = 0; round < 300; ++round) {
    if (random() % 10 == 0) {
      renderer.SetTerminalSize(static_cast<int>(random() % 120), static_cast<int>(random() % 40));
    }
    Screen screen(random() % 2 ? 40 : 80);
    for (uint8_t& byte : screen.cells) byte = static_cast<uint8_t>(random());
    ScreenFrame& f = screen.frame;
    f.videoMode = static_cast<uint8_t>(random() % 2 ? 7 : 3);
    f.cursorColumn = static_cast<int>(random() % 200) - 50;
    f.cursorRow = static_cast<int>(random() % 60) - 10;
    f.cursorStart = static_cast<uint8_t>(random());
    f.cursorEnd = static_cast<uint8_t>(random());
    f.blinkEnabled = random() % 2;
    f.keyboardFlags = static_cast<uint8_t>(random());
    f.pointerVisible = random() % 2;
    f.pointerColumn = static_cast<int>(random() % 100) - 10;
    f.pointerRow = static_cast<int>(random() % 40) - 5;
    const std::string out = Render(renderer, screen);
    ASSERT_GE(CountGlyphs(TextOf(out)), 0) << "round " << round;
    for (const auto& [row, column] : Moves(out)) {
      ASSERT_LE(row, renderer.terminalRows()) << "round " << round;
      ASSERT_LE(column, renderer.terminalColumns()) << "round " << round;
    }
  }
}

// --- The display on a pseudo-terminal ---------------------------------------------------------

class RecordingSink : public InputSink {
 public:
  void Key(const KeyEvent& event) override { keys.push_back(event); }
  void Char(uint8_t) override {}
  void Mouse(const MouseEvent&) override {}
  void CtrlBreak() override {}
  std::vector<KeyEvent> keys;
};

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    SetSize(80, 25);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
  }
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  void SetSize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Everything the display wrote so far.
  std::string Drain() {
    std::string out;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
  static bool WaitReadable(int fd, int timeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, timeoutMs) > 0;
  }
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST_F(PtyTest, TakesAndGivesBackTheTerminal) {
  {
    TtyDisplay display(slave_, slave_);
    display.Start();
    termios raw{};
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
    const std::string entered = Drain();
    EXPECT_NE(entered.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(entered.find("\x1b[?1006h"), std::string::npos);
    EXPECT_NE(entered.find("\x1b[?u"), std::string::npos);

    Screen screen;
    screen.Put(0, 0, 'Z', 0x07);
    display.Present(screen.frame);
    EXPECT_NE(TextOf(Drain()).find('Z'), std::string::npos);

    // The terminal offers the keyboard protocol: we push our flags and ask again.
    ASSERT_EQ(write(master_, "\x1b[?0u", 5), 5);
    ASSERT_TRUE(WaitReadable(display.InputFd(), 1000));
    RecordingSink sink;
    display.ReadInput(sink);
    EXPECT_NE(Drain().find("\x1b[>27u\x1b[?u"), std::string::npos);

    display.Stop();
    const std::string left = Drain();
    EXPECT_NE(left.find("\x1b[<u"), std::string::npos);
    EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(left.find("\x1b[?1006l"), std::string::npos);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
  EXPECT_EQ(after.c_iflag, original_.c_iflag);
}

TEST_F(PtyTest, KeysAndTheEscapeTimeOutThroughTheDescriptor) {
  TtyDisplay display(slave_, slave_);
  display.Start();
  Drain();
  RecordingSink sink;
  ASSERT_EQ(write(master_, "\x1b[A", 3), 3);
  ASSERT_TRUE(WaitReadable(display.InputFd(), 1000));
  display.ReadInput(sink);
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_EQ(sink.keys[0].scan, 0x48);
  EXPECT_TRUE(sink.keys[0].extended);

  // A lone ESC: nothing at once, then the descriptor wakes for its time-out.
  sink.keys.clear();
  ASSERT_EQ(write(master_, "\x1b", 1), 1);
  ASSERT_TRUE(WaitReadable(display.InputFd(), 1000));
  display.ReadInput(sink);
  EXPECT_TRUE(sink.keys.empty());
  ASSERT_TRUE(WaitReadable(display.InputFd(), 1000));
  display.ReadInput(sink);
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_EQ(sink.keys[0].scan, 0x01);
  EXPECT_FALSE(WaitReadable(display.InputFd(), 100));  // and then it is quiet
  display.Stop();
}

TEST_F(PtyTest, ResizeRedrawsAndSuspendHandsTheTerminalOver) {
  TtyDisplay display(slave_, slave_);
  display.Start();
  Screen screen;
  display.Present(screen.frame);
  Drain();
  SetSize(100, 30);
  raise(SIGWINCH);
  ASSERT_TRUE(WaitReadable(display.InputFd(), 1000));
  RecordingSink sink;
  display.ReadInput(sink);
  EXPECT_NE(Drain().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(display.renderer().terminalColumns(), 100);

  display.Suspend();
  EXPECT_NE(Drain().find("\x1b[?1049l"), std::string::npos);
  termios during{};
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag, original_.c_lflag);
  display.Present(screen.frame);
  EXPECT_EQ(Drain(), "");  // the child's terminal is left alone
  display.Resume();
  const std::string back = Drain();
  EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(back.find("\x1b[2J"), std::string::npos);
  display.Stop();
}

TEST_F(PtyTest, CrashSignalRestoresTheTerminal) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the abort is expected: no core file
    TtyDisplay display(slave_, slave_);
    display.Start();
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string out = Drain();
  const size_t entered = out.find("\x1b[?1049h");
  const size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(entered, left);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
}

TEST_F(PtyTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TtyDisplay display(slave_, slave_);
    display.Start();
    Screen screen;
    display.Present(screen.frame);
    RecordingSink sink;
    for (int i = 0; i < 100; ++i) {  // at most 10 s, as a machine idling on the display
      pollfd ready{display.InputFd(), POLLIN, 0};
      poll(&ready, 1, 100);
      display.ReadInput(sink);
    }
    _exit(0);
  }
  const std::string entered = Drain();
  ASSERT_NE(entered.find("\x1b[?1049h"), std::string::npos);
  ASSERT_EQ(kill(child, SIGTSTP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  EXPECT_NE(Drain().find("\x1b[?1049l"), std::string::npos);
  termios stopped{};
  ASSERT_EQ(tcgetattr(slave_, &stopped), 0);
  EXPECT_EQ(stopped.c_lflag, original_.c_lflag);

  ASSERT_EQ(kill(child, SIGCONT), 0);
  std::string again;
  for (int i = 0; i < 40 && again.find("\x1b[2J") == std::string::npos; ++i) again += Drain();
  EXPECT_NE(again.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos);  // and the screen drawn again
  termios running{};
  ASSERT_EQ(tcgetattr(slave_, &running), 0);
  EXPECT_FALSE(running.c_lflag & ICANON);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
}

}  // namespace
}  // namespace pc::host
