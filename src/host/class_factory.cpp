#include "host/class_factory.h"

#include "host/com_guard.h"

namespace morvanix {

namespace {

// LockServer(TRUE) calls not yet undone, on the host's one thread.
int32_t LockCount = 0;

}  // namespace

HRESULT STDMETHODCALLTYPE TClassFactory::QueryInterface(REFIID interfaceId, void** object) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(interfaceId, IID_IUnknown) && !IsEqualIID(interfaceId, IID_IClassFactory))
      return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TClassFactory::CreateInstance(IUnknown* outer, REFIID interfaceId,
                                                        void** object) {
  return GuardedCall(E_OUTOFMEMORY, [&]() -> HRESULT {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    TAddInObject* created = MakeObject();
    HRESULT hr = created->QueryInterface(interfaceId, object);
    created->Release();
    return hr;
  });
}

HRESULT STDMETHODCALLTYPE TClassFactory::LockServer(BOOL lock) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (lock)
      ++LockCount;
    else if (LockCount > 0)
      --LockCount;
    return S_OK;
  });
}

int32_t TClassFactory::Locks() { return LockCount; }

}  // namespace morvanix
