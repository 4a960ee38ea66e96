/*
 * Converts between the six-byte real and a double by taking the number apart into exponent,
 * fraction and sign. Both directions use the same bias and mask, and Pack lays out the bytes for
 * the encoder.
 */
#include "formats/prx/real48.h"

#include <cmath>

namespace formats::prx {

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr uint8_t kSignBit = 0x80;

// The fraction must fit in 39 bits: a bit 39 would land on the sign bit of byte 5.
Real48 Pack(uint8_t exponent, uint64_t fraction, bool negative) {
  Real48 real{};
  real[0] = exponent;
  for (int i = 1; i <= 5; ++i) {
    real[size_t(i)] = uint8_t(fraction & 0xFF);
    fraction >>= 8;
  }
  if (negative) real[5] |= kSignBit;
  return real;
}

}  // namespace

double Real48ToDouble(const Real48& real) {
  if (real[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | real[size_t(i)];
  // Drops the sign, which the loop brought in as bit 39.
  fraction &= kFractionMask;
  const double mantissa = 1.0 + std::ldexp(double(fraction), -kFractionBits);
  const double magnitude = std::ldexp(mantissa, int(real[0]) - kBias);
  return (real[5] & kSignBit) ? -magnitude : magnitude;
}

Real48 DoubleToReal48(double value) {
  if (std::isnan(value) || value == 0.0) return Real48{};
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return Pack(0xFF, kFractionMask, negative);
  int exponent = 0;
  // frexp gives magnitude = m * 2^exponent with m in [0.5, 1): the hidden bit is m's first.
  const double m = std::frexp(magnitude, &exponent);
  // Doubling m into [1, 2) takes one from the exponent: 35 is 0.546875 * 2^6, or 1.09375 * 2^5.
  --exponent;
  auto fraction = uint64_t(std::llround(std::ldexp(m * 2.0 - 1.0, kFractionBits)));
  if (fraction > kFractionMask) {  // rounded up to the next power of two
    fraction = 0;
    ++exponent;
  }
  const int biased = exponent + kBias;
  // Exponent byte 0 is kept for the value 0.
  if (biased < 1) return Real48{};
  if (biased > 0xFF) return Pack(0xFF, kFractionMask, negative);
  return Pack(uint8_t(biased), fraction, negative);
}

}  // namespace formats::prx
