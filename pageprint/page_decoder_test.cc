// IMPRIME's decoder is the emulator's with its page-viewer settings: streams decoded both ways
// give the same cells where the viewer has nothing different to do, and the listed difference
// where it has. Then when a page is complete, on files of fixture bytes.
#include "pageprint/page_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/devices/speaker.h"
#include "ui/ui_test_support.h"
#include "videotex/test_terminal.h"

namespace pageprint {
namespace {

using videotex::testing::TestTerminal;

// The emulator's terminal, and the same one with IMPRIME's settings and no capture feed.
struct Pair {
  TestTerminal quilmar;
  TestTerminal imprime;
  Pair() {
    imprime.terminal.settings = PagePrinterSettings(false);
    imprime.terminal.captureFeed = false;
  }
  void Feed(const std::string& bytes) {
    quilmar.Feed(bytes);
    imprime.Feed(bytes);
  }
};

std::vector<uint16_t> Cells(TestTerminal& t) {
  std::vector<uint16_t> cells;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      cells.push_back(videotex::ReadCell(t.terminal, column, row));
    }
  }
  return cells;
}

TEST(PagePrinterDecoder, AgreesWithTheEmulatorOnThePage) {
  const char* const streams[] = {
      "\x0C"
      "BONJOUR ^_`{|}~\x7F",  // G0 and its substitutions
      "\x0C\x0E!\"#`ab\x0F"
      "A",  // mosaics and back
      "\x0C"
      "A\x12\x43\x19\x42"
      "e\x12\x42",  // repetition, accented repeated
      "\x0C\x1F\x45\x47X\x1F"
      "05Y\x1F\x40\x41S\x0AZ",  // positions, the status row and back
      "\x0C\x1B\x41\x1B\x54 ROUGE\x1B\x5D"
      "INV\x1B\x5C\x1B\x48"
      "CL",  // colours, inverse, blink
      "\x0C\x1B\x4F"
      "DOUBLE\x1B\x4C\x1B\x4E"
      "LARGE",  // sizes
      "\x0C"
      "ABCDEF\x0D\x09\x09\x18\x0A\x0BX",  // cursor moves and CAN
      "\x0C"
      "AAAA\x1B[2DBB\x1B[5;3HC\x1B[KD\x1B[1J",  // CSI moves and erasing
      "\x0C"
      "L1\x0D\x0AL2\x0D\x0A\x1B[1;1H\x1B[2L\x1B[M\x1B[P",  // rows and characters
      "\x0C"
      "ABC\x1B[4hZ\x1B[4l\x1B[2@Y",  // insertion
      "\x0C"
      "A\x1B[iB\x1B[3mC\x1B[zD\x1B[{E",     // finals that end without effect
      "\x0C\x1B\x58 MASQUE\x1B\x5F SUITE",  // masking
      "\x0C\x1B"
      "0AX\x1B\x23\x21"
      "BY",  // other escapes closed after their byte
      "\x0C\x1B\x3A\x69\x43"
      "1\x0D\x0A"
      "2\x1B\x3A\x6A\x43",  // scrolling on and off
      "\x0C\x1A\x00\x01\x1E"
      "R",  // SUB, NUL, RS
  };
  for (const char* stream : streams) {
    Pair p;
    p.Feed(stream);
    EXPECT_EQ(Cells(p.imprime), Cells(p.quilmar)) << stream;
    EXPECT_EQ(p.imprime.Cursor().column, p.quilmar.Cursor().column) << stream;
    EXPECT_EQ(p.imprime.Cursor().row, p.quilmar.Cursor().row) << stream;
    EXPECT_EQ(p.imprime.state.scrollMode, p.quilmar.state.scrollMode) << stream;
  }
}

TEST(PagePrinterDecoder, DiffersWhereTheViewerHasNothingAround) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void(TestTerminal& quilmar, TestTerminal& imprime)> check;
  };
  const Case cases[] = {
      {"ESC 0x61 sends nothing", "\x0C\x1F\x45\x47\x1B\x61",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.hooks.sent, (std::vector<uint8_t>{0x1F, 0x45, 0x47}));
         EXPECT_TRUE(i.hooks.sent.empty());
       }},
      {"BEL is silent", "\x07",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_TRUE(q.machine.speaker().Sounding());
         EXPECT_FALSE(i.machine.speaker().Sounding());
       }},
      {"CON leaves the cursor hidden", "\x14\x11",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.machine.memory().Peek(pc::bda::kSegment, pc::bda::kCursorShape + 1), 0);
         EXPECT_NE(i.machine.memory().Peek(pc::bda::kSegment, pc::bda::kCursorShape + 1), 0);
       }},
      {"SEP 0x56 toggles scrolling", "\x13\x56",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_FALSE(q.state.scrollMode);
         EXPECT_TRUE(i.state.scrollMode);
       }},
      {"SEP 0x56 twice toggles back", "\x13\x56\x13\x56",
       [](TestTerminal&, TestTerminal& i) { EXPECT_FALSE(i.state.scrollMode); }},
      {"a connection report leaves the page", "\x0CPAGE\x13\x59\x13\x53",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_TRUE(q.state.connected);
         EXPECT_EQ(q.Row(2), std::string(40, ' '));
         EXPECT_FALSE(i.state.connected);
         EXPECT_EQ(i.Row(2).substr(0, 4), "PAGE");
       }},
      {"the PRO1 reset is read and ignored", "\x0C\x1B\x41\x1B\x39\x7FX",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.At(1, 2).attr & 7, 7);
         EXPECT_EQ(i.At(1, 2).attr & 7, 4) << "still red";
       }},
      {"a mode switch is read and ignored", "\x1B\x3A\x32\x7DX",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.state.mode, state::kMixte);
         EXPECT_EQ(i.state.mode, state::kVideoTex);
         EXPECT_EQ(i.At(1, 2).ch, 'X');
       }},
      {"CSI ? z is read and ignored", "\x1B[?zX",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.state.mode, state::kTeleInfo80);
         EXPECT_EQ(i.state.mode, state::kVideoTex);
         EXPECT_EQ(i.At(1, 2).ch, 'X');
       }},
      {"scrolling leaves the Scroll Lock light", "\x1B\x3A\x69\x43",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_TRUE(q.state.scrollMode && i.state.scrollMode);
         EXPECT_NE(q.hooks.scrollLock, i.hooks.scrollLock);
       }},
      {"SS2 $ & > are symbols", "\x0C\x19$\x19&\x19>",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_EQ(q.Row(2).substr(0, 3), "___");
         EXPECT_EQ(i.Row(2).substr(0, 3), "$#%");
       }},
      // The sequence ends after its last byte, as the emulator's does: the Z after it is shown.
      {"the screen mask leaves the page", "\x0CPAGE\x1B\x23\x20\x58Z",
       [](TestTerminal& q, TestTerminal& i) {
         EXPECT_TRUE(q.screen().blanked);
         EXPECT_FALSE(i.screen().blanked);
         EXPECT_EQ(i.Row(2).substr(0, 5), "PAGEZ");
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Pair p;
    p.Feed(k.bytes);
    k.check(p.quilmar, p.imprime);
  }
}

TEST(PagePrinterDecoder, MonoSpreadsBackground0OnAttribute7) {
  TestTerminal t;
  t.state.ColourScreen = 'N';
  t.terminal.settings = PagePrinterSettings(true);
  // The A written over a mosaic takes the background of its left neighbour.
  t.Feed(
      "\x0C\x0E!!\x0F\x08"
      "A");
  EXPECT_EQ(t.screen().background, 0);
  EXPECT_EQ(t.At(2, 2), (videotex::testing::Cell{'A', 7}));
  TestTerminal q;
  q.state.ColourScreen = 'N';
  q.Feed(
      "\x0C\x0E!!\x0F\x08"
      "A");
  EXPECT_EQ(q.screen().background, 7) << "the emulator's monochrome screen";
}

// Streams of any bytes, decoded with the viewer's settings, never reach outside the screen.
TEST(PagePrinterDecoder, AnyBytesStayOnTheScreen) {
  for (bool mono : {false, true}) {
    TestTerminal t;
    t.terminal.settings = PagePrinterSettings(mono);
    t.terminal.captureFeed = false;
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
      seed = seed * 1103515245 + 12345;
      const uint8_t b = uint8_t(seed >> 16);
      // Control bytes and sequence introducers often, so the sequences get their odd ends.
      videotex::DecodeVideotex(t.terminal, (seed & 0x300) == 0 ? uint8_t(b & 0x1F) : b);
    }
    EXPECT_EQ(t.terminal.outsideAccesses, 0u);
    EXPECT_EQ(t.state.mode, state::kVideoTex);
    const videotex::CursorPosition at = t.Cursor();
    EXPECT_TRUE(at.column >= 1 && at.column <= 40 && at.row >= 1 && at.row <= 25);
  }
}

// --- Page completion, on files ------------------------------------------------------------------

class PageCompletion : public ui::testing::DriveHolder, public ui::testing::ToolkitTest {
 protected:
  PageCompletion() : ToolkitTest(ui::testing::WithDrive(drive.path())) { Use40Columns(); }

  // Each page DecodePage ends, as its end and its row 2, until nothing is left.
  std::vector<std::pair<PageEnd, std::string>> Pages(const std::string& file) {
    std::ofstream(drive.path() + "/PAGE.VTX", std::ios::binary) << file;
    PageDecoder decoder(machine, false);
    formats::VtxReader reader(tk);
    EXPECT_EQ(reader.Open("PAGE.VTX"), 0);
    decoder.StartFile();
    std::vector<std::pair<PageEnd, std::string>> pages;
    for (int guard = 0; guard < 100; ++guard) {
      const PageEnd end = decoder.DecodePage(reader, [] { return true; });
      if (end == PageEnd::kNothingLeft) break;
      const PageImage image = decoder.Image();
      std::string row2(image.begin() + 40, image.begin() + 80);
      row2.erase(row2.find_last_not_of(' ') + 1);
      pages.emplace_back(end, decoder.Blank() ? "(blank)" : row2);
    }
    return pages;
  }
};

TEST_F(PageCompletion, EndsAtAFormFeedAFullScreenOrTheEndOfTheFile) {
  const std::string full(959, 'a');  // with the form feed's (1, 2), up to column 40 of row 25
  using P = std::vector<std::pair<PageEnd, std::string>>;
  const PageEnd kC = PageEnd::kComplete, kE = PageEnd::kEndOfStream;
  const std::string a40(40, 'a');
  struct Case {
    const char* what;
    std::string file;
    P pages;
  };
  const Case cases[] = {
      {"a form feed next",
       "\x0C"
       "UN\x0C"
       "DEUX\x1A",
       {{kC, "UN"}, {kE, "DEUX"}}},
      {"the end of the file",
       "\x0C"
       "SEULE",
       {{kE, "SEULE"}}},
      {"a final form feed",
       "\x0C"
       "UN\x0C",
       {{kC, "UN"}, {kE, "(blank)"}}},
      {"blank pages", "\x0C\x0C\x0C", {{kC, "(blank)"}, {kC, "(blank)"}, {kE, "(blank)"}}},
      {"empty", "", {}},
      {"full, no form feed after", "\x0C" + full + "bZ", {{kC, a40}, {kE, "Z" + a40.substr(1)}}},
      {"full, a form feed within 39 bytes",
       "\x0C" + full + "bcccccccc\x0CZ",
       {{kC, "cccccccc" + a40.substr(8)}, {kE, "Z"}}},
      {"full, a form feed as the 39th byte",
       "\x0C" + full + "b" + std::string(37, 'c') + "\x0CZ",
       {{kC, std::string(37, 'c') + "aaa"}, {kE, "Z"}}},
      {"full, a form feed as the 40th byte",
       "\x0C" + full + "b" + std::string(38, 'c') + "\x0CZ",
       {{kC, a40}, {kC, std::string(38, 'c') + "aa"}, {kE, "Z"}}},
      // The screen fills at byte 991; the form feed 14 bytes on is in the next chunk.
      {"full, a form feed across the chunk boundary",
       "\x0C" + std::string(30, 'x') + "\x0C" + full + "b" + std::string(12, 'c') + "\x0CZ",
       {{kC, "(skip)"}, {kC, std::string(12, 'c') + a40.substr(12)}, {kE, "Z"}}},
  };
  for (const Case& k : cases) {
    P pages = Pages(k.file);
    P expected = k.pages;
    // The first page of the chunk case is only the x's before its second form feed.
    if (!expected.empty() && expected[0].second == "(skip)")
      expected[0].second = std::string(30, 'x');
    EXPECT_EQ(pages, expected) << k.what;
  }
}

}  // namespace
}  // namespace pageprint
