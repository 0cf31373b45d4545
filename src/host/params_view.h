#pragma once

#include <cstdint>

#include "platform/com.h"

namespace morvanix {

// The parameters of one call as the host passes them (a one-dimensional safe array of variants),
// read in place: the array's shape is asked once, its block is locked while the view lives, and a
// parameter is seen without a copy. Anything else (no array, other dimensions or element types, a
// block that cannot be locked) reads as no parameters.
class TParamsView {
 public:
  explicit TParamsView(SAFEARRAY* params);
  TParamsView(const TParamsView&) = delete;
  TParamsView& operator=(const TParamsView&) = delete;
  ~TParamsView() {
    if (Locked != nullptr) SafeArrayUnaccessData(Locked);
  }

  int32_t Count() const { return Size; }
  // Parameter i, or an empty variant when there is no such parameter. Valid while the view lives.
  const VARIANT& operator[](int32_t i) const { return i >= 0 && i < Size ? Items[i] : Empty(); }

 private:
  // What a parameter the host did not pass reads as.
  static const VARIANT& Empty();

  SAFEARRAY* Locked = nullptr;  // the array while its block is locked
  const VARIANT* Items = nullptr;
  int32_t Size = 0;
};

}  // namespace morvanix
