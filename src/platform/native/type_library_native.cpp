// The native build has no type libraries: registration of one succeeds and does nothing.

#include "platform/type_library.h"

namespace morvanix::platform {

HRESULT RegisterModuleTypeLibrary(std::string_view) { return S_OK; }
HRESULT UnregisterModuleTypeLibrary(std::string_view) { return S_OK; }

}  // namespace morvanix::platform
