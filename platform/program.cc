#include "platform/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/bios/bios_data.h"
#include "platform/devices/speaker.h"
#include "platform/dos/dos.h"
#include "platform/harness/harness.h"
#include "platform/host/cp437.h"
#include "platform/host/display.h"
#include "platform/host/notice.h"

#if __has_include("platform/host/tty_display.h")
#include "platform/host/tty_display.h"
#define SUITE_HAVE_TTY 1
#endif

namespace pc {

namespace {

// The command tail as DOS builds it: a blank, then the words, at most 126 bytes of CP437.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += Utf8ToCp437(argv[i]);
  }
  if (tail.size() > 126) tail.resize(126);
  return tail;
}

bool LoadScript(const Settings& settings, std::vector<host::ScriptCommand>* script,
                std::string* error) {
  if (settings.keysPath.empty()) return true;
  std::ifstream in(settings.keysPath, std::ios::binary);
  if (!in) {
    *error = "PC_KEYS: fichier illisible \"" + settings.keysPath + "\"";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string message;
  if (!host::ParseKeyScript(text.str(), script, &message)) {
    *error = "PC_KEYS: " + message;
    return false;
  }
  return true;
}

bool IsBlank(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

std::string ExitScreenText(const Machine& machine) {
  const uint8_t* cells = machine.VideoMemory();
  const int columns = machine.ScreenColumns();
  const int cursorRow = machine.memory().PeekW(bda::kSegment, bda::kCursorPos) >> 8;
  int lastRow = std::min(cursorRow, machine.ScreenRows() - 1);
  std::vector<std::string> rows;
  for (int row = 0; row <= lastRow; ++row) {
    int end = columns;
    while (end > 0 && IsBlank(cells[(row * columns + end - 1) * 2])) --end;
    std::string line;
    for (int col = 0; col < end; ++col) line.append(Cp437ToUtf8(cells[(row * columns + col) * 2]));
    rows.push_back(std::move(line));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

int RunProgram(int argc, char** argv, const ProgramMain& main) {
  std::string error;
  std::optional<Settings> settings = Settings::FromEnvironment(&error);
  std::vector<host::ScriptCommand> script;
  if (!settings || !LoadScript(*settings, &script, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 122;
  }

  // A program started by another of the suite takes over its parent's BIOS data, screen and
  // directories, and gives them back at its end. Its keys are its own: the parent's script
  // stays with the parent.
  int inheritFd = -1;
  if (const char* fd = std::getenv("PC_INHERIT_FD")) {
    inheritFd = std::atoi(fd);
    script.clear();
  }

  Machine machine(*settings);
  if (inheritFd >= 0 && !LoadInheritedState(machine, inheritFd)) inheritFd = -1;
  machine.dos().SetCommandTail(CommandTail(argc, argv));
  Harness harness(machine, std::move(script));
  machine.SetHarness(&harness);
  InstallTerminationSignals();

#ifdef SUITE_HAVE_TTY
  if (settings->display == DisplayKind::kTty) {
    machine.SetDisplay(host::MakeTtyDisplay(STDIN_FILENO, STDOUT_FILENO));
  }
#endif
  machine.display().Start();
  host::HoldNotices(settings->display == DisplayKind::kTty);
  harness.Start();

  try {
    machine.exitCode = uint8_t(main(machine));
  } catch (const ProgramHalt& halt) {
    machine.exitCode = halt.code;
  }
  machine.RunExitChain();
  machine.speaker().EndOfRun();
  if (inheritFd >= 0) SaveInheritedState(machine, inheritFd);

  harness.Dump();
  machine.display().Stop();
  // The screen of a program started by another of the suite goes back to its parent, which shows
  // it; only the outermost program leaves its last lines in the user's terminal.
  if (inheritFd < 0) {
    const std::string text = ExitScreenText(machine);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  host::HoldNotices(false);  // what the display hid, after the program's last lines
  return machine.exitCode;
}

}  // namespace pc
