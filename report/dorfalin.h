// DORFALIN.EXE: connection time and cost reports from QUILMAR's connection logs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/vectors.h"
#include "platform/cpu.h"
#include "platform/vector_hook.h"
#include "report/analysis.h"
#include "report/report_options.h"
#include "report/report_text.h"
#include "state/toolkit_flags.h"
#include "ui/toolkit.h"

namespace pc {
class Machine;
}

namespace report {

inline constexpr std::string_view kStartLine =
    "DORFALIN version 1.3c pour le programme d'\x82mulation QUILMAR";

// The final line for a status ("" for none), and the usage text.
std::vector<std::string> FinalLines(int status, bool interrupted, std::string_view logName);

class Dorfalin {
 public:
  explicit Dorfalin(pc::Machine& machine);
  ~Dorfalin();
  Dorfalin(const Dorfalin&) = delete;
  Dorfalin& operator=(const Dorfalin&) = delete;

  int Run();

 private:
  friend class ResultsScreen;

  void InstallVectors();
  void RestoreVectors();
  void SetTextMode();
  void AnalyseFiles();
  // One file: false when the file loop must end.
  bool DriveFile(const std::string& path, const std::string& fileName);
  bool Confirm(const std::string& path);
  void CountPass(const std::string& path);
  void ListingPass(const std::string& path);
  void CalculationPasses();
  // Keys waiting during a pass: Esc and Ctrl-Break.
  void ReadPendingKeys();

 public:
  void PrintScreenHandler();
  // The printer on the chosen port is ready; otherwise the message box says it is not.
  bool PrinterCheck();
  // Sends the text through INT 17h: false when the printer fails during the job (time-out, I/O
  // error, no paper) or Ctrl-Break is pressed.
  bool PrintText(std::string_view text);
  // The message box of this program, on red, for 2 seconds.
  void MessageBox(std::string_view message);
  // The text screen's 2000 characters, the arrows, 00h, 1Ah, B0h and FFh as blanks.
  std::string ScreenImage();
  std::string PrinterErrorText() const;

  pc::Machine& machine;
  state::ToolkitFlags flags;
  ui::Toolkit tk;
  ReportOptions options;
  LogName logName;
  int status = kStatusOk;
  volatile bool breakFlag = false;
  bool escPressed = false;
  bool busy = false;

  // The file being analysed and its tables.
  std::string path;
  ReportData data;
  int firstDayShown = 1;
  std::string reportName;

 private:
  pc::VectorHook breakHook_{machine, pc::ivt::kCtrlBreak};
  pc::VectorHook printScreenHook_{machine, pc::ivt::kPrintScreen};
};

int DorfalinMain(pc::Machine& machine);

}  // namespace report
