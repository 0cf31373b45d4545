#pragma once

// Registration of the type library embedded in a module, for COM self-registration. Windows loads
// the library from the module file and registers or unregisters it; the native build has no type
// libraries and answers success.

#include <string_view>

#include "platform/com.h"

namespace morvanix::platform {

// Registers the type library resource of the module at path. The HRESULT of the system.
HRESULT RegisterModuleTypeLibrary(std::basic_string_view<OLECHAR> modulePath);

// Removes the registration of the type library resource of the module at path.
HRESULT UnregisterModuleTypeLibrary(std::basic_string_view<OLECHAR> modulePath);

}  // namespace morvanix::platform
