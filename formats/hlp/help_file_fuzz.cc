// libFuzzer target: any file bytes as the help viewer reads an HLP page and as the side panel
// reads an HPV or HPT. The first byte picks the page, so that a page the count does not hold is
// looked for too. An entry found lies within the image and just after a double quote; a title
// shows at most 30 characters and a body at most 11 lines', none of them "#", CR or LF; the side
// panel's colours are colours, and its page starts on a line boundary just after its marker.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/hlp/help_file.h"
#include "formats/hlp/side_panel_file.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "HLP: %s\n", what);
  std::abort();
}

void CheckShown(const std::string& text, size_t most) {
  Require(text.size() <= most, "more shown than the window holds");
  for (char c : text) Require(c != '#' && c != '\r' && c != '\n', "a hidden character shown");
}

void CheckHelpPage(std::string_view image, int page) {
  using formats::HelpEntry;
  for (HelpEntry entry : {HelpEntry::kTitle, HelpEntry::kBody}) {
    const auto at = formats::FindHelpEntry(image, entry, page);
    if (!at) continue;
    Require(*at >= 1 && *at <= image.size() && image[*at - 1] == '"',
            "an entry not just after its double quote");
    if (entry == HelpEntry::kTitle) {
      CheckShown(formats::TitleText(image, *at), formats::kHelpTitleLength);
    } else {
      CheckShown(formats::BodyText(image, *at),
                 formats::kHelpLineLength * size_t(formats::kHelpBodyLines));
      const size_t stride = formats::BodyStride(image, *at);
      Require(stride >= formats::kHelpLineLength + 1 && stride <= formats::kHelpLineLength + 3,
              "a body line stride of another layout");
    }
  }
}

void CheckSidePanel(std::string_view image, int page) {
  const formats::SidePanelHeader header = formats::ReadSidePanelHeader(image);
  Require(header.background <= 15 && header.text <= 15, "a side panel colour past 15");
  Require(header.pageCount >= 0 && header.pageCount <= 999, "a page count past three digits");
  const auto at = formats::FindSidePanelPage(image, page);
  if (!at) return;
  Require(*at <= image.size(), "a side panel page past the image");
  const size_t line = (*at - 1) / formats::kSidePanelLineBytes * formats::kSidePanelLineBytes;
  const std::string marker = "@" + std::to_string(page);
  Require(image.substr(line, marker.size()) == marker, "a side panel page not after its marker");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view image(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int count = formats::HelpPageCount(image);
  Require(count >= 0 && count <= formats::kMaxHelpPages, "a page count past the most");
  // The viewer turns through every page the count gives; and a page beyond it.
  for (int page = 1; page <= std::min(count, 8); ++page) CheckHelpPage(image, page);
  CheckHelpPage(image, data[0]);
  CheckSidePanel(image, 1 + data[0] % 16);
  return 0;
}
