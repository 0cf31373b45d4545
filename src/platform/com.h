#pragma once

// The one header that code above platform/ includes for COM, OLE Automation and Win32 types. The
// Windows build gets the real system headers; the native build gets our own minimal definitions with
// the same names (platform/native/com_native.h). The platform layer's helpers around these types
// (variant owners, late-bound calls, message boxes, the registry, ...) each have a header of their
// own, included where they are used.

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
// <wingdi.h> renames GetObject to GetObjectA; the component's lists have a member of that name and
// never call the GDI function.
#undef GetObject
#else
#include "platform/native/com_native.h"
#endif

// A class that implements COM interfaces is freed by its own Release, never deleted through an
// interface pointer, and the interfaces have no virtual destructor by design. Put class definitions
// that derive from them between these two lines to keep -Wnon-virtual-dtor quiet for them only.
#define MORVANIX_COM_CLASSES_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wnon-virtual-dtor\"")
#define MORVANIX_COM_CLASSES_END _Pragma("GCC diagnostic pop")
