// IMPRIME: captured Videotex pages shown on a 40-column screen and printed, page by page, on a
// parallel printer, driven by its command line and a few keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/vtx/vtx_file.h"
#include "pageprint/options.h"
#include "pageprint/page_decoder.h"
#include "platform/cpu.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace pc {
class Machine;
}

namespace pageprint {

int ImprimeMain(pc::Machine& machine);

class Imprime {
 public:
  explicit Imprime(pc::Machine& machine);
  ~Imprime();
  Imprime(const Imprime&) = delete;
  Imprime& operator=(const Imprime&) = delete;

  // The whole run; the result code.
  uint8_t Run();

 private:
  // How one copy of a file ended.
  enum class CopyEnd : uint8_t { kDone, kInterrupted, kPrinterGone, kFileError };

  void InstallHooks();
  void RemoveHooks();
  void Usage();
  // Every file of the pattern once; false when the run stops.
  bool EachFile(const std::string& pattern, bool* anyFile);
  // The /CONFIRM question; false when the file is not wanted, *stop on Esc.
  bool ConfirmFile(const std::string& name, bool* stop);
  // One file, all its copies, and its line; false when the run stops.
  bool ProcessFile(const std::string& path);
  CopyEnd DecodeCopy(const std::string& path);
  // After each decoded byte: the keys and the tempo. False to stop the page.
  bool AfterByte();
  // The question of a complete page; false on Esc or Ctrl-Break, *skip on N.
  bool PagePrompt(bool* skip);
  void ClosingPrompt();
  // Row 1 of the screen, saved, and the question shown on it or the saved row put back.
  void ShowOnRow1(std::string_view text);
  void RestoreRow1();
  // Prints the page on the screen. False when the printer went away.
  bool PrintShownPage();
  bool NextKeyIsEsc();
  uint16_t WaitKey();
  std::string_view JobWord() const;
  void FinalLines(const std::string& pattern);

  pc::Machine& machine_;
  state::TerminalState flags_;
  ui::Toolkit toolkit_;
  PrintOptions options_;
  PageDecoder decoder_;
  formats::VtxReader reader_;

  pc::FarPtr savedBreak_{}, savedPrintScreen_{};
  pc::FarPtr breakRoutine_{}, printScreenRoutine_{};
  bool printScreenHooked_ = false;
  bool hooksInstalled_ = false;

  bool breakRequested_ = false;  // Ctrl-Break: the run ends after the current step
  bool interrupted_ = false;     // Esc
  bool stopRun_ = false;         // Esc as the answer to a question: the whole run ends
  bool decoding_ = false;        // a page is being decoded: Shift-PrtSc prints it
  bool printing_ = false;
  bool printerGone_ = false;
  uint8_t result_ = kDone;
  std::string lastFile_;  // the file of the last line, for the final lines
  std::array<uint16_t, kPageColumns> row1_{};
  bool row1Saved_ = false;
};

}  // namespace pageprint
