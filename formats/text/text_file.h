// Text files as the whole suite writes and reads them: code page 437 lines, each ended by CR LF,
// and one Ctrl-Z after the last, which the next append writes over (the file services put it
// there and take it away). A family's reader and writer work on the lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/file_services.h"
#include "ui/toolkit.h"

namespace formats {

// The lines of a text. A line ends at CR LF; a bare LF ends one too, for files edited elsewhere
// (a CR before it is not part of the line), while a CR alone stays in the line. The text ends at
// the first Ctrl-Z, as DOS's text files do. A last line without an end is still a line; a text
// that ends with CR LF has no empty line after it.
std::vector<std::string> SplitLines(std::string_view text);

// The lines as a text file holds them: each followed by CR LF (the Ctrl-Z is the writer's).
std::string JoinLines(std::span<const std::string> lines);

// Reads a whole text file (at most what the file services load) into *lines; the DOS error code,
// or 0.
uint16_t ReadTextFile(ui::Toolkit& tk, std::string_view name, std::vector<std::string>* lines);

// Writes the lines and the one Ctrl-Z: a safe replacement (kCreate) or an append over the old
// Ctrl-Z (kAppend). The DOS error code, or 0.
uint16_t WriteTextFile(ui::Toolkit& tk, ui::WriteMode mode, std::string_view name,
                       std::span<const std::string> lines);

}  // namespace formats
