// The price table of the kiosk services and its 79-byte PRX file:
//
//   offset  size  contents
//        0    34  "Fichier de définition des PRIX." and 0Ah 0Dh 1Ah, so that TYPE shows it
//       34     2  filler: the last two bytes of a copy of the 3611 rate
//       36    42  the seven rates, 6 bytes each, in table order
//       78     1  "#", the validity mark
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/prx/real48.h"

namespace formats::prx {

inline constexpr int kRateCount = 7;

// The services in table order; index 0 (no service identified) is not in the table.
inline constexpr std::array<std::string_view, kRateCount + 1> kServiceNames = {
    "????", "3611", "3613", "3614", "3615", "3616", "3617", "AUTRE",
};
static_assert(kServiceNames.size() == kRateCount + 1);
inline constexpr uint16_t kOtherService = 7;

// Centimes per minute, as compiled in.
inline constexpr std::array<uint16_t, kRateCount> kDefaultRates = {35, 13, 37, 98, 125, 219, 100};
static_assert(kDefaultRates.size() == kRateCount);

// Seven rates in centimes per minute, held as the file holds them.
struct PriceTable {
  std::array<Real48, kRateCount> rates{};

  // Service index 1..7; any other index has the rate 0.
  double Rate(uint16_t serviceIndex) const;
  void SetRate(uint16_t serviceIndex, double centimesPerMinute);
};
PriceTable DefaultPriceTable();

inline constexpr size_t kPriceFileSize = 79;
inline constexpr size_t kRatesOffset = 36;
inline constexpr size_t kMarkOffset = 78;
inline constexpr uint8_t kValidMark = '#';
// CP437 (\202 é).
inline constexpr std::string_view kPriceFileText = "Fichier de d\202finition des PRIX.\n\r\x1A";
static_assert(kPriceFileText.size() == 34);

using PriceFileBytes = std::array<uint8_t, kPriceFileSize>;
PriceFileBytes BuildPriceFile(const PriceTable& table);

enum class PriceFileCheck : uint8_t { kValid, kNotValid };
// A file's bytes as read: valid only with "#" at offset 78, and then its rates replace `table`'s;
// a shorter file is not valid. The table is left alone otherwise.
PriceFileCheck ReadPriceFile(std::span<const uint8_t> bytes, PriceTable& table);

}  // namespace formats::prx
