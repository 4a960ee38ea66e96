// What a connection costs, and the log record it leaves: pure decisions on the connection's
// figures, apart from the module that gathers them.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/log/log_line.h"
#include "ui/services.h"

namespace costs {

inline constexpr uint16_t k3611 = 1;
// The first three minutes of 3611 cost nothing.
inline constexpr uint32_t kFree3611Minutes = 3;

struct Charge {
  uint32_t billedMinutes = 0;
  double cost = 0;  // francs
};

// A connection of `time` (with its billed minutes) to the service of that index, at a rate in
// centimes per minute.
Charge ChargeConnection(const ui::BilledTime& time, uint16_t serviceIndex, double ratePerMinute);

// The record of a connection of `duration` to `service` costing `cost` francs, written at the
// date and time given.
struct Moment {
  int day = 1, month = 1, year = 2001;
  int hour = 0, minute = 0, second = 0;
};
formats::log::LogRecord RecordFor(const Moment& written, std::string_view service,
                                  const ui::ClockTime& duration, double cost);

}  // namespace costs
