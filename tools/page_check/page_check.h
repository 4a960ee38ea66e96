// Checks a Videotex page by decoding it on a terminal of the suite, started in the page's mode:
// at its end no sequence may be left open (nor an SS2 character or an accent waiting), and no
// cell outside the page may have been written (the status row, the columns right of a 40-column
// page on an 80-column screen, anything past the screen). A mode switch in the page is the
// terminal's own doing: the page is whatever the new mode makes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/demo/vtx_writer.h"

namespace page_check {

// What is wrong with the page, in French, one line each; empty when nothing is.
std::vector<std::string> CheckPage(std::string_view bytes, demo::TerminalMode mode);

}  // namespace page_check
