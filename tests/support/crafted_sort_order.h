#pragma once

// The classic quadratic input of a middle-pivot quicksort, made for the typed array's partition
// (TBaseList::QuickSort): keys 0 .. n - 1 placed so that the middle element of every part it
// reaches holds the smallest key left, and each partition step splits off that one element.

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace morvanix::testing {

inline std::vector<int32_t> OrderAgainstMiddlePivot(int32_t n) {
  // at[k]: the input position whose element stands at list position k as the steps move them.
  std::vector<int32_t> at(static_cast<size_t>(n));
  std::iota(at.begin(), at.end(), 0);
  std::vector<int32_t> keys(static_cast<size_t>(n));
  for (int32_t l = 0; l < n; ++l) {
    // The part l .. n - 1: its middle element is the pivot, the smallest key left; the step
    // exchanges it with the first element and goes on with l + 1 .. n - 1.
    const auto middle = static_cast<size_t>((static_cast<uint32_t>(l) + (n - 1)) >> 1);
    keys[static_cast<size_t>(at[middle])] = l;
    std::swap(at[static_cast<size_t>(l)], at[middle]);
  }
  return keys;
}

}  // namespace morvanix::testing
