// A page on the parallel printer through the BIOS printer service: 25 lines of 40 characters,
// each ended by CR LF, then the spacing lines. Characters go as the CP437 bytes they are on the
// screen; attributes and colours are not printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pageprint/page_decoder.h"

namespace pc {
class Machine;
}

namespace pageprint {

// INT 17h status bits.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterNoPaper = 0x20;
inline constexpr uint8_t kPrinterNotBusy = 0x80;

// Ready: selected and not busy.
constexpr bool PrinterReadyStatus(uint8_t status) {
  return (status & kPrinterSelected) && (status & kPrinterNotBusy);
}
// After a character: a time-out, no paper or an I/O error (a pipe whose reader went away) all
// mean the printer is no longer there.
constexpr bool PrinterGoneStatus(uint8_t status) {
  return (status & (kPrinterTimeOut | kPrinterNoPaper | kPrinterIoError)) != 0;
}

bool PrinterReady(pc::Machine& machine, uint8_t lptIndex);

enum class PrintEnd : uint8_t {
  kPrinted,
  kBlank,        // nothing to print: nothing sent
  kNotReady,     // the printer was not ready before the page
  kPrinterGone,  // it went away during the page
  kStopped,      // stopRequested said so between two characters
};

// The CR LF lines of one page: its 25 rows, then `spacing` empty lines.
std::string PageLines(const PageImage& image, uint8_t spacing);

// Prints the page; stopRequested is asked between characters.
PrintEnd PrintPage(pc::Machine& machine, uint8_t lptIndex, const PageImage& image, uint8_t spacing,
                   const std::function<bool()>& stopRequested);

}  // namespace pageprint
