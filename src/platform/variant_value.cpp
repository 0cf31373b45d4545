#include "platform/variant_value.h"

#include <new>
#include <utility>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"

namespace morvanix::platform {

using namespace morvanix::literals;

TBstr::TBstr(std::string_view text) : Value(TextToBstr(text)) {}

TBstr& TBstr::operator=(TBstr&& other) noexcept {
  // Release empties the other holder before Reset frees the string held here, so the two never own
  // the same string.
  if (this != &other) Reset(other.Release());
  return *this;
}

void TBstr::Reset(BSTR owned) {
  // Resetting to the string already held must not free it.
  if (owned == Value) return;
  SysFreeString(Value);
  Value = owned;
}

std::string TBstr::Text() const { return BstrToText(Value); }

TVariant::TVariant(std::string_view text) : TVariant() {
  // The tag is set after the allocation, so an exception from it leaves a VT_EMPTY variant for the
  // destructor.
  Value.bstrVal = TextToBstr(text);
  Value.vt = VT_BSTR;
}

TVariant::TVariant(IDispatch* object) : TVariant() {
  if (object != nullptr) object->AddRef();
  Value.pdispVal = object;
  Value.vt = VT_DISPATCH;
}

TVariant::TVariant(const VARIANT& value) : TVariant() {
  HRESULT hr = VariantCopy(&Value, const_cast<VARIANT*>(&value));
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw EError("Значение этого типа нельзя скопировать"_1251);
}

TVariant::TVariant(const TVariant& other) : TVariant(other.Value) {}

TVariant& TVariant::operator=(const TVariant& other) {
  if (this != &other) {
    // The copy is made first, so if it throws this variant is unchanged; after the swap, copy's
    // destructor clears the old value.
    TVariant copy(other);
    std::swap(Value, copy.Value);
  }
  return *this;
}

TVariant TVariant::Adopt(const VARIANT& owned) {
  TVariant result;
  result.Value = owned;
  return result;
}

}  // namespace morvanix::platform
