#pragma once

// The host's application context, the object the component reaches through its connection:
// "Message" writes to the message window, "CreateObject" makes host objects and component objects,
// "OpenForm"/"OpenFormModal" are recorded, and "ValueToStringInternal" and "EvalExpr" can be looked
// up. Also the connection object that the host gives each component object in Attach.

#include "platform/com.h"

namespace morvanix::testhost {

// The process's one application context. The host keeps one reference on it for the whole process
// and never frees it: the component keeps a reference of its own on it by design. The answer
// carries no new reference.
IDispatch* ApplicationDispatch();

// A new connection object (one reference for the caller): property "AppDispatch" answers the
// application context, and QueryInterface answers an IErrorLog that is held but never called.
// Null when there is no memory for it.
IDispatch* MakeConnection();

}  // namespace morvanix::testhost
