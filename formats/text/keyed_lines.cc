/*
 * Upper-cases lines by the DOS rules and searches them for a table's keys, the table's order
 * deciding.
 */
#include "formats/text/keyed_lines.h"

#include "platform/dos/dos_names.h"

namespace formats {

std::string UpperCaseLine(std::string_view line) {
  return pc::dos::UpperCase(line);
}

std::optional<KeyFound> FindFirstKey(std::string_view upperLine,
                                     std::span<const std::string_view> keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    // find reports an empty string at offset 0, so an empty key would match every line.
    if (keys[i].empty()) continue;
    const size_t at = upperLine.find(keys[i]);
    if (at != std::string_view::npos) return KeyFound{i, at + keys[i].size()};
  }
  return std::nullopt;
}

}  // namespace formats
