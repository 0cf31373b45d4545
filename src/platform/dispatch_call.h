#pragma once

// The late-bound call by member name on an IDispatch: GetIDsOfNames with IID_NULL and locale 0,
// then Invoke.

#include <string_view>

#include "platform/com.h"

namespace morvanix::platform {

// The dispatch identifier of one member name (1251 text) of object. E_POINTER for a null object;
// otherwise what GetIDsOfNames answers (DISP_E_UNKNOWNNAME for a name it does not know).
HRESULT GetDispatchIdByName(IDispatch* object, std::string_view name, DISPID& id);

// Invokes the member of dispatch identifier id on object with flags, as InvokeByName below does
// after its look-up.
HRESULT InvokeById(IDispatch* object, DISPID id, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result);

// Looks the name up and invokes it with flags (DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...).
// args holds argCount arguments in their natural order (first argument first); the caller keeps
// them. DISPATCH_PROPERTYPUT passes the last argument as the new value (the named argument
// DISPID_PROPERTYPUT). result may be null; otherwise it must be a valid variant, which is cleared
// before the call and receives the answer. Exception details the object reports are freed.
HRESULT InvokeByName(IDispatch* object, std::string_view name, WORD flags, const VARIANT* args,
                     int argCount, VARIANT* result);

}  // namespace morvanix::platform
