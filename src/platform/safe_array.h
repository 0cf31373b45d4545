#pragma once

// Owner of a one-dimensional SAFEARRAY of variants, the form the host's call parameters take, so
// that every array made is destroyed exactly once.

#include <initializer_list>
#include <span>

#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::platform {

// Owns one array of variants indexed from 0 (or null) and destroys it with SafeArrayDestroy,
// which clears its elements. Adopt() takes over an array the caller owned, Detach() hands the
// array to the caller, Ptr() is the SAFEARRAY** of a call that takes the array in (and may put
// another in its place: the owner then owns that one).
class TSafeArray {
 public:
  TSafeArray() = default;
  // A new array of count empty variants; null when it cannot be made.
  explicit TSafeArray(ULONG count);
  // A new array of copies of values, in order; null when it cannot be made. An element whose
  // value cannot be copied stays empty.
  static TSafeArray Of(std::span<const TVariant> values);
  static TSafeArray Of(std::initializer_list<TVariant> values) {
    return Of(std::span<const TVariant>(values.begin(), values.size()));
  }
  // Takes over an array the caller owned; the caller must not destroy it.
  static TSafeArray Adopt(SAFEARRAY* owned);
  TSafeArray(const TSafeArray&) = delete;
  TSafeArray& operator=(const TSafeArray&) = delete;
  TSafeArray(TSafeArray&& other) noexcept : Array(other.Detach()) {}
  TSafeArray& operator=(TSafeArray&& other) noexcept;
  ~TSafeArray() { Reset(); }

  SAFEARRAY* Get() const { return Array; }
  SAFEARRAY** Ptr() { return &Array; }
  // Hands the array to the caller, who now destroys it; this one holds none.
  SAFEARRAY* Detach() {
    SAFEARRAY* array = Array;
    Array = nullptr;
    return array;
  }
  // Destroys the array held and holds owned instead.
  void Reset(SAFEARRAY* owned = nullptr);

  // Element index := a copy of value; SafeArrayPutElement's answer (DISP_E_BADINDEX outside the
  // array, E_INVALIDARG for a null array).
  HRESULT Put(LONG index, const VARIANT& value) {
    return SafeArrayPutElement(Array, &index, const_cast<VARIANT*>(&value));
  }
  // value := a copy of element index; SafeArrayGetElement's answer.
  HRESULT Element(LONG index, TVariant& value) const {
    return SafeArrayGetElement(Array, &index, value.Out());
  }

 private:
  SAFEARRAY* Array = nullptr;
};

}  // namespace morvanix::platform
