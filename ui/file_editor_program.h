// The frame of the suite's two file editors (the modem-definition files, the help files): the
// version line, the Ctrl-Break hook, the list of the files found in the directory a DOS
// variable names, each file chosen opened in turn, and the end lines. What the editors do with a
// file is theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"

namespace ui {

struct FileEditorProgram {
  std::string_view versionLine;
  std::string_view extension;          // of the files listed, "MDM"
  std::string_view directoryVariable;  // the DOS variable naming their directory, "MDMPATH"
  uint8_t listForeground = 0;          // the colours the list is drawn in
  uint8_t listBackground = 7;
  int usageCode = 7;  // the exit code of the usage text, which is printed on 80 columns
  // Reads the command line; true when the usage text is asked for.
  std::function<bool(const std::vector<std::string>& arguments)> readOptions;
  // Opens the chosen file (the name as the chooser left it).
  std::function<void(const std::string& name)> open;
  std::function<std::vector<std::string>(int code, bool interrupted)> endLines;
};

// Runs the program; its exit code (the chooser's DOS error when it fails). *interrupted is set by
// Ctrl-Break, which also ends every wait of the toolkit.
int RunFileEditorProgram(Toolkit& tk, const FileEditorProgram& program, volatile bool* interrupted);

// The pattern of the file list from the directory variable's value (empty: the current
// directory): upper-cased, followed by "*" after a "\".
std::string DirectoryPattern(std::string_view directory);
// The pattern cut just after its last "\" and followed by "*".
std::string ListPattern(std::string_view pattern);
// A file's name in a 36-character border: whole when it fits, else ".." and its end from a "\".
std::string ShownFileName(std::string_view name);

}  // namespace ui
