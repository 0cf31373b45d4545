/*
 * Calls members of an IDispatch by name or by identifier. InvokeByName checks its arguments,
 * resolves the name and hands over to InvokeById, which arranges the arguments as COM expects,
 * makes the call and frees the exception strings. Failures come back as the HRESULT.
 */
#include "platform/dispatch_call.h"

#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace morvanix::platform {

HRESULT GetDispatchIdByName(IDispatch* object, std::string_view name, DISPID& id) {
  if (object == nullptr) return E_POINTER;
  std::basic_string<OLECHAR> wide = TextToWide(name);
  // GetIDsOfNames takes pointers to writable text, so the converted name stays in a local string
  // that outlives the call.
  LPOLESTR names[1] = {wide.data()};
  return object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
}

namespace {

// InvokeByName runs these checks before the look-up, so bad arguments never reach the object;
// InvokeById repeats them for direct callers. A property put needs at least one argument, its new
// value.
HRESULT CheckCall(IDispatch* object, WORD flags, const VARIANT* args, int argCount) {
  if (object == nullptr) return E_POINTER;
  if (argCount < 0) return E_INVALIDARG;
  if (argCount > 0 && args == nullptr) return E_POINTER;
  if ((flags & DISPATCH_PROPERTYPUT) != 0 && argCount == 0) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}

}  // namespace

HRESULT InvokeByName(IDispatch* object, std::string_view name, WORD flags, const VARIANT* args,
                     int argCount, VARIANT* result) {
  HRESULT hr = CheckCall(object, flags, args, argCount);
  if (FAILED(hr)) return hr;
  DISPID id = 0;
  hr = GetDispatchIdByName(object, name, id);
  if (FAILED(hr)) return hr;
  return InvokeById(object, id, flags, args, argCount, result);
}

HRESULT InvokeById(IDispatch* object, DISPID id, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result) {
  HRESULT hr = CheckCall(object, flags, args, argCount);
  if (FAILED(hr)) return hr;

  // COM takes the arguments last first. The callee only reads them; the caller keeps ownership, so
  // shallow copies of the descriptors are enough.
  std::vector<VARIANTARG> reversed(args, args + argCount);
  // Three arguments need one swap, of 0 and 2; then i is 1, j is 2 and the loop ends.
  for (size_t i = 0, j = reversed.size(); i + 1 < j; ++i, --j) std::swap(reversed[i], reversed[j - 1]);

  // params points at this variable, so it must live until Invoke returns.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(argCount);
  // After the reversal the new value stands at index 0, where the single named argument is
  // expected.
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }

  if (result != nullptr) VariantClear(result);
  EXCEPINFO exception{};
  UINT argError = 0;
  hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &exception, &argError);
  // The structure starts zeroed, so a string the object did not fill is null, which SysFreeString
  // accepts.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

}  // namespace morvanix::platform
