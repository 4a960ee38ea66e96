// The program runner: how each of the six programs starts and ends under the host contract.
// It reads the settings (a bad one: message on standard error, status 122), builds the machine,
// its display and harness, hands the program its command tail, runs it, runs the exit chain,
// writes the last dumps, gives the terminal back and prints the program's screen rows.
#pragma once

#include <functional>

#include "platform/machine.h"

namespace pc {

// The program's body. Its return value is the exit code of a normal end (as Halt(code) would).
using ProgramMain = std::function<int(Machine&)>;

int RunProgram(int argc, char** argv, const ProgramMain& main);

// The text the platform writes to standard output when a program ends: the screen rows from the
// first to the cursor's row, trailing blank rows left out, each as UTF-8 without trailing blanks.
std::string ExitScreenText(const Machine& machine);

}  // namespace pc
