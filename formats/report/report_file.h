// Report files: the text report (RPT) and the text image of a graph (CBE), appended to their file
// as CR LF lines through the toolkit's append, which keeps one Ctrl-Z at the end: a second save
// goes after the first, over its Ctrl-Z.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"

namespace formats {

// Appends the lines (each followed by CR LF); a file that does not exist is created. The DOS
// error, or 0; nothing is written on a failure.
uint16_t AppendReport(ui::Toolkit& tk, std::string_view name, std::span<const std::string> lines);

// A graph's image from a text screen of 25 rows of 80 characters: rows 1 to 24, each its first
// 79 characters. Empty when those hold only blanks.
std::vector<std::string> GraphImageLines(std::string_view screen);

}  // namespace formats
