// What QUILMAR prints on its way out: the line of its exit code, the warnings about a line or
// files left in doubt, and the run's total cost. A pure decision on the facts of the ending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct EndingFacts {
  uint8_t exitCode = 0;
  bool connected = false;   // still connected after the hang-up command
  bool logPending = false;  // a connection-log record is still unwritten
  bool logEnabled = true;
  bool captureRunning = false;  // a continuous capture flag is still set
  bool directoryModified = false;
  double totalCost = 0.0;  // francs
};

// The lines to print, CP437, each to be followed by a line end.
std::vector<std::string> ClosingLines(const EndingFacts& facts);

// Pascal's Str(value:width:decimals): right-aligned in width, wider when it must be.
std::string FixedField(double value, int width, int decimals);

}  // namespace core
