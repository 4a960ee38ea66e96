// Where the bytes of a parallel port go on the host: a file they are appended to, or a program
// started without a shell that reads them on its standard input (both open on first use); or a
// printer that is stuck in one state, to try how a program takes it: out of paper, in error,
// busy for ever.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host {

class PrinterSink {
 public:
  enum class Condition {
    kReady,     // takes a byte now
    kBusy,      // cannot take one yet (a pipe whose reader is behind); WaitFd() tells when
    kFailed,    // gone for good: the file could not be written, the reader closed its end
    kPaperOut,  // on line but out of paper: nothing is printed
    kIoError,   // on line but reporting an error: nothing is printed
  };

  virtual ~PrinterSink() = default;
  // The condition now; the first call opens the file or starts the program.
  virtual Condition Check() = 0;
  // Hands one byte over; kBusy means it was not taken and may be offered again.
  virtual Condition Send(uint8_t byte) = 0;
  // A descriptor that polls writable once a busy sink can take a byte again, and reports an
  // error once the reader has gone; -1 when there is none (or no longer one).
  virtual int WaitFd() const { return -1; }
  // Writes out what a sink holds back to write in blocks.
  virtual void Flush() {}
};

// Whether a PC_LPTn value is one of the far ends below.
bool ValidPrinterSetting(std::string_view setting);

// The sink of a PC_LPTn value: "file:PATH", "pipe:PROGRAM ARGS...", "paperout", "ioerror" or
// "busy"; nothing for "none" (and for anything else, which the settings have already refused).
std::unique_ptr<PrinterSink> MakePrinterSink(std::string_view setting);

// The words of a "pipe:" command, split on blanks as a shell would without its quoting.
std::vector<std::string> SplitCommand(std::string_view command);

}  // namespace pc::host
