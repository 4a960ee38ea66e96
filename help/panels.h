// What the side panel shows, apart from its drawing: its colours and its page.
#pragma once

#include <cstdint>

#include "formats/hlp/side_panel_file.h"
#include "ui/palette.h"

namespace help {

// The header's colours made readable: a text colour equal to the background becomes 15 on 0, 1 on
// 15, else the background + 1; a monochrome screen shows white on black.
ui::ColourPair SidePanelColours(const formats::SidePanelHeader& header, bool colourScreen);
// The page shown for the page asked: 0 stands for the last page, past the last for the first.
int SidePanelPageShown(int page, int pageCount);

}  // namespace help
