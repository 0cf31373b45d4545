// CNumeric of the substitute value library: one double at the start of its block.

#include <cmath>
#include <cstring>

#include "library_exports.h"
#include "value_block.h"

using namespace morvanix;
using namespace morvanix::testhost;

double MORVANIX_THISCALL CNumeric_GetDouble(const CNumeric* self) { return NumericValue(self); }

CNumeric* MORVANIX_THISCALL CNumeric_Construct(CNumeric* self) {
  // All-zero bytes read back as the double 0.0.
  std::memset(static_cast<void*>(self), 0, hostlib::kNumericBlockSize);
  return self;
}

void MORVANIX_THISCALL CNumeric_Destruct(CNumeric*) {}

CNumeric* MORVANIX_THISCALL CNumeric_AssignDouble(CNumeric* self, double number) {
  WriteField<double>(self, kNumericValueOffset, number);
  return self;
}

// Cuts the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
int32_t MORVANIX_THISCALL CNumeric_ToLong(const CNumeric* self) {
  double number = std::trunc(NumericValue(self));
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0;
  // casting NaN or an out-of-range double would be undefined.
  if (!(number >= -2147483648.0 && number <= 2147483647.0)) return 0;
  return static_cast<int32_t>(number);
}
