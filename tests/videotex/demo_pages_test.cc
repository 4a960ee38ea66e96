// The demonstration service's pages as a Minitel shows them: each decoded on the terminal's
// screen in the mode it is sent in leaves no sequence open, writes only inside the page (never
// the status row, never the side panel of an 80-column screen, never outside video memory) and
// shows its heading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/demo/pages.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

struct DemoCase {
  const char* page;
  const char* heading;  // CP437, somewhere on the page rows
};

constexpr DemoCase kPages[] = {
    {"title", "Service de d\x82monstration"},
    {"sommaire", "SOMMAIRE"},
    {"news1", "LES NOUVELLES"},
    {"news2", "Sport : le tour de France"},
    {"directory", "L'ANNUAIRE"},
    {"modes", "LES MODES DU MINITEL"},
    {"guide_title", "GUIDE"},
    {"goodbye", "Merci de votre visite"},
};

constexpr Cell kPanel{'P', 0x1E};  // what the side panel holds before the page comes

TEST(DemoPages, DecodeCleanlyInsideThePage) {
  for (const DemoCase& k : kPages) {
    const demo::PageData* page = demo::FindPage(k.page);
    ASSERT_NE(page, nullptr) << k.page;
    SCOPED_TRACE(k.page);
    TestTerminal tt(state::kVideoTex, 80);
    ASSERT_EQ(ScreenWidth(tt.terminal), 80);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 41; column <= 80; ++column) {
        WriteCellAt(tt.terminal, column, row, kPanel.ch, kPanel.attr);
      }
    }
    tt.Feed(page->bytes);

    EXPECT_TRUE(tt.screen().pendingSequence.empty()) << "a sequence left open";
    EXPECT_NE(tt.screen().charSet, kSs2) << "an SS2 character left pending";
    EXPECT_EQ(tt.screen().pendingAccent, ' ') << "an accent left waiting";
    EXPECT_EQ(tt.terminal.outsideAccesses, 0u);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 41; column <= 80; ++column) {
        ASSERT_EQ(tt.At(column, row), kPanel) << "side panel written at " << column << "," << row;
      }
    }
    for (int column = 1; column <= 40; ++column) {
      EXPECT_EQ(tt.At(column, 1), (Cell{kBlankCell, kPlainAttribute}))
          << "status row written at column " << column;
    }
    bool found = false;
    for (int row = 2; row <= kRows && !found; ++row) {
      found = tt.Row(row).find(k.heading) != std::string::npos;
    }
    EXPECT_TRUE(found) << "heading not on the page";
  }
}

// The main loop identifies the kiosk as soon as the cursor of a new connection is below row 10:
// by then the title page must have drawn its digit at row 5, column 38.
TEST(DemoPages, TitlePageIsIdentifiedAsTheKiosk3615) {
  const demo::PageData* title = demo::FindPage("title");
  ASSERT_NE(title, nullptr);
  TestTerminal tt;
  tt.state.connected = true;
  bool identified = false;
  for (char c : title->bytes) {
    DispatchByte(tt.terminal, uint8_t(c));
    if (!identified && tt.Cursor().row > 10) {
      IdentifyService(tt.terminal);
      identified = true;
    }
  }
  ASSERT_TRUE(identified) << "the cursor is left below row 10";
  EXPECT_EQ(tt.hooks.services, std::vector<uint16_t>{4}) << "3615";
  EXPECT_EQ(tt.At(38, 5).ch, '5');
}

}  // namespace
}  // namespace videotex
