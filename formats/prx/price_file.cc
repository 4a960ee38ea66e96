#include "formats/prx/price_file.h"

#include <algorithm>

namespace formats::prx {

double PriceTable::Rate(uint16_t serviceIndex) const {
  if (serviceIndex < 1 || serviceIndex > kRateCount) return 0.0;
  return Real48ToDouble(rates[serviceIndex - 1u]);
}

void PriceTable::SetRate(uint16_t serviceIndex, double centimesPerMinute) {
  if (serviceIndex < 1 || serviceIndex > kRateCount) return;
  rates[serviceIndex - 1u] = DoubleToReal48(centimesPerMinute);
}

PriceTable DefaultPriceTable() {
  PriceTable table;
  for (uint16_t i = 1; i <= kRateCount; ++i) table.SetRate(i, kDefaultRates[i - 1u]);
  return table;
}

PriceFileBytes BuildPriceFile(const PriceTable& table) {
  // As the file was always made: the 3611 rate seven times and the other six rates, the text
  // written over the first records, and the mark after them. The filler is what the text leaves
  // of the sixth copy.
  PriceFileBytes bytes{};
  auto out = bytes.begin();
  for (int i = 0; i < kRateCount; ++i)
    out = std::copy(table.rates[0].begin(), table.rates[0].end(), out);
  for (int i = 1; i < kRateCount; ++i) {
    out = std::copy(table.rates[size_t(i)].begin(), table.rates[size_t(i)].end(), out);
  }
  std::copy(kPriceFileText.begin(), kPriceFileText.end(), bytes.begin());
  bytes[kMarkOffset] = kValidMark;
  return bytes;
}

PriceFileCheck ReadPriceFile(std::span<const uint8_t> bytes, PriceTable& table) {
  if (bytes.size() <= kMarkOffset || bytes[kMarkOffset] != kValidMark) {
    return PriceFileCheck::kNotValid;
  }
  for (size_t i = 0; i < kRateCount; ++i) {
    std::copy_n(bytes.begin() + std::ptrdiff_t(kRatesOffset + 6 * i), 6, table.rates[i].begin());
  }
  return PriceFileCheck::kValid;
}

}  // namespace formats::prx
