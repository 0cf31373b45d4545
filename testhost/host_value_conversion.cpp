/*
 * Converts an automation variant into a value of the value library, choosing the library's
 * assignment function by the variant's type. Doubles pass through a temporary library number,
 * strings through 1251 text and dates through a day number. An object is accepted only if a host
 * context is found behind it.
 */
#include "host_value_conversion.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "export_object.h"
#include "host_context.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

// The Julian day number of the OLE date 0 (30.12.1899), as the value library counts days.
constexpr int32_t kOleDateDay = 2415019;

// A host number in a C runtime heap block, made and destroyed through the library.
class THostNumber {
 public:
  // The library constructs the number inside a block allocated here, so the destructor must first
  // destruct it and then free the block. Freeing Number relies on the constructor call returning
  // the block's own address.
  explicit THostNumber(double number) {
    void* block = std::malloc(hostlib::kNumericBlockSize);
    if (block == nullptr) throw std::bad_alloc();
    Number = ValueLibrary().CNumeric_Construct(static_cast<CNumeric*>(block));
    ValueLibrary().CNumeric_AssignDouble(Number, number);
  }
  THostNumber(const THostNumber&) = delete;
  THostNumber& operator=(const THostNumber&) = delete;
  ~THostNumber() {
    ValueLibrary().CNumeric_Destruct(Number);
    std::free(Number);
  }
  const CNumeric* Get() const { return Number; }

 private:
  CNumeric* Number;
};

}  // namespace

bool VariantToHostValue(const VARIANT& variant, CValue* value) {
  const TValueLibrary& library = ValueLibrary();
  switch (variant.vt) {
    case VT_EMPTY:
      library.CValue_Reset(value);
      return true;
    case VT_I4:
      library.CValue_AssignLong(value, variant.lVal);
      return true;
    case VT_I2:
      library.CValue_AssignLong(value, variant.iVal);
      return true;
    case VT_BOOL:
      // VARIANT_TRUE is -1, so the value is normalised to 1.
      library.CValue_AssignLong(value, variant.boolVal != VARIANT_FALSE ? 1 : 0);
      return true;
    case VT_R8: {
      THostNumber number(variant.dblVal);
      library.CValue_AssignNumeric(value, number.Get());
      return true;
    }
    case VT_BSTR: {
      std::string text = platform::BstrToText(variant.bstrVal);
      library.CValue_AssignText(value, text.c_str());
      return true;
    }
    case VT_DATE:
      // The time of day is dropped: 1.75 becomes 1 + 2415019 = 2415020. Exactly 0.0 becomes 0
      // instead of day 2415019.
      library.CValue_AssignDate(
          value, variant.date == 0.0 ? 0 : static_cast<int32_t>(std::floor(variant.date)) + kOleDateDay);
      return true;
    case VT_DISPATCH: {
      // A null object gives the same empty value as VT_EMPTY and counts as success.
      if (variant.pdispVal == nullptr) {
        library.CValue_Reset(value);
        return true;
      }
      THostContext* context = THostExportObject::ContextOf(variant.pdispVal);
      return context != nullptr && library.CValue_AssignContext(value, context->AsContext()) != 0;
    }
    default:
      // By-reference variants end here too, so a caller has to follow the reference first. The
      // value is left untouched.
      return false;
  }
}


}  // namespace morvanix::testhost
