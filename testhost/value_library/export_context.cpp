// CBLExportContext of the substitute value library: the host's automation object, an IDispatch
// over one context laid out as the host's (word 0 the interface table, word 1 the reference
// count, word 2 the context), living in a C runtime heap block that its Release frees. Late-bound
// calls go to the context's hooks.

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "context_face.h"
#include "day_number.h"
#include "library_exports.h"
#include "platform/com.h"
#include "platform/wide_text.h"
#include "value_block.h"

namespace morvanix::testhost {
namespace {

MORVANIX_COM_CLASSES_BEGIN

class TExportContext final : public IDispatch {
 public:
  // Takes one reference on the context, which the last Release gives back. A null context is
  // accepted; the object then offers only IUnknown and IDispatch and finds no members.
  explicit TExportContext(CBLContext* context) : Context(context) {
    if (Context != nullptr) Context->Operations->IncrRef(Context);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    if (Context == nullptr) return E_NOINTERFACE;
    // Other interfaces are left to the context's hook, with the out pointer already set to null.
    return FaceOf(Context)->Hooks->QueryExtraInterface(Context, iid, object);
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++RefCount); }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = static_cast<ULONG>(--RefCount);
    if (left != 0) return left;
    // The pointer is copied out first because the member lies in the block about to be freed. The
    // context's reference is dropped last, when nothing of this object is used any more.
    CBLContext* context = Context;
    this->~TExportContext();
    // The object was placed into a malloc block, so an explicit destructor call and free take the
    // place of delete.
    std::free(this);
    if (context != nullptr) context->Operations->DecrRef(context);
    return 0;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT nameCount, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr || nameCount == 0) return E_INVALIDARG;
    // Filled in before any lookup, so that every later failure leaves defined ids behind.
    for (UINT i = 0; i < nameCount; ++i) ids[i] = DISPID_UNKNOWN;
    if (Context == nullptr || names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    try {
      std::basic_string_view<OLECHAR> wide(names[0]);
      std::string name = platform::WideToText(wide.data(), wide.size());
      // Only the first name is looked up. With two names, ids[0] may be found while ids[1] stays
      // DISPID_UNKNOWN, and the call still answers DISP_E_UNKNOWNNAME.
      HRESULT found = FaceOf(Context)->Hooks->FindMember(Context, name.data(), name.size(), &ids[0]);
      if (found == E_OUTOFMEMORY) return found;
      if (found != S_OK) return DISP_E_UNKNOWNNAME;
      // Names after the first would be named arguments, which no host member takes.
      return nameCount == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    if (Context == nullptr) return DISP_E_MEMBERNOTFOUND;
    // Stands in for null params, so the hook gets a valid argument block with zero arguments.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    HRESULT answer =
        FaceOf(Context)->Hooks->Invoke(Context, id, flags, params != nullptr ? params : &none, result);
    if (answer == S_OK) return S_OK;
    // A dispatch error (unknown member, wrong arguments) goes back as it is; anything else is a
    // statement that failed inside, and the caller learns its code from the exception details.
    if ((static_cast<uint32_t>(answer) & 0xFFFF0000u) == 0x80020000u) return answer;
    if (exception != nullptr) {
      // Zeroing leaves the description strings null and the deferred fill-in callback unset, so
      // the caller finds just the code in scode and has no strings to free.
      std::memset(static_cast<void*>(exception), 0, sizeof(*exception));
      exception->scode = answer;
    }
    return DISP_E_EXCEPTION;
  }

 private:
  ~TExportContext() = default;

  // Starts at 1: whoever constructs the object owns the first reference. It is pointer-sized to
  // keep the context at word 2, which CheckExportLayout asserts.
  uintptr_t RefCount = 1;  // word 1
  CBLContext* Context;     // word 2: one reference held
  friend void CheckExportLayout();
};

MORVANIX_COM_CLASSES_END

[[maybe_unused]] void CheckExportLayout() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(TExportContext, Context) == hostlib::kExportContextOffset);
#pragma GCC diagnostic pop
  static_assert(sizeof(TExportContext) == hostlib::kExportBlockSize);
}

// Allocates with malloc because Release ends with free. The caller receives the object's first
// reference; null means out of memory.
IDispatch* NewExportContext(CBLContext* context) {
  void* block = std::malloc(hostlib::kExportBlockSize);
  if (block == nullptr) return nullptr;
  return static_cast<IDispatch*>(static_cast<TExportContext*>(
      CBLExportContext_Construct(block, context)));
}

}  // namespace
}  // namespace morvanix::testhost

using namespace morvanix;
using namespace morvanix::testhost;

void* MORVANIX_THISCALL CBLExportContext_Construct(void* self, CBLContext* context) {
  return new (self) TExportContext(context);
}

// Answers 1 when the variant was filled and 0 otherwise. A non-null variant is initialised first,
// without releasing old content, so each failure after that leaves it VT_EMPTY.
int MORVANIX_THISCALL CBLExportContext_ValueToVariant(void*, const CValue* value, VARIANT* variant) {
  if (variant == nullptr) return 0;
  VariantInit(variant);
  if (value == nullptr) return 0;
  switch (ValueType(value)) {
    case hostlib::kTypeEmpty:
      return 1;
    case hostlib::kTypeNumber:
      variant->vt = VT_R8;
      variant->dblVal = ValueNumber(value);
      return 1;
    case hostlib::kTypeString: {
      BSTR text = nullptr;
      try {
        // Converted before vt is set, so a failure never leaves a VT_BSTR without its string. On
        // success the variant owns the BSTR.
        text = platform::TextToBstr(ValueText(value));
      } catch (...) {
        return 0;
      }
      if (text == nullptr) return 0;
      variant->vt = VT_BSTR;
      variant->bstrVal = text;
      return 1;
    }
    case hostlib::kTypeDate: {
      int32_t day = ValueDate(value);
      variant->vt = VT_DATE;
      // Day 0 is the empty date and becomes 0.0. Other days are shifted to OLE's count: 2415020
      // gives 1.0, which is 31.12.1899.
      variant->date = day == 0 ? 0.0 : static_cast<double>(day) - kOleDateDay;
      return 1;
    }
    default:
      break;
  }
  // The remaining types hold a context. The export object's first reference passes to the variant,
  // so clearing the variant releases it.
  CBLContext* context = ValueContext(value);
  if (context == nullptr) return 0;
  IDispatch* object = NewExportContext(context);
  if (object == nullptr) return 0;
  variant->vt = VT_DISPATCH;
  variant->pdispVal = object;
  return 1;
}
