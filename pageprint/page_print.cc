/*
 * Sends one decoded page to a parallel printer, byte by byte through the BIOS. A page of spaces is
 * dropped first, readiness is checked once, and from then on the status returned for each byte
 * decides whether to go on.
 */
#include "pageprint/page_print.h"

#include <algorithm>
#include <string>

#include "platform/bios/bios.h"
#include "platform/machine.h"

namespace pageprint {

bool PrinterReady(pc::Machine& machine, uint8_t lptIndex) {
  return PrinterReadyStatus(pc::bios::PrinterStatus(machine, lptIndex));
}

std::string PageLines(const PageImage& image, uint8_t spacing) {
  std::string lines;
  // Each line end takes two bytes: with spacing 2, 1000 cells plus 2 * 27 make 1054.
  lines.reserve(image.size() + 2 * (kPageRows + spacing));
  for (int row = 0; row < kPageRows; ++row) {
    lines.append(reinterpret_cast<const char*>(image.data()) + row * kPageColumns, kPageColumns);
    lines += "\r\n";
  }
  for (int i = 0; i < spacing; ++i) lines += "\r\n";
  return lines;
}

PrintEnd PrintPage(pc::Machine& machine, uint8_t lptIndex, const PageImage& image, uint8_t spacing,
                   const std::function<bool()>& stopRequested) {
  if (std::all_of(image.begin(), image.end(), [](uint8_t c) { return c == ' '; })) {
    return PrintEnd::kBlank;
  }
  if (!PrinterReady(machine, lptIndex)) return PrintEnd::kNotReady;
  for (char c : PageLines(image, spacing)) {
    // Asked before the first byte too, so a stop may send nothing.
    if (stopRequested()) return PrintEnd::kStopped;
    if (PrinterGoneStatus(pc::bios::PrintByte(machine, lptIndex, uint8_t(c)))) {
      return PrintEnd::kPrinterGone;
    }
  }
  return PrintEnd::kPrinted;
}

}  // namespace pageprint
