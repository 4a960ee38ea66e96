/*
 * Turns text into lines and back, and moves those lines to and from files through the toolkit's
 * file services. Reading loads the whole file before splitting it; writing joins the lines first
 * and passes them on as one buffer.
 */
#include "formats/text/text_file.h"

#include <algorithm>

namespace formats {

std::vector<std::string> SplitLines(std::string_view text) {
  const size_t end = text.find(char(ui::kCtrlZ));
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> lines;
  size_t start = 0;
  // After a final LF start equals the size, so no empty line is added.
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    size_t stop = lf;
    // For an empty line at the start of the text, stop - 1 would fall before the first character.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = lf + 1;
  }
  return lines;
}

std::string JoinLines(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

uint16_t ReadTextFile(ui::Toolkit& tk, std::string_view name, std::vector<std::string>* lines) {
  uint32_t length = 0;
  const uint16_t status = ui::LoadWholeFile(tk, name, &length);
  // Returns before *lines is touched, so the caller keeps its old lines on a failure.
  if (status != 0) return status;
  const std::vector<uint8_t>& loaded = tk.files.LoadedFile;
  const size_t size = std::min<size_t>(length, loaded.size());
  *lines = SplitLines(std::string_view(reinterpret_cast<const char*>(loaded.data()), size));
  return 0;
}

uint16_t WriteTextFile(ui::Toolkit& tk, ui::WriteMode mode, std::string_view name,
                       std::span<const std::string> lines) {
  uint32_t written = 0;
  return ui::WriteBuffer(tk, mode, name, std::string_view(JoinLines(lines)), &written);
}

}  // namespace formats
