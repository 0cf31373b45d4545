#pragma once

// The part of a test's own automation object that has no members: no type information, no names,
// nothing to invoke. A test object derives from it and answers QueryInterface, AddRef and Release.

#include "platform/com.h"

namespace morvanix::testing {

MORVANIX_COM_CLASSES_BEGIN
class TMemberlessDispatch : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};
MORVANIX_COM_CLASSES_END

}  // namespace morvanix::testing
