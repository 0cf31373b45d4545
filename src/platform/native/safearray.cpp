// One-dimensional SAFEARRAY of the native build. The element type is kept in front of the
// descriptor, as Windows does for arrays made with a type; elements are owned by the array.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com.h"

namespace {

// FeaturesOf sets kFeatureHaveType on every array and adds at most one of the bits below, for
// elements that own something. Clearing and copying here go by ElementType, not by these bits.
constexpr USHORT kFeatureHaveType = 0x0080;
constexpr USHORT kFeatureBstr = 0x0100;
constexpr USHORT kFeatureUnknown = 0x0200;
constexpr USHORT kFeatureDispatch = 0x0400;
constexpr USHORT kFeatureVariant = 0x0800;

// One allocation holds both members, and callers see only the address of Array; the block must be
// freed through the address of the whole struct.
struct TTypedArray {
  VARTYPE ElementType;
  SAFEARRAY Array;
};

// Steps back from the descriptor to the block around it. This holds only for descriptors made by
// SafeArrayCreateVector; for any other SAFEARRAY the result would point outside its memory.
TTypedArray* TypedOf(SAFEARRAY* array) {
  return reinterpret_cast<TTypedArray*>(reinterpret_cast<char*>(array) -
                                        offsetof(TTypedArray, Array));
}

// The width of one slot in bytes. 0 marks a type that cannot be an element, such as VT_DECIMAL,
// and SafeArrayCreateVector answers it with null.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1:
      return 1;
    case VT_I2: case VT_UI2: case VT_BOOL:
      return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR:
      return 4;
    case VT_R8: case VT_DATE: case VT_CY: case VT_I8: case VT_UI8:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_DISPATCH: case VT_UNKNOWN:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return kFeatureHaveType | kFeatureBstr;
    case VT_UNKNOWN: return kFeatureHaveType | kFeatureUnknown;
    case VT_DISPATCH: return kFeatureHaveType | kFeatureDispatch;
    case VT_VARIANT: return kFeatureHaveType | kFeatureVariant;
    default: return kFeatureHaveType;
  }
}

void* ElementAt(SAFEARRAY* array, ULONG offset) {
  return static_cast<char*>(array->pvData) + static_cast<size_t>(offset) * array->cbElements;
}

// The offset of the element at index, or false when the index lies outside the array.
bool OffsetOf(SAFEARRAY* array, const LONG* index, ULONG& offset) {
  // Subtracts in 64 bits because a 32-bit difference would overflow for index 2147483647 and lower
  // bound -1. With lower bound 1 and 3 elements, index 3 gives offset 2, while index 4 gives 3 and
  // is refused.
  int64_t relative = static_cast<int64_t>(*index) - array->rgsabound[0].lLbound;
  if (relative < 0 || relative >= static_cast<int64_t>(array->rgsabound[0].cElements)) return false;
  offset = static_cast<ULONG>(relative);
  return true;
}

// Frees what one element owns and zeroes it.
void ClearElement(VARTYPE vt, void* element) {
  if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(element));
  } else if (vt == VT_BSTR) {
    BSTR* text = static_cast<BSTR*>(element);
    SysFreeString(*text);
    *text = nullptr;
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown** object = static_cast<IUnknown**>(element);
    if (*object != nullptr) (*object)->Release();
    *object = nullptr;
  }
}

// Copies one element from source into an element slot that owns nothing yet.
HRESULT CopyElement(VARTYPE vt, ULONG size, const void* source, void* dest) {
  if (vt == VT_VARIANT) {
    VARIANT* target = static_cast<VARIANT*>(dest);
    // VariantCopy clears its destination first, so the slot must already be a valid empty variant;
    // leftover bytes could otherwise be freed as a string or an object.
    VariantInit(target);
    return VariantCopy(target, const_cast<VARIANT*>(static_cast<const VARIANT*>(source)));
  }
  if (vt == VT_BSTR) {
    BSTR text = *static_cast<const BSTR*>(source);
    BSTR copy = nullptr;
    if (text != nullptr) {
      // Taking the length from the BSTR itself keeps embedded null characters. If the allocation
      // fails, dest has not been touched.
      copy = SysAllocStringLen(text, SysStringLen(text));
      if (copy == nullptr) return E_OUTOFMEMORY;
    }
    *static_cast<BSTR*>(dest) = copy;
    return S_OK;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown* object = *static_cast<IUnknown* const*>(source);
    if (object != nullptr) object->AddRef();
    *static_cast<IUnknown**>(dest) = object;
    return S_OK;
  }
  std::memcpy(dest, source, size);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  // Caps the data at 2147483647 bytes and keeps the product from overflowing: 268435455 elements
  // of 8 bytes pass, one more is refused.
  if (count > 0x7FFFFFFFu / size) return nullptr;
  // An empty array still gets room for one element, since calloc may answer null for a zero count
  // and that would read as a failure.
  void* data = std::calloc(count == 0 ? 1 : count, size);
  if (data == nullptr) return nullptr;
  TTypedArray* typed = static_cast<TTypedArray*>(std::calloc(1, sizeof(TTypedArray)));
  if (typed == nullptr) {
    std::free(data);
    return nullptr;
  }
  typed->ElementType = vt;
  SAFEARRAY* array = &typed->Array;
  array->cDims = 1;
  array->fFeatures = FeaturesOf(vt);
  array->cbElements = size;
  array->pvData = data;
  array->rgsabound[0].cElements = count;
  array->rgsabound[0].lLbound = lowerBound;
  // A zeroed VARIANT is VT_EMPTY, a zeroed BSTR or interface slot is null: calloc made them so.
  return array;
}

// A locked array is left whole, because someone may still hold its data pointer. Otherwise the
// elements go first, then their storage, and last the block that holds the type and bounds needed
// to walk them.
HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = TypedOf(array)->ElementType;
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) ClearElement(vt, ElementAt(array, i));
  std::free(array->pvData);
  std::free(TypedOf(array));
  return S_OK;
}

// The copy has the same type and bounds but its own elements and a lock count of zero, whatever
// locks the source carries.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (source == nullptr || copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  VARTYPE vt = TypedOf(source)->ElementType;
  ULONG count = source->rgsabound[0].cElements;
  SAFEARRAY* result = SafeArrayCreateVector(vt, source->rgsabound[0].lLbound, count);
  if (result == nullptr) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < count; ++i) {
    HRESULT hr = CopyElement(vt, source->cbElements, ElementAt(source, i), ElementAt(result, i));
    if (FAILED(hr)) {
      // Slots not yet filled are still zero and a failed CopyElement leaves its slot owning
      // nothing, so destroying the half-filled copy frees just what was copied.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (array == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = TypedOf(array)->ElementType;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

// The bound is inclusive: lower bound 1 with 3 elements gives 3. An empty array gives one less
// than its lower bound, so a loop from lower to upper bound runs zero times.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(static_cast<int64_t>(array->rgsabound[0].lLbound) +
                             array->rgsabound[0].cElements - 1);
  return S_OK;
}

// The caller receives a copy of its own to free or release. Whatever value held before is
// overwritten without being released, so it must own nothing on entry.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* index, void* value) {
  if (array == nullptr || index == nullptr || value == nullptr) return E_INVALIDARG;
  ULONG offset = 0;
  if (!OffsetOf(array, index, offset)) return DISP_E_BADINDEX;
  return CopyElement(TypedOf(array)->ElementType, array->cbElements, ElementAt(array, offset),
                     value);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* index, void* value) {
  if (array == nullptr || index == nullptr) return E_INVALIDARG;
  ULONG offset = 0;
  if (!OffsetOf(array, index, offset)) return DISP_E_BADINDEX;
  VARTYPE vt = TypedOf(array)->ElementType;
  void* element = ElementAt(array, offset);
  if (vt == VT_VARIANT) {
    if (value == nullptr) return E_INVALIDARG;
    // Here VariantCopy releases the old content itself, before it copies; if the copy then fails,
    // the element is left VT_EMPTY.
    return VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
  }
  if (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    // The value is the string or interface pointer itself; copy it before freeing the old one.
    void* slot = nullptr;
    // CopyElement expects the address of a slot, hence &value. A null pointer is accepted and
    // stores an empty slot. The order matters when the same pointer is put back: clearing first
    // could free the string or drop the last reference before it was copied.
    HRESULT hr = CopyElement(vt, array->cbElements, &value, &slot);
    if (FAILED(hr)) return hr;
    ClearElement(vt, element);
    std::memcpy(element, &slot, sizeof(slot));
    return S_OK;
  }
  if (value == nullptr) return E_INVALIDARG;
  std::memcpy(element, value, array->cbElements);
  return S_OK;
}

// Locks are counted, not flagged: SafeArrayDestroy refuses until each one has been undone.
HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

// Takes a lock along with handing out the raw elements, so each successful call needs one
// SafeArrayUnaccessData. The pointer stays owned by the array.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }
