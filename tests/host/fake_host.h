#pragma once

// A tiny stand-in for the host's side of the protocol, for unit tests of the host bridge: dispatch
// objects that know a chosen set of member names and count their references, a connection that
// answers "AppDispatch" (and IErrorLog when asked to), and an application context that records
// every "Message" call.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/collation.h"
#include "platform/com.h"
#include "platform/wide_text.h"

namespace morvanix::testing {

MORVANIX_COM_CLASSES_BEGIN

// Lives on the test's stack: Release never frees it. References starts with the test's own one.
class TFakeUnknownLog : public IErrorLog {
 public:
  ULONG References = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }
  HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR, EXCEPINFO*) override { return E_NOTIMPL; }
};

class TFakeDispatch : public IDispatch {
 public:
  // Names are 1251 text; look-ups ignore case. Member i gets the dispatch identifier i + 1.
  explicit TFakeDispatch(std::vector<std::string> names = {}) : Names(std::move(names)) {}

  ULONG References = 1;
  std::vector<std::string> Names;
  int32_t LookUps = 0;  // GetIDsOfNames calls
  TFakeUnknownLog* ErrorLog = nullptr;  // answered for IErrorLog when set
  // Called by Invoke with the member's name; arguments in DISPPARAMS order (last first).
  std::function<HRESULT(const std::string& name, WORD flags, DISPPARAMS* params, VARIANT* result)>
      OnInvoke;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IErrorLog) && ErrorLog != nullptr) {
      *object = ErrorLog;
      ErrorLog->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    ++LookUps;
    if (count != 1) return E_INVALIDARG;
    std::basic_string<OLECHAR> wide(names[0]);
    std::string name = platform::WideToText(wide.data(), wide.size());
    for (size_t i = 0; i < Names.size(); ++i) {
      if (platform::CompareTextNoCase(Names[i], name) == 0) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > Names.size()) return DISP_E_MEMBERNOTFOUND;
    if (!OnInvoke) return DISP_E_MEMBERNOTFOUND;
    return OnInvoke(Names[static_cast<size_t>(id) - 1], flags, params, result);
  }
};

MORVANIX_COM_CLASSES_END

// A connection whose "AppDispatch" is Context, and a context that records "Message"(text, marker).
struct TFakeHost {
  TFakeDispatch Context{{"Message", "ValueToStringInternal", "EvalExpr"}};
  TFakeDispatch Connection{{"AppDispatch"}};
  TFakeUnknownLog ErrorLog;
  std::vector<std::pair<std::string, std::string>> Messages;  // (text, marker), 1251

  TFakeHost() {
    Connection.ErrorLog = &ErrorLog;
    Connection.OnInvoke = [this](const std::string&, WORD flags, DISPPARAMS*, VARIANT* result) {
      if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
      result->vt = VT_DISPATCH;
      result->pdispVal = &Context;
      Context.AddRef();
      return S_OK;
    };
    Context.OnInvoke = [this](const std::string& name, WORD, DISPPARAMS* params, VARIANT*) {
      if (name != "Message" || params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      Messages.emplace_back(platform::BstrToText(params->rgvarg[1].bstrVal),
                            platform::BstrToText(params->rgvarg[0].bstrVal));
      return S_OK;
    };
  }
};

}  // namespace morvanix::testing
