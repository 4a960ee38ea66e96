// What each connection costs and the line it leaves in the log, from the connection's own
// figures; the names the log can be given.
#include "costs/connection_charge.h"

#include <gtest/gtest.h>

#include "costs/costs_module.h"
#include "formats/log/log_line.h"
#include "formats/prx/price_file.h"

namespace costs {
namespace {

// The chronometer's tick count for a duration, as the timer counts a connection.
uint32_t TicksFor(int hours, int minutes, int seconds) {
  return uint32_t(hours) * 65543u + uint32_t(minutes) * 1092u +
         uint32_t(seconds * 1821 + 99) / 100u;
}

TEST(ConnectionCharge, ConnectionsToBilledMinutesCostAndRecordLine) {
  struct Case {
    int days, hours, minutes, seconds;
    uint16_t service;
    double rate;
    uint32_t billed;
    double cost;
    const char* line;  // written on 5 March 2001 at 9:05:07
  };
  const Case cases[] = {
      {0, 0, 3, 12, 4, 98, 4, 3.92,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs."},
      {0, 0, 2, 0, 4, 98, 2, 1.96,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 2m, 0s SOIT   1.96 francs."},
      {0, 0, 2, 1, 4, 98, 3, 2.94,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 2m, 1s SOIT   2.94 francs."},
      // The first three minutes of 3611 are free.
      {0, 0, 2, 30, 1, 35, 0, 0,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3611  -->   0h, 2m,30s SOIT   0.00 francs."},
      {0, 0, 5, 10, 1, 35, 3, 1.05,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3611  -->   0h, 5m,10s SOIT   1.05 francs."},
      // Five letters fill the service's columns with no space after them.
      {0, 1, 0, 0, 7, 100, 60, 60,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le AUTRE -->   1h, 0m, 0s SOIT  60.00 francs."},
      // Not identified: no rate, and a cost the log does not claim to know.
      {0, 0, 10, 0, 0, 0, 10, 0,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le ????  -->   0h,10m, 0s SOIT ???.?? francs."},
      // From 1000 francs the line is one character longer.
      {0, 7, 36, 20, 6, 219, 457, 1000.83,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3617  -->   7h,36m,20s SOIT 1000.83 francs."},
      // A whole day counts 24 hours.
      {1, 0, 0, 30, 2, 13, 1441, 187.33,
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3613  -->  24h, 0m,30s SOIT 187.33 francs."},
  };
  const Moment written{5, 3, 2001, 9, 5, 7};
  for (const Case& c : cases) {
    const ui::BilledTime time =
        ui::ComputeBilledMinutes(TicksFor(c.hours, c.minutes, c.seconds), uint32_t(c.days));
    const Charge charge = ChargeConnection(time, c.service, c.rate);
    EXPECT_EQ(charge.billedMinutes, c.billed) << c.line;
    EXPECT_NEAR(charge.cost, c.cost, 1e-9) << c.line;
    const std::string line = formats::log::FormatLogRecord(
        RecordFor(written, formats::prx::kServiceNames[c.service], time.time, charge.cost));
    EXPECT_EQ(line, c.line);
  }
}

TEST(ConnectionCharge, TheLogMouchardNames) {
  struct Case {
    const char* mouchard;
    const char* file;
  };
  const Case cases[] = {
      {"", "VEVODEZA.INF"},
      {"c:\\journal\\", "C:\\JOURNAL\\VEVODEZA.INF"},
      {"c:\\journal\\appels", "C:\\JOURNAL\\APPELS.INF"},
      // The toolkit's rule for every family's names: an extension typed is replaced.
      {"appels.log", "APPELS.INF"},
      {"D:APPELS", "D:APPELS.INF"},
      // Cut before the first wildcard.
      {"c:\\journal\\*.inf", "C:\\JOURNAL\\VEVODEZA.INF"},
      {"c:\\jour?al\\x", "C:\\JOUR.INF"},
      {"*", "VEVODEZA.INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileFor(c.mouchard), c.file) << c.mouchard;
}

TEST(ConnectionCharge, RatesAsTheEditorShowsThem) {
  struct Case {
    double centimes;
    const char* shown;
  };
  const Case cases[] = {
      {125, " 1.25"}, {35, " 0.35"},    {0, " 0.00"},    {9999, "99.99"},
      {-35, "-0.35"}, {10000, "*****"}, {1e38, "*****"}, {-1000, "*****"},
  };
  for (const Case& c : cases) EXPECT_EQ(RateInFrancs(c.centimes), c.shown) << c.centimes;
}

TEST(ConnectionCharge, TheEditorsButtonsStayReadable) {
  struct Case {
    ui::ColourPair panel, buttons;
  };
  const Case cases[] = {
      {{0, 3}, {3, 0}},    // black on cyan: cyan on black
      {{15, 1}, {1, 15}},  // white on blue: blue on white (shown grey)
      {{3, 3}, {4, 3}},    // the same colour twice
      {{11, 3}, {4, 11}},  // bright cyan on cyan: the background would be cyan again
      {{8, 0}, {1, 8}},    // dark grey on black: the background would be black again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorButtonColours(c.panel), c.buttons)
        << int(c.panel.text) << " on " << int(c.panel.background);
  }
}

}  // namespace
}  // namespace costs
