// The file list of a pattern (files, then subdirectories), the chooser that shows it and walks
// the directories, and the complete selection every file family's loader uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

struct Toolkit;

inline constexpr size_t kMaxFileListEntries = 255;
inline constexpr int kChooserRows = 12;

// Fills FileList: the normal files matching the pattern in the order DOS finds them, then the
// subdirectories of its directory with a final "\" ("." left out, ".." as "..\"), 255 in all.
// 0 when something was found, else the error of the search.
uint16_t BuildFileList(Toolkit& tk, std::string_view pattern);

// The directory one level above `directory` (a directory part as DirectoryPart gives it, empty
// for the current directory of the current drive), as a full path ending in "\"; a root stays.
std::string ParentDirectory(Toolkit& tk, std::string_view directory);
// How the chooser shows a pattern on its 38-column row: whole, or "..\" and its end cut at a "\".
std::string PatternForDisplay(std::string_view pattern, size_t width = 38);

struct ChooseResult {
  bool chosen = false;
  uint16_t error = 0;  // the list's error when there was nothing to show
};

// Shows the files and directories matching `name` (normalised to `ext`); on a choice `name`
// receives the directory and the file. Esc, an interruption or an empty list leave it unchanged.
ChooseResult ChooseFile(Toolkit& tk, std::string_view ext, std::string& name);

// Asks for a name when `ask` (the input box `label` at (x, y)), normalises it, looks for it in
// the current directory and then in `defaultDirectory`, and lets the user choose from a list when
// it is a pattern. On success `name` is the file that opens and `proposal` takes it; otherwise
// both go back to the proposal (EscapePressed or Interrupted tell a cancel from a failure).
bool SelectFile(Toolkit& tk, bool ask, std::string_view label, int x, int y, std::string_view ext,
                std::string& proposal, std::string& name, std::string_view defaultDirectory);

}  // namespace ui
