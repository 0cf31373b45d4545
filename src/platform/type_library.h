#pragma once

// Registration of the type library embedded in a module, for COM self-registration. Windows loads
// the library from the module file and registers or unregisters it; the native build has no type
// libraries and answers success.

#include <string_view>

#include "platform/com.h"

namespace morvanix::platform {

// Registers the type library resource of the module at path (1251). The HRESULT of the system.
HRESULT RegisterModuleTypeLibrary(std::string_view modulePath);

// Removes the registration of the type library resource of the module at path.
HRESULT UnregisterModuleTypeLibrary(std::string_view modulePath);

}  // namespace morvanix::platform
