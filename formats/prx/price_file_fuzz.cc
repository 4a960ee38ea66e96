// libFuzzer target: any file bytes through the price reader, as QUILMAR's costs and the price
// editor load a PRX, and every 6-byte real the bytes hold through the conversions. A file is valid
// only with its mark, and then gives its seven rates as they stand; the file built from a table
// is 79 bytes that read back as the same table, its text and mark in place; and a real's value
// converts back to a pattern of the same value (the same pattern unless its exponent is 0).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "formats/prx/price_file.h"

namespace {

namespace prx = formats::prx;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "PRX: %s\n", what);
  std::abort();
}

void CheckReal(const prx::Real48& real) {
  const double value = prx::Real48ToDouble(real);
  Require(std::isfinite(value) && std::fabs(value) < 0x1p127, "a real outside its range");
  const prx::Real48 again = prx::DoubleToReal48(value);
  Require(prx::Real48ToDouble(again) == value, "a real's value converted back otherwise");
  if (real[0] != 0) Require(again == real, "a real's pattern converted back otherwise");
  if (real[0] == 0) Require(value == 0.0, "a zero exponent with a value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (size_t at = 0; at + 6 <= size; at += 6) {
    prx::Real48 real;
    std::copy_n(data + at, 6, real.begin());
    CheckReal(real);
  }
  const prx::PriceTable before = prx::DefaultPriceTable();
  prx::PriceTable table = before;
  const prx::PriceFileCheck check = prx::ReadPriceFile(bytes, table);
  const bool marked = size > prx::kMarkOffset && data[prx::kMarkOffset] == prx::kValidMark;
  Require((check == prx::PriceFileCheck::kValid) == marked, "validity not the mark's");
  if (!marked) {
    Require(table.rates == before.rates, "a file not valid changed the table");
    return 0;
  }
  for (size_t i = 0; i < prx::kRateCount; ++i) {
    Require(
        std::equal(table.rates[i].begin(), table.rates[i].end(), data + prx::kRatesOffset + 6 * i),
        "a rate not as the file holds it");
  }
  const prx::PriceFileBytes built = prx::BuildPriceFile(table);
  Require(std::equal(prx::kPriceFileText.begin(), prx::kPriceFileText.end(), built.begin(),
                     [](char a, uint8_t b) { return uint8_t(a) == b; }),
          "the built file without its text");
  prx::PriceTable again = prx::DefaultPriceTable();
  Require(prx::ReadPriceFile(built, again) == prx::PriceFileCheck::kValid,
          "the built file not valid");
  Require(again.rates == table.rates, "the built file reads back as another table");
  // The filler is the tail of a copy of the 3611 rate.
  Require(built[34] == table.rates[0][4] && built[35] == table.rates[0][5],
          "the filler not the 3611 rate's");
  // A rate the editor stores comes back as stored.
  for (uint16_t service = 1; service <= prx::kRateCount; ++service) {
    const double rate = table.Rate(service);
    prx::PriceTable set = table;
    set.SetRate(service, rate);
    Require(set.Rate(service) == rate, "a rate stored again changed");
  }
  return 0;
}
