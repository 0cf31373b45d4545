#pragma once

// Whether number cells can be added in double precision with the very bits that extended precision
// gives. A sum is exact in either when all of its partial sums are: when every cell is a multiple
// of 2^low, each below 2^(high + 1) in magnitude, lines * 2^(high + 1 - low) <= 2^53 and
// lines * 2^(high + 1) <= 2^1024, every partial sum of any of the lines, in any order and grouping,
// is a multiple of 2^low of fewer than 2^53 units below the largest double, which a double holds
// exactly. Whole numbers, halves and quarters of amounts far
// below 2^53 are; decimal fractions such as 0.1 are not (nor infinities and NaNs).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace morvanix {

class TDoubleExactness {
 public:
  // Takes cell into the bounds of the cells seen.
  void See(double cell) {
    uint64_t bits;
    std::memcpy(&bits, &cell, sizeof bits);
    const auto biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
    uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
    if (biased != 0) significand |= uint64_t{1} << 52;
    // A cell is significand * 2^(scale - 1075) and below 2^(scale - 1022); a zero bounds nothing.
    const int32_t scale = std::max(biased, 1);
    const int32_t lowest =
        significand != 0 ? scale + std::countr_zero(significand) : kNoLowestBit;
    HighestScale = std::max(HighestScale, scale);
    LowestBit = std::min(LowestBit, lowest);
  }

  // Whether any sums of at most lines of the cells seen are exact in double precision.
  bool Holds(uint64_t lines) const {
    const auto linesBits = static_cast<int32_t>(std::bit_width(lines > 1 ? lines - 1 : 0));
    // lines * 2^(high + 1 - low) <= 2^53, where high + 1 - low = HighestScale + 53 - LowestBit;
    // and lines * 2^(high + 1) <= 2^1024, so that no partial sum overflows (nor is a cell an
    // infinity or a NaN).
    return linesBits + HighestScale <= LowestBit && linesBits + HighestScale <= 2046;
  }

 private:
  static constexpr int32_t kNoLowestBit = 1 << 20;  // above every cell's, so a zero changes nothing

  int32_t HighestScale = 1;
  int32_t LowestBit = kNoLowestBit;
};

}  // namespace morvanix
