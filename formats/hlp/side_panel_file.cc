/*
 * Reads the header numbers and locates a page's text in a side panel's image. Both searches run
 * forward and keep no state between calls: the header hops from one "#" to the next, the page
 * search from one 40-byte line start to the next.
 */
#include "formats/hlp/side_panel_file.h"

#include <algorithm>
#include <array>
#include <string>

namespace formats {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

SidePanelHeader ReadSidePanelHeader(std::string_view image) {
  std::array<int, 3> values = {0, 15, 0};
  size_t at = 0;
  for (int& value : values) {
    const size_t hash = image.find('#', at);
    // For "#1" the second round stops here, leaving 15 and 0.
    if (hash == std::string_view::npos) break;
    value = 0;
    size_t i = hash + 1;
    for (; i < image.size() && i <= hash + 3 && IsDigit(image[i]); ++i) {
      value = value * 10 + (image[i] - '0');
    }
    // Resuming right after the "#" lets "###" yield three zeros.
    at = hash + 1;
  }
  SidePanelHeader header;
  header.background = uint8_t(values[0] > 15 ? 0 : values[0]);
  header.text = uint8_t(values[1] > 15 ? 15 : values[1]);
  header.pageCount = values[2];
  return header;
}

std::optional<size_t> FindSidePanelPage(std::string_view image, int page) {
  const std::string marker = "@" + std::to_string(page);
  for (size_t line = 0; line < image.size(); line += kSidePanelLineBytes) {
    if (image.substr(line, marker.size()) != marker) continue;
    const size_t after = line + marker.size();
    if (after < image.size() && IsDigit(image[after])) continue;
    return std::min(line + kSidePanelLineBytes, image.size());
  }
  return std::nullopt;
}

bool SidePanelHidden(char c) {
  return c == '#' || c == '\r' || c == '\n' || c == '\x1A';
}

}  // namespace formats
