#pragma once

// A dispatch object for tests that counts its references and takes no calls, so that tests can see
// what variants, arrays and owners add and release.

#include "platform/com.h"
#include "support/memberless_dispatch.h"

namespace morvanix::testing {

MORVANIX_COM_CLASSES_BEGIN
class TCountedObject : public TMemberlessDispatch {
 public:
  ULONG References = 1;  // the test's own reference

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }  // lives on the stack
};
MORVANIX_COM_CLASSES_END

}  // namespace morvanix::testing
