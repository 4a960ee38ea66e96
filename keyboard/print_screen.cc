#include "keyboard/print_screen.h"

#include <algorithm>
#include <array>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "ui/services.h"

namespace keyboard {

namespace {

constexpr int kPageRows = 24;  // PC rows 2 to 25
constexpr int kMaxPageColumns = 80;
constexpr uint8_t kPrintMark = 'R';
constexpr uint8_t kPrintMarkAttribute = 0x07;
constexpr uint8_t kPrintCursorLine = 7;  // the one-line cursor shown while printing
constexpr uint8_t kCursorLineMask = 0x0F;

constexpr uint8_t kPicCommandPort = 0x20;
constexpr uint8_t kNonSpecificEoi = 0x20;

// A printer error stops the print with the long low beep; a printer that is not ready prints
// nothing and gives the short one.
constexpr uint16_t kErrorBeepHz = 500;
constexpr uint32_t kErrorBeepMs = 500;
constexpr uint16_t kNotReadyBeepHz = 300;
constexpr uint32_t kNotReadyBeepMs = 200;

}  // namespace

int PageColumns(uint8_t mode) {
  return (mode == state::kMixte || mode == state::kTeleInfo80) ? 80 : 40;
}

int PrintMarkColumn(int pageColumns) {
  return pageColumns - 2;
}

bool IsBlankCell(uint8_t character) {
  return character == 0 || character == ' ' || character == 255;
}

PrintScreenHook::PrintScreenHook(pc::Machine& machine, state::TerminalState& state,
                                 ui::Toolkit& toolkit)
    : machine_(machine), state_(state), toolkit_(toolkit) {
  printerCount_ = pc::bios::Equipment(machine_) >> 14;
}

PrintScreenHook::~PrintScreenHook() {
  Remove();
}

void PrintScreenHook::Install() {
  if (installed_) return;
  savedVector_ = machine_.GetVector(pc::ivt::kPrintScreen);
  routine_ = machine_.InstallRoutine([this](pc::Regs&) { PrintScreenInterrupt(); });
  machine_.SetVector(pc::ivt::kPrintScreen, routine_);
  installed_ = true;
}

void PrintScreenHook::Remove() {
  if (!installed_) return;
  machine_.SetVector(pc::ivt::kPrintScreen, savedVector_);
  machine_.RemoveRoutine(routine_);
  installed_ = false;
}

void PrintScreenHook::PrintScreenChar(uint8_t c) {
  // The toolkit's print call sends 10, 13 and 32 to 255 as they are and any other code as a
  // blank, and reports time-out, I/O error and paper out alike: a printer that went away, or a
  // closed print pipe, stops the print as one out of paper does.
  if (ui::PrintChar(toolkit_, c) != 0) printError_ = true;
}

void PrintScreenHook::PrintScreenInterrupt() {
  if (printing_) return;
  printing_ = true;
  // The interrupt may come from inside the keyboard interrupt, and printing takes long: the
  // timer and the serial line go on meanwhile.
  machine_.Out(kPicCommandPort, kNonSpecificEoi);
  machine_.Sti();

  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  pc::bios::SetCursorShape(machine_, kPrintCursorLine, kPrintCursorLine);
  // The status cell borrowed for the mark, on the status row; a 40-column page on an 80-column
  // screen has its status row in the same columns as the page.
  const int markColumn =
      std::min(PrintMarkColumn(PageColumns(state_.mode)), machine_.ScreenColumns());
  uint8_t* mark = machine_.VideoMemory() + 2 * (markColumn - 1);
  const std::array<uint8_t, 2> savedMark = {mark[0], mark[1]};
  mark[0] = kPrintMark;
  mark[1] = kPrintMarkAttribute;

  // Ready: selected and not busy, as the BIOS status call reports it.
  if (ui::PrinterReady(toolkit_)) {
    printError_ = false;
    PrintPage();
    if (printError_) ui::Beep(toolkit_, kErrorBeepHz, kErrorBeepMs);
  } else {
    ui::Beep(toolkit_, kNotReadyBeepHz, kNotReadyBeepMs);
  }

  // The mode cannot change during the print (the main loop is held), so the cell is where it was.
  mark = machine_.VideoMemory() + 2 * (markColumn - 1);
  mark[0] = savedMark[0];
  mark[1] = savedMark[1];
  pc::bios::SetCursorShape(machine_, cursor.start & kCursorLineMask, cursor.end & kCursorLineMask);
  printing_ = false;
}

void PrintScreenHook::PrintPage() {
  // The page is copied first: the print waits on the printer with interrupts on, and what the
  // page showed when the print was asked for is what is printed.
  const int width = machine_.ScreenColumns();
  const int columns = std::min(PageColumns(state_.mode), width);
  std::array<uint8_t, kPageRows * kMaxPageColumns> page{};
  const uint8_t* cells = machine_.VideoMemory();
  for (int row = 0; row < kPageRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      page[row * kMaxPageColumns + column] = cells[2 * ((row + 1) * width + column)];
    }
  }

  for (int row = 0; row < kPageRows && !printError_; ++row) {
    const uint8_t* line = &page[row * kMaxPageColumns];
    if (!std::all_of(line, line + columns, IsBlankCell)) {
      for (int column = 0; column < columns && !printError_; ++column)
        PrintScreenChar(line[column]);
    }
    if (!printError_) PrintScreenChar('\r');
    if (!printError_) PrintScreenChar('\n');
  }
}

}  // namespace keyboard
