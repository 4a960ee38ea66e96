// Side-panel files (HPV, HPT): pages of text in 40-byte lines shown beside the 40-column screen.
//
//   #1#14#2                               the header: background, text colour, page count, each
//   @1                                    "#" and 1 to 3 digits; a page marker starts a 40-byte
//   38 characters of text ...             line, "@" and the page number; the text follows in
//   &                                     lines of 38 characters and CR LF, up to "&"
//
// Every position is bounded by the image, so a file of any bytes is never read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace formats {

inline constexpr size_t kSidePanelLineBytes = 40;

struct SidePanelHeader {
  uint8_t background = 0;  // above 15 counts as 0
  uint8_t text = 15;       // above 15 counts as 15
  int pageCount = 0;
};

// The numbers after the first three "#" of the file (1 to 3 digits each; a "#" without a digit
// gives 0, and a missing one leaves the value as it was).
SidePanelHeader ReadSidePanelHeader(std::string_view image);

// The offset of page n's text: the 40-byte line after the one that starts with "@" and n, n not
// followed by another digit. Nothing when no line starts so.
std::optional<size_t> FindSidePanelPage(std::string_view image, int page);

// Characters that are never shown: "#", CR, LF and Ctrl-Z ("&" ends the text).
bool SidePanelHidden(char c);

}  // namespace formats
