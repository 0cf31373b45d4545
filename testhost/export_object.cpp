#include "export_object.h"

#include <cstring>
#include <exception>
#include <string>

namespace morvanix::testhost {

THostExportObject::THostExportObject(THostContext* context) : Context(context) {
  if (Context != nullptr) Context->IncRef();
}

THostExportObject::~THostExportObject() {
  if (Context != nullptr) Context->DecRef();
}

IDispatch* THostExportObject::Make(THostContext* context) { return new THostExportObject(context); }

THostContext* THostExportObject::ContextOf(IDispatch* object) {
  // An object made here once, only for its interface table; it is never freed.
  static THostExportObject* const reference = new THostExportObject(nullptr);
  if (object == nullptr) return nullptr;
  void* table = nullptr;
  void* ours = nullptr;
  std::memcpy(&table, static_cast<void*>(object), sizeof(table));
  std::memcpy(&ours, static_cast<void*>(reference), sizeof(ours));
  if (table != ours) return nullptr;
  return static_cast<THostExportObject*>(object)->Context;
}

HRESULT STDMETHODCALLTYPE THostExportObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  if (Context == nullptr) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  return Context->QueryExtraInterface(iid, object);
}

ULONG STDMETHODCALLTYPE THostExportObject::AddRef() { return static_cast<ULONG>(++RefCount); }

ULONG STDMETHODCALLTYPE THostExportObject::Release() {
  ULONG left = static_cast<ULONG>(--RefCount);
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE THostExportObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE THostExportObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE THostExportObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT nameCount,
                                                           LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || nameCount == 0) return E_INVALIDARG;
  for (UINT i = 0; i < nameCount; ++i) ids[i] = DISPID_UNKNOWN;
  if (Context == nullptr || names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  try {
    std::basic_string_view<OLECHAR> wide(names[0]);
    HRESULT found = Context->FindMember(platform::WideToText(wide.data(), wide.size()), ids[0]);
    if (found != S_OK) return DISP_E_UNKNOWNNAME;
    // Names after the first would be named arguments, which no host member takes.
    return nameCount == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT STDMETHODCALLTYPE THostExportObject::Invoke(DISPID id, REFIID, LCID, WORD flags,
                                                    DISPPARAMS* params, VARIANT* result,
                                                    EXCEPINFO* exception, UINT*) {
  if (Context == nullptr) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  HRESULT answer;
  try {
    answer = Context->Invoke(id, flags, params != nullptr ? *params : none, result);
  } catch (...) {
    answer = E_FAIL;
  }
  if (answer == S_OK) return S_OK;
  // A dispatch error (unknown member, wrong arguments) goes back as it is; anything else is a
  // statement that failed inside, and the caller learns its code from the exception details.
  if ((static_cast<uint32_t>(answer) & 0xFFFF0000u) == 0x80020000u) return answer;
  if (exception != nullptr) {
    std::memset(static_cast<void*>(exception), 0, sizeof(*exception));
    exception->scode = answer;
  }
  return DISP_E_EXCEPTION;
}

}  // namespace morvanix::testhost
