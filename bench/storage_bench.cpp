// Timings of the storage primitives: sorting a typed array, in ordinary orders and in one crafted
// against the middle pivot. Prints figures only; nothing here is a test.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "storage/base_list.h"
#include "support/crafted_sort_order.h"

using namespace morvanix;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Elements arrive as untyped pointers, so the 4 bytes are copied out rather than read through a
// cast that might be misaligned. Comparing instead of subtracting keeps the sign right for values
// whose difference would overflow.
int CompareInts(void*, const void* a, const void* b) {
  int32_t x, y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return x < y ? -1 : x > y ? 1 : 0;
}

int CompareDoubles(void*, const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x < y ? -1 : x > y ? 1 : 0;
}

// The seed is fixed, so a repeated run sorts the same data: integers with many duplicates, and
// doubles that seldom repeat.
void BenchSort(int32_t n) {
  std::mt19937 random(1);
  TBaseList ints;
  TBaseList doubles(8);
  for (int32_t i = 0; i < n; ++i) {
    int32_t v = static_cast<int32_t>(random() % 1000);
    double d = static_cast<double>(random()) / 7.0;
    ints.Add(&v);
    doubles.Add(&d);
  }
  auto start = Clock::now();
  ints.Sort(CompareInts, nullptr);
  std::printf("sort %d ints (1000 distinct values): %.1f ms\n", n, Milliseconds(start));
  start = Clock::now();
  doubles.Sort(CompareDoubles, nullptr);
  std::printf("sort %d doubles: %.1f ms\n", n, Milliseconds(start));
  // The first sort left ints in order, so this one has to come after it to measure already sorted
  // input.
  start = Clock::now();
  ints.Sort(CompareInts, nullptr);
  std::printf("sort %d sorted ints: %.1f ms\n", n, Milliseconds(start));
}

int CountedCompareInts(void* context, const void* a, const void* b) {
  ++*static_cast<int64_t*>(context);
  return CompareInts(nullptr, a, b);
}

// The keys 0 .. n - 1 in the order crafted against the middle pivot (without a depth bound the
// partition takes n * n / 2 comparisons), and the same keys shuffled.
void BenchCraftedSort(int32_t n) {
  std::vector<int32_t> crafted = testing::OrderAgainstMiddlePivot(n);
  std::vector<int32_t> shuffled = crafted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
  const std::pair<const char*, const std::vector<int32_t>*> orders[] = {
      {"in the order crafted against the middle pivot", &crafted}, {"shuffled", &shuffled}};
  for (const auto& [name, keys] : orders) {
    TBaseList ints;
    for (int32_t key : *keys) ints.Add(&key);
    int64_t compares = 0;
    auto start = Clock::now();
    ints.Sort(CountedCompareInts, &compares);
    std::printf("sort %d ints %s: %.1f ms, %.2f * n * log2(n) comparisons\n", n, name,
                Milliseconds(start), static_cast<double>(compares) / (n * std::log2(n)));
  }
}

}  // namespace

int main() {
  BenchSort(1000000);
  BenchCraftedSort(300000);
  return 0;
}
