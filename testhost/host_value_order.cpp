#include "host_value_order.h"

#include "export_object.h"
#include "platform/collation.h"
#include "platform/wide_text.h"

namespace morvanix::testhost {
namespace {

enum ERank { kEmpty, kNumber, kDate, kString, kObject };

ERank RankOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return kEmpty;
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT:
    case VT_UINT: case VT_R4: case VT_R8: case VT_BOOL: return kNumber;
    case VT_DATE: return kDate;
    case VT_BSTR: return kString;
    default: return kObject;
  }
}

double NumberOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_I1: return value.cVal;
    case VT_UI1: return value.bVal;
    case VT_I2: return value.iVal;
    case VT_UI2: return value.uiVal;
    case VT_I4: return value.lVal;
    case VT_UI4: return value.ulVal;
    case VT_INT: return value.intVal;
    case VT_UINT: return value.uintVal;
    case VT_R4: return value.fltVal;
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? 1 : 0;
    default: return value.dblVal;
  }
}

int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int CompareHostValues(const VARIANT& a, const VARIANT& b) {
  const ERank rankA = RankOf(a);
  const ERank rankB = RankOf(b);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  switch (rankA) {
    case kNumber: return Sign(NumberOf(a), NumberOf(b));
    case kDate: return Sign(a.date, b.date);
    case kString:
      return platform::CompareTextNoCase(platform::BstrToText(a.bstrVal), platform::BstrToText(b.bstrVal));
    default: return 0;
  }
}

bool SameHostValue(const VARIANT& a, const VARIANT& b) {
  const ERank rank = RankOf(a);
  if (rank != RankOf(b)) return false;
  switch (rank) {
    case kEmpty: return true;
    case kNumber: return NumberOf(a) == NumberOf(b);
    case kDate: return a.date == b.date;
    case kString: return platform::BstrToText(a.bstrVal) == platform::BstrToText(b.bstrVal);
    default: break;
  }
  if (a.vt != VT_DISPATCH || b.vt != VT_DISPATCH) return false;
  if (a.pdispVal == b.pdispVal) return true;
  THostContext* context = THostExportObject::ContextOf(a.pdispVal);
  return context != nullptr && context == THostExportObject::ContextOf(b.pdispVal);
}

}  // namespace morvanix::testhost
