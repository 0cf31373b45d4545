// Timings of the storage primitives: sorting a typed array. Prints figures only; nothing here is a
// test.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "storage/base_list.h"

using namespace morvanix;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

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
  start = Clock::now();
  ints.Sort(CompareInts, nullptr);
  std::printf("sort %d sorted ints: %.1f ms\n", n, Milliseconds(start));
}

}  // namespace

int main() {
  BenchSort(1000000);
  return 0;
}
