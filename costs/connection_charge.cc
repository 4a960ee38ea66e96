/*
 * Turns a connection's billed minutes into francs and copies its figures into a log record, from
 * the arguments alone and with no state kept.
 */
#include "costs/connection_charge.h"

namespace costs {

Charge ChargeConnection(const ui::BilledTime& time, uint16_t serviceIndex, double ratePerMinute) {
  Charge charge;
  charge.billedMinutes = time.billedMinutes;
  if (serviceIndex == k3611) {
    // The minutes are unsigned, so 3 or fewer become 0 instead of wrapping. A call of 5:10 bills
    // 6, less 3: 3 x 35 centimes, 1.05 francs.
    charge.billedMinutes =
        charge.billedMinutes > kFree3611Minutes ? charge.billedMinutes - kFree3611Minutes : 0;
  }
  charge.cost = double(charge.billedMinutes) * ratePerMinute / 100.0;
  return charge;
}

formats::log::LogRecord RecordFor(const Moment& written, std::string_view service,
                                  const ui::ClockTime& duration, double cost) {
  formats::log::LogRecord record;
  record.day = written.day;
  record.month = written.month;
  record.year = written.year;
  record.hour = written.hour;
  record.minute = written.minute;
  record.second = written.second;
  record.service = std::string(service);
  record.durationHours = duration.hours;
  record.durationMinutes = duration.minutes;
  record.durationSeconds = duration.seconds;
  record.cost = cost;
  return record;
}

}  // namespace costs
