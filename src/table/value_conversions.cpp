#include "table/value_conversions.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

// The fast forms below rely on every double operation rounding once, to double (and on no fused
// multiply-add: src/CMakeLists.txt).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be done in double");

namespace {

constexpr double kScale = 1e13;  // 5^13 * 2^13: 31 significant bits, exact in a double

// The rounding as the contract states it, in the extended type: x * 10^13 rounded once to the
// extended type's 64 bits, to the nearest integer (ties to even), that divided by 10^13 and rounded
// to 64 bits, then to a double. The fast form answers exactly this wherever it can prove it.
double RoundNumberExtended(double x) {
  constexpr long double scale = 1e13L;
  long double scaled = static_cast<long double>(x) * scale;
  long double whole = std::floor(scaled);
  long double rest = scaled - whole;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  double result = static_cast<double>(whole / scale);
  return result == 0.0 ? 0.0 : result;
}

// a * b exactly, as high + low with high = a * b rounded (Dekker's product; no overflow or
// underflow for the magnitudes met here).
struct TExactProduct {
  double High, Low;
};
TExactProduct ExactProduct(double a, double b) {
  const double high = a * b;
  // Veltkamp's split of each factor into halves of at most 26 significant bits, whose products
  // are exact. The build keeps the compiler from fusing a multiplication and an addition here.
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = a * kSplitter;
  const double aHigh = ca - (ca - a);
  const double aLow = a - aHigh;
  const double cb = b * kSplitter;
  const double bHigh = cb - (cb - b);
  const double bLow = b - bHigh;
  return {high, ((aHigh * bHigh - high) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

// The nearest integer to y (ties to even), for 0 <= y < 2^53: y - 2^53 has the unit as its last
// place. The choices here are made without branches, which numbers in no order would mispredict.
double NearestWhole(double y) {
  constexpr double kTwo53 = 9007199254740992.0;
  return (y - kTwo53) + kTwo53;
}

// The nearest integer to y (ties to even), for |y| < 2^51.
double NearestWholeOfSmall(double y) {
  constexpr double kLift = 6755399441055744.0;  // 1.5 * 2^52
  return (y + kLift) - kLift;
}

// |x| without a detour: the i686 C library's fabs goes through the x87 stack.
double Magnitude(double x) { return __builtin_fabs(x); }

uint64_t BitsOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
double DoubleOf(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

constexpr uint64_t kExponentBits = 0x7FF0000000000000ull;
constexpr uint64_t kFractionBits = 0x000FFFFFFFFFFFFFull;

// RoundNumber of a, 2^-45 <= a < 512, in double arithmetic, or a negative number when that cannot
// be proven equal to RoundNumberExtended(a) (about one number in 400 at random, and halves of the
// 13th decimal). With P = a * 10^13 (exactly high + low, below 2^53) and S = P rounded to 64
// bits, |S - P| <= 2^-12:
// 1. P at least 2^-10 away from every half: S rounds to the integer W nearest to P, in a double.
// 2. q = W / 10^13 rounded once. Rounding to 64 bits and then to 53 gives q too unless W / 10^13
//    lies within half a 64-bit unit of a midpoint of two doubles. W - q * 10^13 = r exactly, a
//    multiple of u = ulp(q) * 2^13 with |r| <= 5^13 / 2 * u (a midpoint is +-5^13 / 2 * u, and
//    half a 64-bit unit 5^13 / 2^12 * u, so |r| < 610000000 * u is clear of both). Below a power
//    of two the doubles are twice as close: q a power of two is left to the extended form.
double RoundNumberInDoubles(double a) {
  const TExactProduct scaled = ExactProduct(a, kScale);
  double whole = NearestWhole(scaled.High);
  double rest = (scaled.High - whole) + scaled.Low;  // |rest| <= 1: from 2^51 up, high has halves
  const double carry = NearestWholeOfSmall(rest);
  whole += carry;
  rest -= carry;
  if (!(Magnitude(rest) < 0.5 - 0x1p-10)) return -1.0;
  if (whole == 0.0) return 0.0;
  const double quotient = whole / kScale;
  const uint64_t bits = BitsOf(quotient);
  if ((bits & kFractionBits) == 0) return -1.0;
  const TExactProduct back = ExactProduct(quotient, kScale);
  const double remainder = (whole - back.High) - back.Low;
  const double clear = DoubleOf(bits & kExponentBits) * (610000000.0 * 0x1p-39);  // / ulp(q) * u
  if (!(Magnitude(remainder) < clear)) return -1.0;
  return quotient;
}

}  // namespace

void RaiseNotFinite(double x) { platform::RaiseInvalidNumber(platform::FormatGeneralNumber(x)); }

void RaiseDateOutOfRange() { throw EError("Дата вне допустимого диапазона"_1251); }

// With P = x * 10^13 exactly and S, W as above:
// - |x| >= 512: S is within a 64-bit unit of P (whole from 2^63 up), W within 0.5 + 2^-10 of it,
//   so W / 10^13 is within 5.005e-14 of x, under half of x's last place (5.68e-14 from 512 up; a
//   power of two there is whole, and then P is exact): both roundings give x back. NaN and
//   infinities pass too.
// - x a multiple of 2^-13 below 512: P is a whole number below 2^53, so W = P and W / 10^13 is x;
//   zero among them answers +0.0.
// - |x| < 2^-45: |P| < 0.29, W is 0.
// RoundNumber (value_conversions.h) has taken the multiples of 2^-13 below 512 and every number
// from 512 up; NaN and infinities come here.
double RoundFineNumber(double x) {
  const double a = Magnitude(x);
  if (!(a < 512.0)) return x;
  if (a < 0x1p-45) return 0.0;
  const double rounded = RoundNumberInDoubles(a);
  if (rounded < 0.0) return RoundNumberExtended(x);
  return rounded == 0.0 ? 0.0 : __builtin_copysign(rounded, x);
}

// DateToDayNumber (value_conversions.h) of a date-time outside the 32-bit range of whole days.
int32_t DateToDayNumberBeyondInt32(double dateTime) {
  if (!std::isfinite(dateTime)) RaiseDateOutOfRange();
  double days = std::trunc(dateTime);
  double dayNumber = days + kDayNumberOffset;
  if (!(dayNumber >= -2147483648.0 && dayNumber <= 2147483647.0))
    RaiseDateOutOfRange();
  return static_cast<int32_t>(dayNumber);
}

double DayNumberToDate(int32_t dayNumber) {
  if (dayNumber == 0) return 0.0;
  // Widened to 64 bits so that the subtraction cannot overflow near the int32 limits.
  return static_cast<double>(static_cast<int64_t>(dayNumber) - kDayNumberOffset);
}

}  // namespace morvanix
