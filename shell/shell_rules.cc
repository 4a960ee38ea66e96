/*
 * Turns typed names, a PATH value and an argument line into the pieces needed to run a program, by
 * text work alone: no disk is read and no state is kept. The extension rules all rest on
 * ExtensionDot, which tells a real extension from a dot inside a directory name.
 */
#include "shell/shell_rules.h"

#include <cctype>

namespace shell {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which a plain char above 7Fh may be.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

size_t ExtensionDot(std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("\\:");
  if (dot == std::string_view::npos) return std::string_view::npos;
  // A dot before the last separator belongs to a directory: in C:\V1.2\EDIT the dot is at 5 and
  // the separator at 7, so there is no extension.
  if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
  return dot;
}

}  // namespace

bool HasExtension(std::string_view name) {
  return ExtensionDot(name) != std::string_view::npos;
}

std::string RunnableProgramName(std::string_view typed) {
  std::string name = typed.empty() ? std::string("*") : std::string(typed);
  const size_t dot = ExtensionDot(name);
  if (dot == std::string::npos) return name + ".EXE";
  const std::string extension = Upper(std::string_view(name).substr(dot + 1));
  if (extension == "COM" || extension == "EXE") return name;
  return name.substr(0, dot) + ".EXE";
}

bool SearchableAlongPath(std::string_view name) {
  return name.find_first_of("*?\\") == std::string_view::npos;
}

std::vector<std::string> PathDirectories(std::string_view path) {
  std::vector<std::string> directories;
  while (!path.empty()) {
    const size_t semicolon = path.find(';');
    std::string directory(path.substr(0, semicolon));
    path = semicolon == std::string_view::npos ? std::string_view{} : path.substr(semicolon + 1);
    while (!directory.empty() && directory.back() == ' ') directory.pop_back();
    // Tested after the blanks are trimmed, so an entry of blanks alone is skipped too and never
    // becomes a lone backslash.
    if (directory.empty()) continue;
    if (directory.back() != '\\') directory += '\\';
    directories.push_back(std::move(directory));
  }
  return directories;
}

ArgumentParts SplitArgument(std::string_view answer) {
  ArgumentParts parts;
  const size_t slash = answer.find('/');
  parts.file = std::string(answer.substr(0, slash));
  while (!parts.file.empty() && parts.file.back() == ' ') parts.file.pop_back();
  // The '/' stays with the options while the blanks before it are gone, so "FICHIER /X" rejoins as
  // "FICHIER/X".
  if (slash != std::string_view::npos) parts.options = std::string(answer.substr(slash));
  return parts;
}

}  // namespace shell
