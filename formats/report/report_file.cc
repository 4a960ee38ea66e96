/*
 * Appends report lines through the shared text writer and cuts a text screen into such lines.
 */
#include "formats/report/report_file.h"

#include "formats/text/text_file.h"

namespace formats {

uint16_t AppendReport(ui::Toolkit& tk, std::string_view name, std::span<const std::string> lines) {
  return WriteTextFile(tk, ui::WriteMode::kAppend, name, lines);
}

std::vector<std::string> GraphImageLines(std::string_view screen) {
  std::vector<std::string> lines;
  bool blank = true;
  // A row is taken only when all 80 of its characters are there, so a short screen gives fewer
  // lines.
  for (size_t row = 0; row < 24 && (row + 1) * 80 <= screen.size(); ++row) {
    std::string line(screen.substr(row * 80, 79));
    if (line.find_first_not_of(' ') != std::string::npos) blank = false;
    lines.push_back(std::move(line));
  }
  if (blank) lines.clear();
  return lines;
}

}  // namespace formats
