#pragma once

// The one creatable class, CLSID_Morvanix, as the COM server serves it: table objects made with
// the member table of every subject, from one class factory. This level sees every member's
// handler, so the objects are made here and nothing below calls up for them. The DLL's
// DllGetClassObject forwards here; natively the substitute host and the tests call these
// themselves.

#include "host/extension_protocol.h"
#include "platform/com.h"

namespace morvanix {

// DllGetClassObject: the class factory of CLSID_Morvanix for IUnknown or IClassFactory.
// CLASS_E_CLASSNOTAVAILABLE for another class, E_NOINTERFACE for another interface, E_POINTER for
// a null out-pointer (*object is null on every failure).
HRESULT ServerGetClassObject(REFCLSID classId, REFIID interfaceId, void** object);

// A new component object from the class factory above, as COM would make it for the host (for
// programs that link the component in); component is null on failure.
HRESULT ServerCreateInstance(IComponentInit*& component);

}  // namespace morvanix
