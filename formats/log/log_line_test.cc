/*
 * Checks that a connection record survives the trip between text and values, and that a line
 * without its shape is kept as plain text. Raw lines go through ParseLogLine, whose standard flag
 * tells whether the text was brought to the fixed columns; ReadStandardLine then takes its values
 * from those columns, and FormatLogRecord works the other way. A pseudo-random mix of record
 * pieces goes through the same parse and read, with checks on lengths, fixed characters and value
 * bounds.
 */
#include "formats/log/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace formats::log {
namespace {

// One raw line and what the parse must make of it. A line that fails the record's shape is not an
// error: it comes back with standard false and its letters a to z upper-cased, while bytes such as
// \x85 and \x82 stay as they are.
struct ParseCase {
  const char* name;
  std::string raw;
  bool standard;
  std::string text;  // the normalised line, or the upper-cased raw line
};

// "\x85" is "à" in code page 437.
const ParseCase kParseCases[] = {
    {"the example line",
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.", true,
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs."},
    {"QUILMAR's own record",
     "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs.", true,
     "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs."},
    {"lower case and compact",
     "le 12/11/1995 \x85 23:59:58 sur le 3617 --> 12h,30m, 1s soit 123.45 francs.", true,
     "Le 12/11/1995 \x85 23:59:58 sur le 3617  -->  12h,30m, 1s SOIT 123.45 francs."},
    {"AUTRE", "Le  1/ 2/1994 \x85  9: 5: 7 sur le AUTRE -->   0h, 4m,12s SOIT   2.35 francs.", true,
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le AUTRE -->   0h, 4m,12s SOIT   2.35 francs."},
    {"unknown service and cost",
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le ????  -->   0h, 4m,12s SOIT ???.?? francs.", true,
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le ????  -->   0h, 4m,12s SOIT   0.00 francs."},
    {"two-character service",
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le 36 -->   0h, 4m,12s SOIT   2.35 francs.", true,
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le  36   -->   0h, 4m,12s SOIT   2.35 francs."},
    {"no service at all", "Le  1/ 2/1994 \x85  9: 5: 7 sur le -->   0h, 4m,12s SOIT   2.35 francs.",
     true, "Le  1/ 2/1994 \x85  9: 5: 7 sur le       -->   0h, 4m,12s SOIT   2.35 francs."},
    {"three-character service",
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le 361 -->   0h, 4m,12s SOIT   2.35 francs.", false,
     "LE  1/ 2/1994 \x85  9: 5: 7 SUR LE 361 -->   0H, 4M,12S SOIT   2.35 FRANCS."},
    {"a 12-hour connection",
     "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  -->  12h, 0m, 0s SOIT 999.99 francs.", true,
     "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  -->  12h, 0m, 0s SOIT 999.99 francs."},
    {"999 hours", "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  --> 999h,59m,59s SOIT 999.99 francs.",
     true, "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  --> 999h,59m,59s SOIT 999.99 francs."},
    {"1000 francs keeps three figures",
     "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  -->   1h, 0m, 0s SOIT 1000.00 francs.", true,
     "Le 31/12/1999 \x85 23: 0: 0 sur le 3614  -->   1h, 0m, 0s SOIT 000.00 francs."},
    {"two-digit year",
     "Le 01/02/94 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.", false,
     "LE 01/02/94 \x85  9: 5: 7 SUR LE 3615  -->   0H, 4M,12S SOIT   2.35 FRANCS."},
    {"markers out of order",
     "H Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.", false,
     "H LE  1/ 2/1994 \x85  9: 5: 7 SUR LE 3615  -->   0H, 4M,12S SOIT   2.35 FRANCS."},
    {"no hour digit",
     "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   xh, 4m,12s SOIT   2.35 francs.", false,
     "LE  1/ 2/1994 \x85  9: 5: 7 SUR LE 3615  -->   XH, 4M,12S SOIT   2.35 FRANCS."},
    {"one slash only",
     "Le  1- 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.", false,
     "LE  1- 2/1994 \x85  9: 5: 7 SUR LE 3615  -->   0H, 4M,12S SOIT   2.35 FRANCS."},
    {"the header", "*                        Q U I L M A R VERSION 2.32                         *",
     false, "*                        Q U I L M A R VERSION 2.32                         *"},
    {"an empty line", "", false, ""},
    {"a note",
     "Appel du 3 mars: facture contest\x82"
     "e",
     false,
     "APPEL DU 3 MARS: FACTURE CONTEST\x82"
     "E"},
};

TEST(ParseLogLine, TableOfLines) {
  for (const ParseCase& c : kParseCases) {
    const ParsedLine parsed = ParseLogLine(c.raw);
    EXPECT_EQ(parsed.standard, c.standard) << c.name;
    EXPECT_EQ(parsed.text, c.text) << c.name;
    if (parsed.standard) {
      EXPECT_EQ(parsed.text.size(), kStandardLineLength) << c.name;
    }
  }
}

TEST(ParseLogLine, LongLineIsUsedForItsFirst255Characters) {
  const std::string record =
      "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.";
  // The record takes 74 characters, so 226 x's bring the line to 300. The markers stand within the
  // first 255, and what follows "francs." does not stop the line from being standard.
  const std::string longNote = record + std::string(300 - record.size(), 'x');
  const ParsedLine parsed = ParseLogLine(longNote);
  EXPECT_TRUE(parsed.standard);
  // A marker that stands only past character 255 is not seen.
  const ParsedLine cut = ParseLogLine(std::string(250, ' ') + record);
  // After 250 blanks just five characters of the record, "Le  1", fall within the 255, so the
  // slashes and the later markers are cut off. The text kept is the cut line, hence a size of
  // exactly the limit.
  EXPECT_FALSE(cut.standard);
  EXPECT_EQ(cut.text.size(), kMaxLineLength);
}

// The values expected from a line already in its fixed columns. The service keeps the five
// characters of its field, blanks included, so "3615 " and " 36  " are compared unstripped;
// seconds is the whole duration, so 0h, 4m,12s is 4 * 60 + 12 = 252.
struct ValuesCase {
  std::string line;  // a normalised line
  int day, month, year, hour;
  const char* service;
  uint32_t seconds;
  double cost;
};

TEST(ReadStandardLine, ValuesReadBack) {
  // The rows take the fields to their edges: 999h,59m,59s is 999 * 3600 + 59 * 60 + 59 = 3599999
  // seconds, and a day, month or hour of 99 must come back as it stands, since reading makes no
  // calendar check.
  const ValuesCase cases[] = {
      {"Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.", 1, 2, 1994,
       9, "3615 ", 252, 2.35},
      {"Le 31/12/1999 \x85 23: 0: 0 sur le 3614  -->  12h, 0m, 0s SOIT 999.99 francs.", 31, 12,
       1999, 23, "3614 ", 43200, 999.99},
      {"Le 31/12/1999 \x85 23: 0: 0 sur le 3614  --> 999h,59m,59s SOIT 999.99 francs.", 31, 12,
       1999, 23, "3614 ", 3599999, 999.99},
      {"Le  1/ 2/1994 \x85  9: 5: 7 sur le ????  -->   0h, 4m,12s SOIT   0.00 francs.", 1, 2, 1994,
       9, "???? ", 252, 0.0},
      {"Le 99/99/1994 \x85 99: 5: 7 sur le  36   -->   0h, 0m, 0s SOIT   0.05 francs.", 99, 99,
       1994, 99, " 36  ", 0, 0.05},
  };
  for (const ValuesCase& c : cases) {
    const LineValues v = ReadStandardLine(c.line);
    EXPECT_EQ(v.day, c.day) << c.line;
    EXPECT_EQ(v.month, c.month) << c.line;
    EXPECT_EQ(v.year, c.year) << c.line;
    EXPECT_EQ(v.hour, c.hour) << c.line;
    EXPECT_EQ(v.service, c.service) << c.line;
    EXPECT_EQ(v.durationSeconds, c.seconds) << c.line;
    EXPECT_DOUBLE_EQ(v.cost, c.cost) << c.line;
  }
}

TEST(FormatLogRecord, RecordLinesAsQuilmarWritesThem) {
  struct Case {
    LogRecord record;
    std::string line;
  };
  const Case cases[] = {
      {{5, 3, 2001, 9, 5, 7, "3615", 0, 3, 12, 3.92},
       "Le  5/ 3/2001 \x85  9: 5: 7 sur le 3615  -->   0h, 3m,12s SOIT   3.92 francs."},
      {{28, 12, 1994, 23, 59, 0, "AUTRE", 12, 0, 0, 123.5},
       "Le 28/12/1994 \x85 23:59: 0 sur le AUTRE -->  12h, 0m, 0s SOIT 123.50 francs."},
      {{1, 1, 1995, 0, 0, 0, "????", 0, 0, 9, 0.0},
       "Le  1/ 1/1995 \x85  0: 0: 0 sur le ????  -->   0h, 0m, 9s SOIT ???.?? francs."},
      {{1, 1, 1995, 0, 0, 0, "3617", 20, 0, 0, 1234.5},
       "Le  1/ 1/1995 \x85  0: 0: 0 sur le 3617  -->  20h, 0m, 0s SOIT 1234.50 francs."},
  };
  for (const Case& c : cases) {
    const std::string line = FormatLogRecord(c.record);
    EXPECT_EQ(line, c.line);
    // Every record below 1000 francs is a standard line that reads back as it was written.
    if (c.record.cost >= 1000) continue;
    const ParsedLine parsed = ParseLogLine(line);
    // ASSERT rather than EXPECT: ReadStandardLine expects a normalised line, so it must not be
    // given one that the parse left as plain text.
    ASSERT_TRUE(parsed.standard) << line;
    const LineValues v = ReadStandardLine(parsed.text);
    EXPECT_EQ(v.day, c.record.day);
    EXPECT_EQ(v.month, c.record.month);
    EXPECT_EQ(v.year, c.record.year);
    EXPECT_EQ(v.hour, c.record.hour);
    EXPECT_EQ(v.durationSeconds,
              uint32_t(c.record.durationHours * 3600 + c.record.durationMinutes * 60 +
                       c.record.durationSeconds));
  }
}

TEST(LogHeader, IsTwoHundredThirtyNineBytesWithItsMark) {
  size_t bytes = 0;
  int marked = 0;
  for (std::string_view line : kLogHeader) {
    bytes += line.size() + 2;
    // The mark is looked for in the text as it comes out of the parse, not in the raw string, and
    // must stand on one header line and no other.
    if (ParseLogLine(line).text.find(kHeaderMark) != std::string::npos) ++marked;
  }
  EXPECT_EQ(bytes, 239u);
  EXPECT_EQ(marked, 1);
}

}  // namespace
}  // namespace formats::log

namespace formats::log {
namespace {

// Lines assembled from the pieces a record is made of, in random orders and with random
// characters between them: whatever the line, a standard result is 74 characters with every
// character outside the fields as the template has it, and the values read back stay in range.
TEST(ParseLogLine, AnyMixOfPiecesGivesAWellFormedResult) {
  const std::string_view pieces[] = {"Le ",  "/",   " \x85 ", ":",       " sur le ", "-->",  "h,",
                                     "m,",   "s ",  "SOIT ",  "francs.", " ",        "9",    "12",
                                     "1994", "???", "AUTRE",  ".",       "3615",     "\x1A", "\r",
                                     "\xFF", "x",   "H",      "M"};
  // The positions (1-based) the parse may fill.
  auto isField = [](size_t n) {
    // Counted on the sample record: day 4-5, month 7-8, year 10-13, time 17-18, 20-21 and 23-24,
    // service 33-37, duration 43-45, 48-49 and 52-53, francs 61-63, centimes 65-66. The rest of
    // the 74 is fixed text, and a change to the template's columns must be followed here.
    return (n >= 4 && n <= 5) || (n >= 7 && n <= 8) || (n >= 10 && n <= 13) ||
           (n >= 17 && n <= 18) || (n >= 20 && n <= 21) || (n >= 23 && n <= 24) ||
           (n >= 33 && n <= 37) || (n >= 43 && n <= 45) || (n >= 48 && n <= 49) ||
           (n >= 52 && n <= 53) || (n >= 61 && n <= 63) || (n >= 65 && n <= 66);
  };
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a short cycle, so bits 16 to 30 are taken,
    // giving 0 to 32767.
    return (seed >> 16) & 0x7FFF;
  };
  int standard = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int count = int(next() % 40);
    for (int j = 0; j < count; ++j) line += pieces[next() % std::size(pieces)];
    // Now and then a whole record with one piece changed.
    if (i % 3 == 0) {
      line = "Le  1/ 2/1994 \x85  9: 5: 7 sur le 3615  -->   0h, 4m,12s SOIT   2.35 francs.";
      // One character is overwritten by the first of a piece, so the length stays 74. A digit put
      // in a field can leave the line standard, while a hit on a marker can spoil it.
      line[next() % line.size()] = pieces[next() % std::size(pieces)][0];
    }
    const ParsedLine parsed = ParseLogLine(line);
    if (!parsed.standard) {
      EXPECT_LE(parsed.text.size(), kMaxLineLength);
      continue;
    }
    ++standard;
    ASSERT_EQ(parsed.text.size(), kStandardLineLength) << line;
    for (size_t n = 1; n <= kStandardLineLength; ++n) {
      if (!isField(n)) {
        ASSERT_EQ(parsed.text[n - 1], kStandardTemplate[n - 1]) << line;
      }
    }
    const LineValues v = ReadStandardLine(parsed.text);
    EXPECT_LE(v.day, 99);
    EXPECT_LE(v.month, 99);
    // Minutes and seconds are bounded by their two digits, not by 59: the largest value is 999 *
    // 3600 + 99 * 60 + 99 = 3602439.
    EXPECT_LE(v.durationSeconds, 999u * 3600 + 99 * 60 + 99);
    EXPECT_LE(v.cost, 999.99);
  }
  // The changed records keep many standard lines in the mix.
  EXPECT_GT(standard, 1000);
}

}  // namespace
}  // namespace formats::log
