// Start, the files of the pattern, one file's copies and pages, the page questions and the lines
// a run ends with.
#include "pageprint/imprime.h"

#include <algorithm>
#include <string>

#include "pageprint/messages.h"
#include "pageprint/page_print.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/services.h"
#include "videotex/screen_cells.h"

namespace pageprint {

namespace {

constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kQuestionAttribute = 0x70;  // black on grey, as the status row shows
constexpr uint32_t kConfirmedPauseMs = 300;

// Takes the character from the low byte of a BIOS key. Keys without a character, such as the
// arrows, have 0 there and so match no letter; the callers test the whole key for 0 separately.
uint8_t Upper(uint16_t key) {
  const uint8_t ch = uint8_t(key & 0xFF);
  return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 'a' + 'A') : ch;
}

// The drive and directory of a pattern, to name the files it finds.
std::string DirectoryOf(const std::string& pattern) {
  // "C:\\TX\\AB*" gives "C:\\TX\\" and "A:AB" gives "A:". The separator is kept so that a found
  // name can be added directly; a bare name gives an empty string.
  const size_t end = pattern.find_last_of(":\\");
  return end == std::string::npos ? std::string() : pattern.substr(0, end + 1);
}

// What the screen held before a file, and the mode it was in.
struct SavedScreen {
  uint8_t mode = 3;
  std::vector<uint8_t> cells;
  pc::bios::CursorInfo cursor{};
};

SavedScreen SaveScreen(pc::Machine& m) {
  SavedScreen s;
  s.mode = pc::bios::GetVideoMode(m);
  s.cursor = pc::bios::GetCursor(m);
  const uint8_t* memory = m.VideoMemory();
  // Two bytes for each cell, character and attribute: 80 columns by 25 rows take 4000 bytes.
  s.cells.assign(memory, memory + size_t(m.ScreenColumns()) * m.ScreenRows() * 2);
  return s;
}

void RestoreScreen(pc::Machine& m, const SavedScreen& s) {
  // The mode comes first, because setting it clears the screen and decides the size read on the
  // next line.
  pc::bios::SetVideoMode(m, s.mode);
  // The smaller of the two sizes, so the copy neither reads past the saved cells nor writes past
  // the screen.
  const size_t bytes = std::min(s.cells.size(), size_t(m.ScreenColumns()) * m.ScreenRows() * 2);
  std::copy_n(s.cells.begin(), bytes, m.VideoMemory());
  pc::bios::SetCursorShape(m, s.cursor.start, s.cursor.end);
  pc::bios::SetCursorPosition(m, s.cursor.row, s.cursor.column);
  m.console().ResetWindow();
}

}  // namespace

int ImprimeMain(pc::Machine& machine) {
  Imprime imprime(machine);
  return imprime.Run();
}

Imprime::Imprime(pc::Machine& machine)
    : machine_(machine),
      toolkit_(machine, flags_,
               [] {
                 ui::ToolkitOptions o;
                 o.altXQuits = false;
                 o.shiftedFunctionKeys = false;
                 return o;
               }()),
      decoder_(machine, false),
      reader_(toolkit_) {}

// The installed routines hold a pointer to this object, so no vector may lead to them once it is
// gone. After a normal Run this does nothing.
Imprime::~Imprime() {
  RemoveHooks();
}

void Imprime::InstallHooks() {
  savedBreak_ = machine_.GetVector(pc::ivt::kCtrlBreak);
  // The routine only sets a flag. The loops that decode, print and wait for keys look at it and
  // leave by their usual way, which restores the screen.
  breakRoutine_ = machine_.InstallRoutine([this](pc::Regs&) { breakRequested_ = true; });
  machine_.SetVector(pc::ivt::kCtrlBreak, breakRoutine_);
  savedPrintScreen_ = machine_.GetVector(pc::ivt::kPrintScreen);
  hooksInstalled_ = true;
}

void Imprime::RemoveHooks() {
  // Makes a second call harmless: Run calls this on both its ways out, and the destructor calls it
  // again.
  if (!hooksInstalled_) return;
  hooksInstalled_ = false;
  // The old vector goes back before the routine is removed, so that the vector never leads to a
  // routine already gone.
  machine_.SetVector(pc::ivt::kCtrlBreak, savedBreak_);
  machine_.RemoveRoutine(breakRoutine_);
  if (printScreenHooked_) {
    machine_.SetVector(pc::ivt::kPrintScreen, savedPrintScreen_);
    machine_.RemoveRoutine(printScreenRoutine_);
    printScreenHooked_ = false;
  }
}

// Checks run from the hooks to the files, and result_ keeps the first failure: with the printer
// away, a bad file pattern is not reported. The pass over the files starts only while result_ is
// still kDone.
uint8_t Imprime::Run() {
  InstallHooks();
  const uint8_t mode = pc::bios::GetVideoMode(machine_);
  // Any mode but 2, 3 and 7 is changed to 3 before the options are read, so the usage text gets
  // the same screen as the rest.
  if (mode != 2 && mode != 3 && mode != 7) {
    pc::bios::SetVideoMode(machine_, 3);
    machine_.console().ResetWindow();
  }
  options_ = ParseOptions(ui::CommandArguments(toolkit_));
  if (options_.usage) {
    Usage();
    RemoveHooks();
    return kUsage;
  }
  const FilePattern files = MakeFilePattern(options_.fileWord);
  if (!options_.viewOnly) {
    if (!PrinterReady(machine_, options_.lptIndex)) {
      result_ = kPrinterAway;
    } else {
      // The print-screen key prints the page being decoded, which waits meanwhile.
      printScreenRoutine_ = machine_.InstallRoutine([this](pc::Regs&) {
        // decoding_ limits the key to moments when a page is being built, and printing_ keeps a
        // second press from starting a print inside the first.
        if (decoding_ && !printing_) PrintShownPage();
      });
      machine_.SetVector(pc::ivt::kPrintScreen, printScreenRoutine_);
      printScreenHooked_ = true;
    }
  }
  if (result_ == kDone && files.result != kDone) result_ = files.result;
  if (result_ == kDone) {
    // Here the decoder's colours are settled: /MONO writes attribute 7 and spreads background 0.
    decoder_.SetMono(options_.mono);
    for (;;) {
      bool anyFile = false;
      const bool goOn = EachFile(files.pattern, &anyFile);
      // Tested on every pass, so an endless display also ends with kNotFound if its files
      // disappear between two passes.
      if (!anyFile && result_ == kDone) result_ = kNotFound;
      if (!goOn || !anyFile || !options_.loop || result_ != kDone) break;
      // Between two passes too Esc ends the endless display (files with nothing to decode give
      // it no other moment to be read).
      uint16_t key = 0;
      if (pc::bios::KeyAvailable(machine_, &key)) {
        // KeyAvailable leaves the key in the buffer; it is removed here whatever it is, or the
        // same key would be found again after each pass.
        pc::bios::ReadKey(machine_);
        if (Upper(key) == kKeyEsc || key == 0) {
          interrupted_ = Upper(key) == kKeyEsc;
          break;
        }
      }
      if (breakRequested_) break;
    }
  }
  FinalLines(files.pattern);
  RemoveHooks();
  return result_;
}

void Imprime::Usage() {
  pc::Console& console = machine_.console();
  for (std::string_view line : kUsageLines) console.WriteLine(line);
}

// Returns false when the run must end and true when the files are used up. A file refused with N
// is passed over, while stop ends the search at once.
bool Imprime::EachFile(const std::string& pattern, bool* anyFile) {
  pc::Dos& dos = machine_.dos();
  pc::dos::FindData found;
  const std::string directory = DirectoryOf(pattern);
  uint16_t status = dos.FindFirst(pattern + ".VTX", 0, &found);
  while (status == pc::dos::kOk) {
    *anyFile = true;
    const std::string path = directory + found.name;
    bool stop = false;
    const bool wanted = !options_.confirmFile || ConfirmFile(path, &stop);
    if (stop) return false;
    if (wanted && !ProcessFile(path)) return false;
    status = dos.FindNext(&found);
  }
  return true;
}

std::string_view Imprime::JobWord() const {
  return options_.viewOnly ? kVisualisation : kImpression;
}

uint16_t Imprime::WaitKey() {
  return pc::bios::ReadKey(machine_);
}

// Returns true only for O. N refuses this file alone; Esc, a break or a key of 0 also set *stop,
// which ends the whole run. Other keys are ignored and the question stays.
bool Imprime::ConfirmFile(const std::string& name, bool* stop) {
  pc::Console& console = machine_.console();
  console.Write(std::string(JobWord()) + std::string(kOfFile) + name + std::string(kQuestion));
  for (;;) {
    const uint16_t key = WaitKey();
    if (breakRequested_ || key == 0) {
      console.WriteLine("");
      *stop = true;
      return false;
    }
    switch (Upper(key)) {
      case 'O':
        console.Write(kYes);
        machine_.Delay(kConfirmedPauseMs);
        // The question is wiped before ProcessFile saves the screen, so it does not come back when
        // that screen is restored.
        console.GotoXY(1, console.WhereY());
        console.ClrEol();
        return true;
      case 'N':
        console.WriteLine(kNo);
        return false;
      case kKeyEsc:
        console.WriteLine(kEscEcho);
        interrupted_ = true;
        *stop = true;
        return false;
      default:
        break;
    }
  }
}

// Returns whether the run may go on to the next file. The user's screen is saved before the page
// mode is set and put back before any message, so that the messages land on it and not on the
// page.
bool Imprime::ProcessFile(const std::string& path) {
  lastFile_ = path;
  const SavedScreen saved = SaveScreen(machine_);
  pc::bios::SetVideoMode(machine_, options_.mono ? 0 : 1);
  pc::bios::SetCursorShape(machine_, 0x20, 0x00);
  CopyEnd end = CopyEnd::kDone;
  int copy = 1;
  int copiesDone = 0;
  for (; copy <= options_.copies; ++copy) {
    end = DecodeCopy(path);
    // Leaving here skips ++copy, so copy still names the one cut short while copiesDone counts
    // only the complete ones: stopped in the third, they are 3 and 2.
    if (end != CopyEnd::kDone) break;
    ++copiesDone;
    if (breakRequested_) break;
  }
  // Without this wait the last page would vanish at once, as the next step restores the old
  // screen.
  if (end == CopyEnd::kDone && !breakRequested_ && options_.viewOnly && options_.pagePrompt) {
    ClosingPrompt();
  }
  RestoreScreen(machine_, saved);
  pc::Console& console = machine_.console();
  // A break that came after the last byte of a copy has not been seen by the decoder and is turned
  // into an interruption here.
  if (end == CopyEnd::kDone && breakRequested_) end = CopyEnd::kInterrupted;
  switch (end) {
    case CopyEnd::kFileError:
      console.WriteLine(std::string(kFileAccessError) + path);
      result_ = kFileError;
      return false;
    case CopyEnd::kPrinterGone:
      console.WriteLine(kPrinterGone);
      result_ = kPrinterAway;
      return false;
    case CopyEnd::kInterrupted: {
      std::string line(JobWord());
      if (options_.copies > 1) line += std::string(kCopyNumber) + std::to_string(copy);
      console.WriteLine(line + std::string(kOf) + path + std::string(kInterrupted));
      // Esc ends the file in hand; the run goes on with the next one, except in the endless
      // display, which Esc stops, and after an answer that ended the whole run.
      return !breakRequested_ && !stopRun_ && !options_.loop;
    }
    case CopyEnd::kDone:
      break;
  }
  console.WriteLine(path + std::string(options_.viewOnly ? kViewed : kPrinted) +
                    std::to_string(copiesDone) + std::string(kTimes));
  return true;
}

Imprime::CopyEnd Imprime::DecodeCopy(const std::string& path) {
  // Each copy reads the file again from its start, and StartFile readies the decoder for it.
  if (reader_.Open(path) != 0) return CopyEnd::kFileError;
  decoder_.StartFile();
  const std::function<bool()> afterByte = [this] { return AfterByte(); };
  for (;;) {
    decoding_ = true;
    const PageEnd pageEnd = decoder_.DecodePage(reader_, afterByte);
    decoding_ = false;
    // Must come before the test for kStopped: AfterByte returns false for a lost printer too, and
    // the user would be told of an interruption instead.
    if (printerGone_) return CopyEnd::kPrinterGone;
    if (pageEnd == PageEnd::kStopped) return CopyEnd::kInterrupted;
    if (reader_.error() != 0) return CopyEnd::kFileError;
    if (pageEnd == PageEnd::kNothingLeft) {
      reader_.Close();
      return CopyEnd::kDone;
    }
    // The end of the file completes the page on the screen like a form feed does; a blank page
    // (after a final form feed, say) is neither asked about nor printed.
    if (!decoder_.Blank()) {
      // skip is set only by an N in print mode. The page is then passed over and the decoding goes
      // on, whereas a false from PagePrompt ends the copy.
      bool skip = false;
      if (options_.pagePrompt && !PagePrompt(&skip)) return CopyEnd::kInterrupted;
      if (!options_.viewOnly && !skip && !PrintShownPage()) {
        return printerGone_ ? CopyEnd::kPrinterGone : CopyEnd::kInterrupted;
      }
    }
    if (pageEnd == PageEnd::kEndOfStream) {
      reader_.Close();
      return CopyEnd::kDone;
    }
  }
}

// Called after each decoded byte; false stops the decoding. This is where Esc, the speed keys and
// the pause take effect while a page is built.
bool Imprime::AfterByte() {
  if (breakRequested_ || printerGone_) return false;
  uint16_t key = 0;
  if (!pc::bios::KeyAvailable(machine_, &key)) {
    // Each step of tempo adds 10 ms a byte, so a tempo of 3 waits 30 ms. The wait is left out when
    // a key is waiting, and the flags are tested again after it.
    if (options_.tempo > 0) machine_.Delay(uint32_t(options_.tempo) * 10);
    return !breakRequested_ && !printerGone_;
  }
  key = pc::bios::ReadKey(machine_);
  if (breakRequested_ || key == 0) return false;
  switch (Upper(key)) {
    case kKeyEsc:
      interrupted_ = true;
      return false;
    case '+':
      // A lower tempo means a shorter wait, so "+" speeds the display up and "-" slows it down.
      // The change lasts for the files that follow.
      if (options_.tempo > 0) --options_.tempo;
      break;
    case '-':
      if (options_.tempo < kMaxTempo) ++options_.tempo;
      break;
    default: {
      // Any other key holds the decoding until the next one.
      const uint16_t resume = WaitKey();
      if (breakRequested_ || resume == 0) return false;
      if (Upper(resume) == kKeyEsc) {
        interrupted_ = true;
        return false;
      }
      break;
    }
  }
  return !breakRequested_ && !printerGone_;
}

void Imprime::ShowOnRow1(std::string_view text) {
  videotex::Terminal& t = decoder_.terminal();
  // The row is saved only the first time. A second text shown over the first would otherwise be
  // saved as if it belonged to the page.
  if (!row1Saved_) {
    for (int column = 1; column <= kPageColumns; ++column) {
      row1_[size_t(column - 1)] = videotex::ReadCell(t, column, 1);
    }
    row1Saved_ = true;
  }
  for (int column = 1; column <= kPageColumns; ++column) {
    const size_t i = size_t(column - 1);
    // A short text is filled up with blanks to hide the whole row, and a long one is cut at the
    // page's width.
    const uint8_t ch = i < text.size() ? uint8_t(text[i]) : ' ';
    videotex::WriteCellAt(t, column, 1, ch, options_.mono ? 0x07 : kQuestionAttribute);
  }
}

void Imprime::RestoreRow1() {
  if (!row1Saved_) return;
  videotex::Terminal& t = decoder_.terminal();
  for (int column = 1; column <= kPageColumns; ++column) {
    // A saved cell has the character in its low byte and the attribute in the high one: 0x0741 is
    // the character 0x41 with attribute 0x07.
    const uint16_t cell = row1_[size_t(column - 1)];
    videotex::WriteCellAt(t, column, 1, uint8_t(cell & 0xFF), uint8_t(cell >> 8));
  }
  row1Saved_ = false;
}

// Returns false when the run is to end, and sets *skip when only this page is refused. With
// showPrompt off the question starts hidden but a key is still awaited, and the space bar brings
// it up.
bool Imprime::PagePrompt(bool* skip) {
  const std::string_view question = options_.viewOnly ? kAskNextPage : kAskPrintPage;
  bool shown = options_.showPrompt;
  if (shown) ShowOnRow1(question);
  bool answered = true;
  for (bool waiting = true; waiting;) {
    const uint16_t key = WaitKey();
    if (breakRequested_ || key == 0) {
      answered = false;
      break;
    }
    switch (Upper(key)) {
      case 'O':
        waiting = false;
        break;
      case 'N':
        // There is nothing to refuse when only viewing: this leaves the switch alone, and the wait
        // goes on.
        if (options_.viewOnly) break;
        *skip = true;
        waiting = false;
        break;
      case kKeyEsc:
        interrupted_ = true;
        // Makes ProcessFile end the run. An Esc during the decoding leaves this flag alone and
        // ends just the file in hand.
        stopRun_ = true;
        answered = false;
        waiting = false;
        break;
      case ' ':
        shown = !shown;
        if (shown) {
          ShowOnRow1(question);
        } else {
          RestoreRow1();
        }
        break;
      default:
        break;
    }
  }
  // Every way out of the loop passes here, so the question never stays on a page that is to be
  // printed or decoded further.
  RestoreRow1();
  return answered;
}

void Imprime::ClosingPrompt() {
  bool shown = true;
  ShowOnRow1(kPressSpace);
  for (;;) {
    const uint16_t key = WaitKey();
    // The space bar hides or shows the line so that the row under it can be seen; whatever else is
    // pressed ends the wait.
    if (breakRequested_ || key == 0 || Upper(key) != ' ') break;
    shown = !shown;
    if (shown) {
      ShowOnRow1(kPressSpace);
    } else {
      RestoreRow1();
    }
  }
  RestoreRow1();
}

// Between two printed characters the key buffer is looked at in the BIOS data area itself, as
// programs that print fast do: a keyboard call there would cost as much as the character.
bool Imprime::NextKeyIsEsc() {
  const pc::Memory& memory = machine_.memory();
  const uint16_t head = memory.PeekW(pc::bda::kSegment, pc::bda::kKbdHead);
  // Equal head and tail mean an empty buffer.
  if (head == memory.PeekW(pc::bda::kSegment, pc::bda::kKbdTail)) return false;
  // Only the oldest key is looked at, by the low byte of its word. An Esc typed behind another key
  // is not seen, and that other key stays in the buffer.
  return memory.Peek(pc::bda::kSegment, head) == kKeyEsc;
}

// Returns true when the page was printed or had nothing to print. On false, printerGone_ tells a
// lost printer from a stop by the user.
bool Imprime::PrintShownPage() {
  printing_ = true;
  bool escaped = false;
  const PrintEnd end =
      PrintPage(machine_, options_.lptIndex, decoder_.Image(), options_.spacing, [&] {
        if (NextKeyIsEsc()) {
          // Takes the Esc out of the buffer, or a later wait would read it as its own answer.
          pc::bios::ReadKey(machine_);
          // Kept apart from interrupted_, which stays set after an Esc that ended an earlier file
          // and would stop each later page at its first check.
          escaped = true;
          interrupted_ = true;
        }
        return breakRequested_ || escaped;
      });
  printing_ = false;
  switch (end) {
    case PrintEnd::kPrinted:
      if (!options_.silent) machine_.console().Write("\a\a");
      return true;
    case PrintEnd::kBlank:
      return true;
    case PrintEnd::kNotReady:
    case PrintEnd::kPrinterGone:
      printerGone_ = true;
      return false;
    case PrintEnd::kStopped:
      return false;
  }
  return false;
}

void Imprime::FinalLines(const std::string& pattern) {
  pc::Console& console = machine_.console();
  switch (result_) {
    case kIllegalName:
      console.WriteLine(pattern + std::string(kIllegalSuffix));
      break;
    case kNotFound:
      console.WriteLine(pattern + std::string(kNotFoundSuffix));
      break;
    // Reached both when the printer was not ready at the start and when it was lost during a page;
    // in the second case ProcessFile has already written its own line.
    case kPrinterAway:
      console.WriteLine(kConnectPrinter);
      break;
    case kDone:
      if (interrupted_) {
        console.WriteLine(options_.viewOnly ? kViewInterrupted : kPrintInterrupted);
      } else {
        console.WriteLine(options_.viewOnly ? kViewDone : kPrintDone);
      }
      break;
    default:
      if (breakRequested_) {
        console.WriteLine(std::string(JobWord()) + std::string(kOf) + lastFile_ +
                          std::string(kInterrupted));
        console.WriteLine(kProgramInterrupted);
      }
      break;
  }
}

}  // namespace pageprint
