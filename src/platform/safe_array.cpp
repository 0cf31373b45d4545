#include "platform/safe_array.h"

namespace morvanix::platform {

TSafeArray::TSafeArray(ULONG count) : Array(SafeArrayCreateVector(VT_VARIANT, 0, count)) {}

TSafeArray TSafeArray::Of(std::span<const TVariant> values) {
  TSafeArray array(static_cast<ULONG>(values.size()));
  if (array.Get() == nullptr) return array;
  for (size_t i = 0; i < values.size(); ++i) array.Put(static_cast<LONG>(i), values[i].Get());
  return array;
}

TSafeArray TSafeArray::Adopt(SAFEARRAY* owned) {
  TSafeArray array;
  array.Array = owned;
  return array;
}

TSafeArray& TSafeArray::operator=(TSafeArray&& other) noexcept {
  if (this != &other) Reset(other.Detach());
  return *this;
}

void TSafeArray::Reset(SAFEARRAY* owned) {
  SAFEARRAY* old = Array;
  Array = owned;
  if (old != nullptr && old != owned) SafeArrayDestroy(old);
}

}  // namespace morvanix::platform
