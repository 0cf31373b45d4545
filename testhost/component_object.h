#pragma once

// The component as the host sees it: loading it (its first object, the registration instance,
// tells the extension name), creating its objects through COM, attaching each to a connection and
// wrapping it in a host automation object whose late-bound calls reach its IScriptExtension the way
// the host's script engine makes them.

#include <string>
#include <string_view>

#include "host/extension_protocol.h"
#include "platform/com.h"

namespace morvanix::testhost {

// What the registration instance answered when the host loaded the component.
struct TComponentInfo {
  HRESULT Code = E_FAIL;      // S_OK when the component loaded
  std::string ExtensionName;  // 1251
  std::string Info;           // QueryInfo's element 0, as text
  VARTYPE InfoType = VT_EMPTY;
  long MethodCount = -1;
  long PropertyCount = -1;
};

// Loads the component once per process, as the host does before a script may create its objects:
// creates the first object, attaches it, asks QueryInfo and the extension name and its member
// counts, then detaches and releases it. Later calls answer what the first one learnt.
const TComponentInfo& LoadComponent();

// True for a type name of the form "AddIn." followed by a name (any letter case).
bool IsComponentTypeName(std::string_view typeName);

// For "AddIn." followed by the extension name the component told (loading it first when needed):
// a new component object attached to a new connection and wrapped in a host automation object
// (one reference for the caller), detached and released when the automation object goes. Any
// other name, or a component that cannot be created, fails with a message in the message window.
HRESULT CreateComponentObject(std::string_view typeName, IDispatch*& object);

// True when object is a host automation object around a component object.
bool IsComponentObject(IDispatch* object);

// Attaches component (one reference taken over) to a new connection and wraps it in a host
// automation object (one reference for the caller); on failure component is detached and released.
HRESULT WrapComponentObject(IComponentInit* component, IDispatch*& object);

// A new, unattached component object as COM gives it to the host, for tests of the protocol
// itself: natively through the library's class factory, on Windows by ProgID through COM.
HRESULT CreateComponentInstance(IComponentInit*& component);

// Where the host's new component objects (the registration instance included) come from:
// CreateComponentInstance unless a program sets its own. A test program that links the component
// in sets one that uses the linked class factory, so that the objects "CreateObject" makes share
// the component's state with the test in the Windows build too. Null restores the default.
using TComponentSource = HRESULT (*)(IComponentInit*& component);
void SetComponentSource(TComponentSource source);

}  // namespace morvanix::testhost
