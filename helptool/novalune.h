// NOVALUNE.EXE: the help-file viewer and editor, retyping titles and lines in place.
#pragma once

#include <string>
#include <string_view>

#include "formats/hlp/help_file.h"
#include "helptool/novalune_rules.h"
#include "platform/cpu.h"
#include "state/toolkit_flags.h"
#include "ui/toolkit.h"

namespace pc {
class Machine;
}

namespace helptool {

class Novalune {
 public:
  explicit Novalune(pc::Machine& machine);
  ~Novalune();
  Novalune(const Novalune&) = delete;
  Novalune& operator=(const Novalune&) = delete;

  int Run();

  pc::Machine& machine;
  state::ToolkitFlags flags;
  ui::Toolkit tk;
  NovaluneOptions options;
  formats::HelpFile file;
  int pageCount = 0;
  int page = 1;
  bool modified = false;
  bool insertMode = false;
  volatile bool interrupted = false;

 private:
  void ShowFile(const std::string& name);
  // The banner screen of a file that cannot be shown; waits for a key.
  void ShowBanner(std::string_view name, std::string_view banner);
  void DrawPage();
  // Runs the page editor; returns the key that ended it (0 for an interruption).
  uint8_t EditPage(const std::string& name, bool* extended);
  // Edits one field on `row`; returns the key that ended it.
  uint8_t EditField(const formats::HelpField& field, int row, int* p, bool* extended);
  void ShowProgramHelp();
  bool Save(const std::string& name);
  // Leaving a modified file: true when it is to be left.
  bool MayLeave(const std::string& name);
  uint8_t WaitKey(bool* extended);
};

int NovaluneMain(pc::Machine& machine);

}  // namespace helptool
