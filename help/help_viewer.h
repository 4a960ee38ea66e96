// The help viewer: a help file's pages in a frame over the emulation screen, turned with the
// page keys or the mouse, and the search of the help and side-panel files along the help path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/hlp/help_file.h"
#include "ui/toolkit.h"

namespace help {

// Where help and side-panel files are looked for: the HELPATH directory (empty when it is not
// set), then the current directory, then the program's own directory.
struct HelpDirectories {
  std::string help;
  std::string program;
};

// Loads `name` from the first directory that has it; a memory shortage (18) stops the search at
// once. The last DOS error, or 0.
uint16_t LoadFromHelpPath(ui::Toolkit& tk, const HelpDirectories& dirs, std::string_view name,
                          formats::HelpFile* file);

// The page a key turns to, the pages wrapping round; a key that turns nothing keeps the page.
int TurnHelpPage(int page, int pageCount, uint8_t key);
// The key a click on a cell of the viewer stands for (the arrows on the right border, the words
// of the footer), or 0.
uint8_t HelpClickKey(int column, int row);

// The footer of row 21 and its column.
struct HelpFooter {
  int column = 0;
  std::string text;  // CP437
};
HelpFooter HelpFooterFor(int pageCount);

// The three ways a file can fail to show, each with its block-letter banner.
enum class HelpFailure : uint8_t { kMissing, kTooLarge, kNoPages };
std::string_view BannerWord(HelpFailure failure);

// The viewer itself: opens on *page (limited to the page count) and leaves it on the last page
// shown. The screen, cursor and mouse come back as they were; EscapePressed is cleared.
void ShowHelpFile(ui::Toolkit& tk, const HelpDirectories& dirs, std::string_view name, int* page);

}  // namespace help
