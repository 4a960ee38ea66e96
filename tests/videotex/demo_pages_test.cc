// The demonstration service's pages as a Minitel shows them: each decoded on the terminal's
// screen leaves no sequence open, writes only inside the page (never the status row, never the
// side panel of an 80-column screen, never outside video memory) and shows its heading.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/demo_service.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using pc::host::DemoPage;
using testing::Cell;
using testing::TestTerminal;

struct DemoCase {
  DemoPage page;
  const char* heading;  // CP437, somewhere on the page rows
};

constexpr DemoCase kPages[] = {
    {DemoPage::kTitle, "Le service de d\x82monstration"},
    {DemoPage::kMenu, "SOMMAIRE"},
    {DemoPage::kMinitel1, "LE MINITEL"},
    {DemoPage::kMinitel2, "LE MINITEL"},
    {DemoPage::kWeather, "LA METEO"},
    {DemoPage::kColours, "COULEURS ET MOSAIQUES"},
};

constexpr Cell kPanel{'P', 0x1E};  // what the side panel holds before the page comes

TEST(DemoPages, DecodeCleanlyInsideThePage) {
  for (const DemoCase& k : kPages) {
    const std::string bytes = pc::host::DemoPageBytes(k.page);
    SCOPED_TRACE(k.heading);
    TestTerminal tt(state::kVideoTex, 80);
    ASSERT_EQ(ScreenWidth(tt.terminal), 80);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 41; column <= 80; ++column) {
        WriteCellAt(tt.terminal, column, row, kPanel.ch, kPanel.attr);
      }
    }
    tt.Feed(bytes);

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

}  // namespace
}  // namespace videotex
