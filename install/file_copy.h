// What the installations share: lines of the work area, its closing line, going to a drive and
// directory, and the copies of one file or of a pattern with their prompts and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {
class Console;
}
namespace ui {
struct Toolkit;
}

namespace install {

pc::Console& ConsoleOf(ui::Toolkit& tk);
// The text, then a new line, in the console window.
void Line(ui::Toolkit& tk, std::string_view text = {});
// Row 7 of the work area, yellow on blue, then a key.
void Closing(ui::Toolkit& tk, std::string_view text);
// Makes the path ("C:\\QUIL", "A:\\") the current drive and directory, as DOS's CD does not.
uint16_t GoTo(ui::Toolkit& tk, const std::string& path);
bool Exists(ui::Toolkit& tk, const std::string& path);
// The file's bytes, none when it cannot be opened; *readable false on any error but a missing
// file.
std::optional<std::string> ReadWhole(ui::Toolkit& tk, const std::string& path, bool* readable);

enum class CopyResult : uint8_t { kCopied, kSkipped, kAbandoned };
// Copies `name` from the source directory into the current one; the names copied are added to
// *created.
CopyResult CopyFile(ui::Toolkit& tk, const std::string& source, std::string_view name,
                    std::vector<std::string>* created);
// Copies every file matching the pattern; false when a copy was abandoned.
bool CopyPattern(ui::Toolkit& tk, const std::string& source, std::string_view pattern,
                 std::vector<std::string>* created);
// The question, then a wait at `column` for one of the accepted keys; 0 on Esc.
char AskKey(ui::Toolkit& tk, std::string_view question, int column, std::string_view accepted);

}  // namespace install
