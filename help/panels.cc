/*
 * Settles the side panel's colours and page from the arguments alone, without touching the screen.
 */
#include "help/panels.h"

namespace help {

ui::ColourPair SidePanelColours(const formats::SidePanelHeader& header, bool colourScreen) {
  if (!colourScreen) return {15, 0};
  ui::ColourPair pair{header.text, header.background};
  if (pair.text == pair.background) {
    pair.text = pair.background == 0    ? 15
                : pair.background == 15 ? 1
                                        : uint8_t(pair.background + 1);
  }
  return pair;
}

int SidePanelPageShown(int page, int pageCount) {
  // Tested first, so a file without pages gives 0 for page 0.
  if (page == 0) return pageCount;
  if (page > pageCount) return 1;
  return page;
}

}  // namespace help
