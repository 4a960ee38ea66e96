/*
 * Checks the six-byte real conversions first and then the price file that rests on them. Expected
 * bytes are written out by hand, so a mistake shared by the writing and the reading side cannot
 * cancel itself out. The file cases start from DefaultPriceTable, change rates through SetRate,
 * and go through BuildPriceFile and ReadPriceFile in memory, without touching a disk.
 */
#include "formats/prx/price_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "formats/prx/real48.h"

namespace formats::prx {
namespace {

// One value and its exact pattern. For 35 = 1.09375 * 2^5 the exponent byte is 5 + 129 = 134
// (0x86), and the fraction 0.09375 is 12/128, which puts 0x0C in the last byte; -35 only adds the
// sign bit, giving 0x8C.
struct RealCase {
  double value;
  Real48 bytes;
};

// Both ways: every rate the compiled-in table holds, the ends of what the editor takes, a
// fraction of a centime and a negative value.
constexpr RealCase kRealCases[] = {
    {35, {0x86, 0x00, 0x00, 0x00, 0x00, 0x0C}},  {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},   {13, {0x84, 0x00, 0x00, 0x00, 0x00, 0x50}},
    {37, {0x86, 0x00, 0x00, 0x00, 0x00, 0x14}},  {98, {0x87, 0x00, 0x00, 0x00, 0x00, 0x44}},
    {125, {0x87, 0x00, 0x00, 0x00, 0x00, 0x7A}}, {219, {0x88, 0x00, 0x00, 0x00, 0x00, 0x5B}},
    {100, {0x87, 0x00, 0x00, 0x00, 0x00, 0x48}}, {9999, {0x8E, 0x00, 0x00, 0x00, 0x3C, 0x1C}},
    {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}}, {-35, {0x86, 0x00, 0x00, 0x00, 0x00, 0x8C}},
    {-1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
};

TEST(Real48, ValuesAndBytesBothWays) {
  for (const RealCase& c : kRealCases) {
    // Exact comparison is right in both directions because every value in the table fits the
    // 39-bit fraction, so no rounding takes part.
    EXPECT_EQ(DoubleToReal48(c.value), c.bytes) << c.value;
    EXPECT_EQ(Real48ToDouble(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, EveryRateTheEditorTakesComesBackExactly) {
  // 9999 is below 2^14, so it needs at most 13 of the 39 fraction bits.
  for (int centimes = 0; centimes <= 9999; ++centimes) {
    ASSERT_EQ(Real48ToDouble(DoubleToReal48(centimes)), double(centimes)) << centimes;
  }
}

// Patterns a file may hold whatever wrote it: each has a finite value, and the exponent 0 means
// 0 whatever the other bytes say.
TEST(Real48, EveryPatternHasAFiniteValue) {
  struct Case {
    Real48 bytes;
    double value;
  };
  // The expected values follow from the exponent byte: 0xFF gives 255 - 129 = 126 and 0x01 gives 1
  // - 129 = -128. A fraction of all ones adds 1 - 2^-39 to the leading 1.
  const Case cases[] = {
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0},
      {{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, std::ldexp(1.0, 126)},
      {{0xFF, 0x00, 0x00, 0x00, 0x00, 0x80}, -std::ldexp(1.0, 126)},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)},
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, std::ldexp(1.0, -128)},
  };
  for (const Case& c : cases) EXPECT_EQ(Real48ToDouble(c.bytes), c.value);
  for (int e = 0; e < 256; ++e) {
    // The four top bytes pair each sign with the top seven fraction bits all clear and all set.
    for (uint8_t top : {0x00, 0x7F, 0x80, 0xFF}) {
      const Real48 bytes{uint8_t(e), 0xFF, 0x00, 0xAA, 0x55, top};
      ASSERT_TRUE(std::isfinite(Real48ToDouble(bytes))) << e;
    }
  }
}

// Covers both ends of the exponent and the rounding carry: for 2 - 2^-45 the scaled fraction is
// 2^39 - 2^-6, which rounds to 2^39, one more than 39 bits hold, so the result must be the pattern
// of 2.0.
TEST(Real48, ValuesOutsideTheRangeAreHeldAtItsEnds) {
  const Real48 largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(DoubleToReal48(1e300), largest);
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(DoubleToReal48(1e-300), Real48{});
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::quiet_NaN()), Real48{});
  // A fraction that rounds up carries into the exponent.
  EXPECT_EQ(DoubleToReal48(2.0 - std::ldexp(1.0, -45)), DoubleToReal48(2.0));
}

// The compiled-in table as a file, written out by hand.
constexpr char kDefaultFileBytes[] =
    "Fichier de d\x82"
    "finition des PRIX.\x0A\x0D\x1A"  // the text, LF CR and the end of what TYPE shows
    "\x00\x0C"                        // the end of a copy of the 3611 rate
    "\x86\x00\x00\x00\x00\x0C"        // 3611: 35
    "\x84\x00\x00\x00\x00\x50"        // 3613: 13
    "\x86\x00\x00\x00\x00\x14"        // 3614: 37
    "\x87\x00\x00\x00\x00\x44"        // 3615: 98
    "\x87\x00\x00\x00\x00\x7A"        // 3616: 125
    "\x88\x00\x00\x00\x00\x5B"        // 3617: 219
    "\x87\x00\x00\x00\x00\x48"        // others: 100
    "#";
// sizeof also counts the literal's closing NUL, which is not part of the file.
static_assert(sizeof kDefaultFileBytes - 1 == kPriceFileSize);
// Built from a pointer range because the bytes include zeros, at which a C string would end.
const std::vector<uint8_t> kDefaultFile(kDefaultFileBytes,
                                        kDefaultFileBytes + sizeof kDefaultFileBytes - 1);

TEST(PriceFile, TheCompiledInTableByteForByte) {
  const PriceFileBytes bytes = BuildPriceFile(DefaultPriceTable());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), kDefaultFile);
}

// Six copies of the first rate fill offsets 0 to 35 and the text covers 0 to 33, so bytes 4 and 5
// of the sixth copy show through. For 9999 those are 0x3C and 0x1C.
TEST(PriceFile, FillerFollowsTheFirstRate) {
  PriceTable table = DefaultPriceTable();
  table.SetRate(1, 9999);
  const PriceFileBytes bytes = BuildPriceFile(table);
  EXPECT_EQ(bytes[34], 0x3C);
  EXPECT_EQ(bytes[35], 0x1C);
}

// Rates 4 and 7 differ from their defaults of 98 and 100, so each case shows whether the table was
// replaced or kept.
TEST(PriceFile, ReadingKeepsTheTableUnlessTheMarkIsThere) {
  PriceTable changed = DefaultPriceTable();
  changed.SetRate(4, 150);
  changed.SetRate(7, 0);
  const PriceFileBytes good = BuildPriceFile(changed);
  std::vector<uint8_t> unmarked(good.begin(), good.end());
  unmarked[78] = '$';
  // Holds offsets 0 to 77, one byte short of the mark, so the size test must reject it before the
  // mark is looked at.
  const std::vector<uint8_t> shortFile(good.begin(), good.begin() + 78);
  // The size is a minimum: bytes after the mark are ignored.
  std::vector<uint8_t> longer(good.begin(), good.end());
  longer.push_back(0x1A);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    PriceFileCheck check;
    double rate4;
  };
  const Case cases[] = {
      {"good", {good.begin(), good.end()}, PriceFileCheck::kValid, 150},
      {"followed by an end marker", longer, PriceFileCheck::kValid, 150},
      {"marked wrongly", unmarked, PriceFileCheck::kNotValid, 98},
      {"short", shortFile, PriceFileCheck::kNotValid, 98},
      {"empty", {}, PriceFileCheck::kNotValid, 98},
  };
  for (const Case& c : cases) {
    PriceTable table = DefaultPriceTable();
    EXPECT_EQ(ReadPriceFile(c.bytes, table), c.check) << c.what;
    EXPECT_EQ(table.Rate(4), c.rate4) << c.what;
    // A stored rate of 0 must replace the default 100 just as another rate would.
    EXPECT_EQ(table.Rate(7), c.check == PriceFileCheck::kValid ? 0 : 100) << c.what;
  }
}

// Tries the indices on both sides of each end of the range 1 to 7.
TEST(PriceTable, ServicesOutsideTheTableCostNothing) {
  const PriceTable table = DefaultPriceTable();
  EXPECT_EQ(table.Rate(0), 0);
  EXPECT_EQ(table.Rate(8), 0);
  EXPECT_EQ(table.Rate(1), 35);
  EXPECT_EQ(table.Rate(7), 100);
}

}  // namespace
}  // namespace formats::prx
