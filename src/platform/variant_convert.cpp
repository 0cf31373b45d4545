#include "platform/variant_convert.h"

#include <cstdint>
#include <string_view>

#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

// A variant's value reduced to one of the forms the conversions tell apart.
struct TScalar {
  // Form tells which field holds the value; the others keep their defaults and must not be read.
  enum EForm { kEmpty, kSigned, kUnsigned, kReal, kCurrency, kDate, kText } Form = kEmpty;
  int64_t Signed = 0;
  uint64_t Unsigned = 0;
  double Real = 0.0;  // kReal, kCurrency (already divided by 10000) and kDate
  std::string Text;
};

[[noreturn]] void FailType() { throw EError("Ошибка преобразования значения типа Variant"_1251); }

TScalar ReadScalar(const VARIANT& value) {
  TScalar s;
  switch (value.vt) {
    case VT_EMPTY: break;
    case VT_I1: s.Form = TScalar::kSigned; s.Signed = value.cVal; break;
    case VT_I2: s.Form = TScalar::kSigned; s.Signed = value.iVal; break;
    case VT_I4: s.Form = TScalar::kSigned; s.Signed = value.lVal; break;
    case VT_INT: s.Form = TScalar::kSigned; s.Signed = value.intVal; break;
    case VT_I8: s.Form = TScalar::kSigned; s.Signed = value.llVal; break;
    // Any nonzero boolVal is normalised to -1, so the text and number forms of true do not depend
    // on the stored bits.
    case VT_BOOL: s.Form = TScalar::kSigned; s.Signed = value.boolVal ? -1 : 0; break;
    case VT_UI1: s.Form = TScalar::kUnsigned; s.Unsigned = value.bVal; break;
    case VT_UI2: s.Form = TScalar::kUnsigned; s.Unsigned = value.uiVal; break;
    case VT_UI4: s.Form = TScalar::kUnsigned; s.Unsigned = value.ulVal; break;
    case VT_UINT: s.Form = TScalar::kUnsigned; s.Unsigned = value.uintVal; break;
    case VT_UI8: s.Form = TScalar::kUnsigned; s.Unsigned = value.ullVal; break;
    case VT_R4: s.Form = TScalar::kReal; s.Real = value.fltVal; break;
    case VT_R8: s.Form = TScalar::kReal; s.Real = value.dblVal; break;
    case VT_CY:
      s.Form = TScalar::kCurrency;
      // The integer counts ten-thousandths: 12345 becomes 1.2345.
      s.Real = static_cast<double>(value.cyVal.int64) / 10000.0;
      break;
    case VT_DATE: s.Form = TScalar::kDate; s.Real = value.date; break;
    case VT_BSTR: s.Form = TScalar::kText; s.Text = BstrToText(value.bstrVal); break;
    default: FailType();  // null, error, decimal, objects, arrays, by-reference
  }
  return s;
}

// The whole text as a number: blanks, a sign, digits with "." or the decimal separator, an
// optional exponent, blanks; anything else raises.
double StrictNumber(const std::string& text) {
  const std::string_view number = TrimBlanks(text);
  const TNumberScan scan = ScanNumber(number);
  if (scan.Length == 0 || scan.Length != number.size() || !scan.InRange) RaiseInvalidNumber(text);
  return scan.Value;
}

int32_t CheckedInt32(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) RaiseOutOfIntegerRange(std::to_string(value));
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t VariantToInt(const VARIANT& value) {
  TScalar s = ReadScalar(value);
  switch (s.Form) {
    case TScalar::kEmpty: return 0;
    case TScalar::kSigned: return CheckedInt32(s.Signed);
    case TScalar::kUnsigned:
      if (s.Unsigned > INT32_MAX) RaiseOutOfIntegerRange(std::to_string(s.Unsigned));
      return static_cast<int32_t>(s.Unsigned);
    case TScalar::kText: return RoundToInt32(StrictNumber(s.Text));
    default: return RoundToInt32(s.Real);
  }
}

double VariantToDouble(const VARIANT& value) {
  TScalar s = ReadScalar(value);
  switch (s.Form) {
    case TScalar::kEmpty: return 0.0;
    // A double holds integers exactly only up to 2^53 in magnitude, so larger VT_I8 values may be
    // rounded; the same goes for VT_UI8 below.
    case TScalar::kSigned: return static_cast<double>(s.Signed);
    case TScalar::kUnsigned: return static_cast<double>(s.Unsigned);
    case TScalar::kText: return StrictNumber(s.Text);
    default: return s.Real;
  }
}

std::string VariantToText(const VARIANT& value) {
  TScalar s = ReadScalar(value);
  switch (s.Form) {
    case TScalar::kEmpty: return std::string();
    case TScalar::kSigned: return std::to_string(s.Signed);
    case TScalar::kUnsigned: return std::to_string(s.Unsigned);
    // Dates need their own form for this case; as plain reals they would print as a day number.
    case TScalar::kDate: return FormatDateTime(s.Real);
    case TScalar::kText: return s.Text;
    default: return FormatGeneralNumber(s.Real);
  }
}

double VariantToDateTime(const VARIANT& value) {
  TScalar s = ReadScalar(value);
  // Text has to be caught first, since VariantToDouble would reject a written date as a bad
  // number. Other forms are passed on as the original variant, which is read again there.
  if (s.Form == TScalar::kText) return ParseDateTime(s.Text);
  return VariantToDouble(value);
}

}  // namespace morvanix::platform
