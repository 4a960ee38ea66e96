// The pure rules of running a program from the emulator: the program's name as the user typed
// it made runnable, the PATH directories it is looked for in, and the argument split into the
// file and the options that go on its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The program to look for: an empty answer stands for every program ("*"); an extension other
// than COM or EXE (or none) becomes EXE.
std::string RunnableProgramName(std::string_view typed);

// True when a name may be looked for along PATH: no wildcard and no directory in it.
bool SearchableAlongPath(std::string_view name);

// The directories of a DOS PATH value, in order, each ending in '\'; empty entries are skipped.
std::vector<std::string> PathDirectories(std::string_view path);

// The argument as typed, split at its first '/': the file (trailing blanks dropped) and the
// options from the '/' on.
struct ArgumentParts {
  std::string file;
  std::string options;
  std::string CommandLine() const { return file + options; }
};
ArgumentParts SplitArgument(std::string_view answer);

// True when the name has an extension of its own (a '.' after its last directory).
bool HasExtension(std::string_view name);

}  // namespace shell
