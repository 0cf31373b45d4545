#pragma once

#include <cstdint>

#include "platform/com.h"

namespace morvanix {

// The parameters of one call as the host passes them (a one-dimensional safe array of variants),
// read in place: the array's shape is asked once, its block is locked while the view lives, and a
// parameter is seen without a copy. Anything else (no array, other dimensions or element types, a
// block that cannot be locked) reads as no parameters.
//
// The array the host makes for a call (SafeArrayCreateVector of VT_VARIANT) is read from its
// descriptor, whose layout OLE Automation documents, and locked through its lock count, without a
// call: this runs on every member call. Any other array goes through the host's functions.
class TParamsView {
 public:
  explicit TParamsView(SAFEARRAY* params) {
    if (params == nullptr) return;
    if (IsPlainVector(*params)) {
      // As SafeArrayLock does; the host makes every call on its one thread.
      ++params->cLocks;
      Counted = params;
      Items = static_cast<const VARIANT*>(params->pvData);
      Size = static_cast<int32_t>(params->rgsabound[0].cElements);
    } else {
      ReadThroughCalls(params);
    }
  }
  TParamsView(const TParamsView&) = delete;
  TParamsView& operator=(const TParamsView&) = delete;
  ~TParamsView() {
    if (Counted != nullptr) --Counted->cLocks;
    if (Locked != nullptr) SafeArrayUnaccessData(Locked);
  }

  int32_t Count() const { return Size; }
  // Parameter i, or an empty variant when there is no such parameter. Valid while the view lives.
  const VARIANT& operator[](int32_t i) const { return i >= 0 && i < Size ? Items[i] : Empty(); }

 private:
  // The element type bits of fFeatures, and those of an array made with the type VT_VARIANT.
  static constexpr USHORT kTypeFeatures = FADF_RECORD | FADF_HAVEIID | FADF_HAVEVARTYPE |
                                          FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
  static constexpr USHORT kVariantFeatures = FADF_HAVEVARTYPE | FADF_VARIANT;
  // Below the highest lock count SafeArrayLock allows, so that one more lock cannot overflow.
  static constexpr ULONG kMaxLocks = 0xFFFF;

  // A one-dimensional array of variants made with its element type, whose elements lie in a
  // block and whose every element is a whole VARIANT: what SafeArrayGetVartype answers VT_VARIANT
  // for and SafeArrayAccessData locks. Its last index fits a LONG, as the bounds ask of it.
  static bool IsPlainVector(const SAFEARRAY& array) {
    return array.cDims == 1 && (array.fFeatures & kTypeFeatures) == kVariantFeatures &&
           array.cbElements == sizeof(VARIANT) && array.pvData != nullptr &&
           array.cLocks < kMaxLocks && LastIndexFits(array.rgsabound[0]);
  }
  // Whether the last index, lLbound + cElements - 1, is at most the largest LONG, in 32-bit
  // arithmetic: cElements - 1 is at most the room from lLbound up to the largest LONG. For an
  // empty array cElements - 1 wraps to the largest count, which fits only the room of the
  // smallest lower bound; any other empty array is read through the calls (none has parameters).
  static bool LastIndexFits(const SAFEARRAYBOUND& bound) {
    const uint32_t room = static_cast<uint32_t>(INT32_MAX) - static_cast<uint32_t>(bound.lLbound);
    return static_cast<uint32_t>(bound.cElements - 1) <= room;
  }
  // The view of any other array, through SafeArrayGetVartype and SafeArrayAccessData.
  void ReadThroughCalls(SAFEARRAY* params);
  // What a parameter the host did not pass reads as.
  static const VARIANT& Empty();

  SAFEARRAY* Counted = nullptr;  // the plain vector while its lock count holds the view's lock
  SAFEARRAY* Locked = nullptr;   // any other array while its block is locked through the call
  const VARIANT* Items = nullptr;
  int32_t Size = 0;
};

}  // namespace morvanix
