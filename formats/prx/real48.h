// The 6-byte real of the price files and of the price table in memory: byte 0 the exponent with
// a bias of 129 (0 means the value 0), bytes 1-5 a 39-bit fraction, least significant byte first,
// with bit 7 of byte 5 as the sign. Every bit pattern has a value; every whole number of up to
// 39 significant bits, which includes every rate the price editor takes, converts both ways
// exactly.
#pragma once

#include <array>
#include <cstdint>

namespace formats::prx {

using Real48 = std::array<uint8_t, 6>;

// The value of any pattern, a finite double (the largest is just under 2^127).
double Real48ToDouble(const Real48& real);
// The nearest pattern, the fraction rounded to 39 bits; values too small for the exponent give 0,
// too large give the largest pattern of their sign, and a NaN gives 0.
Real48 DoubleToReal48(double value);

}  // namespace formats::prx
