// QUILMAR's print-screen interrupt (05h, raised by Shift-PrtSc and by the decoders' print
// requests): the Minitel page, without the status row, goes as plain text to the configured
// parallel printer through the BIOS, one line per page row. It replaces the BIOS's own print
// screen, which would print the status row and the side panel too.
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "state/terminal_state.h"
#include "ui/toolkit.h"

namespace keyboard {

// --- The decisions of a print, apart from the machine ------------------------------------------

// Cells a page row holds: 40 in VideoTex and TeleInfo40, 80 in Mixte and TeleInfo80.
int PageColumns(uint8_t mode);
// The status-row column that shows 'R' while printing: the third from the page's right edge.
int PrintMarkColumn(int pageColumns);
// A cleared cell, a delimiter or a space: a row of nothing else prints as an empty line.
bool IsBlankCell(uint8_t character);

class PrintScreenHook {
 public:
  PrintScreenHook(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit);
  ~PrintScreenHook();
  PrintScreenHook(const PrintScreenHook&) = delete;
  PrintScreenHook& operator=(const PrintScreenHook&) = delete;

  // Takes vector 05h, keeping the one found for Remove; taking it twice keeps the first.
  void Install();
  // Puts back the vector found by Install (before an external program runs, and at exit).
  void Remove();
  bool Installed() const { return installed_; }

  // The parallel printers the BIOS equipment word reported when the hook was built (0 to 3).
  int PrinterCount() const { return printerCount_; }

  // The INT 05h handler. It does not call the previous handler.
  void PrintScreenInterrupt();

 private:
  // One byte to PrinterPort through INT 17h; a failure sets printError_.
  void PrintScreenChar(uint8_t c);
  void PrintPage();

  pc::Machine& machine_;
  state::TerminalState& state_;
  ui::Toolkit& toolkit_;
  int printerCount_ = 0;
  bool installed_ = false;
  pc::FarPtr savedVector_;
  pc::FarPtr routine_;
  bool printing_ = false;
  bool printError_ = false;
};

}  // namespace keyboard
