#include "ui/file_editor_program.h"

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/vector_hook.h"
#include "ui/file_chooser.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace ui {

namespace {

// The console's lines are grey on black.
constexpr uint8_t kConsoleAttribute = 0x07;

bool WideMode(uint8_t mode) {
  return mode == 2 || mode == 3 || mode == 7;
}

}  // namespace

int RunFileEditorProgram(Toolkit& tk, const FileEditorProgram& program,
                         volatile bool* interrupted) {
  pc::Machine& machine = tk.machine;
  state::ToolkitFlags& flags = tk.flags;
  pc::Console& console = machine.console();
  InitToolkit(tk);
  flags.MousePresent = false;
  flags.MessageDelay = 0;
  pc::VectorHook breakHook(machine, pc::ivt::kCtrlBreak);
  breakHook.Take([interrupted, &flags](pc::Regs&) {
    *interrupted = true;
    flags.QuitRequested = true;  // every wait of the toolkit ends on it
  });
  flags.ColumnOffset = WideMode(pc::bios::GetVideoMode(machine)) ? 20 : 0;
  tk.files.chooserFirst = 0;
  tk.files.chooserCurrent = 0;
  console.textAttr = kConsoleAttribute;
  console.WriteLine(program.versionLine);

  int code = 0;
  if (program.readOptions(CommandArguments(tk))) {
    code = program.usageCode;
  } else {
    console.WriteLine("");
    SetColours(tk, program.listForeground, program.listBackground);
    std::string pattern =
        DirectoryPattern(machine.dos().GetEnv(std::string(program.directoryVariable)));
    while (!*interrupted) {
      pattern = ListPattern(pattern);
      const ChooseResult chosen = ChooseFile(tk, program.extension, pattern);
      if (chosen.error != 0) {
        code = chosen.error;
        break;
      }
      if (!chosen.chosen || *interrupted) break;
      program.open(pattern);
    }
  }

  console.textAttr = kConsoleAttribute;
  if (code == program.usageCode && !WideMode(pc::bios::GetVideoMode(machine))) {
    pc::bios::SetVideoMode(machine, 3);
    console.ResetWindow();
    console.WriteLine(program.versionLine);
  }
  for (const std::string& line : program.endLines(code, *interrupted)) console.WriteLine(line);
  breakHook.GiveBack();
  return code;
}

std::string DirectoryPattern(std::string_view directory) {
  if (directory.empty()) return "";
  std::string pattern;
  for (char c : directory) pattern += c >= 'a' && c <= 'z' ? char(c - 32) : c;
  pattern += pattern.back() == '\\' ? "*" : "\\*";
  return pattern;
}

std::string ListPattern(std::string_view pattern) {
  const size_t slash = pattern.rfind('\\');
  const std::string_view directory =
      slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
  return std::string(directory) + "*";
}

std::string ShownFileName(std::string_view name) {
  if (name.size() <= 36) return std::string(name);
  const size_t slash = name.find('\\', name.size() - 35);
  if (slash == std::string_view::npos) return ".." + std::string(name.substr(name.size() - 1));
  return ".." + std::string(name.substr(slash));
}

}  // namespace ui
