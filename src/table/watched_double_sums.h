#pragma once

// Additions in double precision that watch whether any of them rounded. When none did, every
// partial sum is the exact sum of its terms; extended precision, which holds every double, then
// gives those same partial sums, so the double sum has the very bits of the extended one. Whole
// numbers, halves and quarters far below 2^53 add so; decimal fractions such as 0.1 mostly do not,
// nor do sums that overflow, infinities or NaNs.

#include <cfloat>

// The error of an addition is found exactly only when each operation rounds to double.
static_assert(FLT_EVAL_METHOD == 0, "the watched sums need double arithmetic done in double");

namespace morvanix {

class TWatchedDoubleSums {
 public:
  // sum + cell in double precision, noting whether the addition rounded: its error, found by the
  // error-free transformation of two doubles' sum (Knuth's TwoSum), is then other than zero, or a
  // NaN after an overflow or for an infinity or a NaN among the terms.
  double Add(double sum, double cell) {
    const double total = sum + cell;
    const double cellPart = total - sum;
    const double error = (sum - (total - cellPart)) + (cell - cellPart);
    Rounded |= !(error == 0);
    return total;
  }

  // Whether an addition so far rounded.
  bool AnyRounded() const { return Rounded; }

 private:
  bool Rounded = false;
};

}  // namespace morvanix
