// Side-panel files: the header's three numbers and their limits, and page markers found only at
// the starts of the 40-byte lines, by their whole number.
#include "formats/hlp/side_panel_file.h"

#include <gtest/gtest.h>

#include <string>

namespace formats {
namespace {

// A 40-byte line: the text padded to 38 and CR LF.
std::string Line(std::string text) {
  text.resize(38, ' ');
  return text + "\r\n";
}

TEST(SidePanelFile, HeaderNumbers) {
  struct Case {
    std::string image;
    int background, text, pages;
  };
  const Case cases[] = {
      {"#1#14#2", 1, 14, 2},
      {"#16#16#3", 0, 15, 3},
      {"#15#0#12", 15, 0, 12},
      {"#1", 1, 15, 0},
      {"", 0, 15, 0},
      {"#1#2#3456", 1, 2, 345},
      {"x#2 y#3 z#4 #9", 2, 3, 4},
      {"###", 0, 0, 0},
      {"#999#999#999", 0, 15, 999},
  };
  for (const Case& c : cases) {
    const SidePanelHeader h = ReadSidePanelHeader(c.image);
    EXPECT_EQ(h.background, c.background) << c.image;
    EXPECT_EQ(h.text, c.text) << c.image;
    EXPECT_EQ(h.pageCount, c.pages) << c.image;
  }
}

TEST(SidePanelFile, MarkersAtLineStartsByTheirWholeNumber) {
  const std::string image = Line("#0#15#12") + Line("@10") + Line("dix") + Line("texte @1") +
                            Line("@1") + Line("un") + Line("@12") + Line("douze") + "@2";
  struct Case {
    int page;
    std::optional<size_t> text;
  };
  const Case cases[] = {
      {1, 200},           // not "@10", nor the "@1" inside a line
      {10, 80},           // pages out of order
      {12, 280},          //
      {2, image.size()},  // a marker in the last bytes: an empty page, nothing read past the end
      {3, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSidePanelPage(image, c.page), c.text) << c.page;
  EXPECT_EQ(FindSidePanelPage(" @1" + std::string(37, ' ') + "@1", 1), std::optional<size_t>(42))
      << "a marker off a line start is not one";
}

}  // namespace
}  // namespace formats
