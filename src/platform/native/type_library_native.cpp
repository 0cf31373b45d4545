// The native build has no type libraries: registration of one succeeds and does nothing.

#include "platform/type_library.h"

namespace morvanix::platform {

HRESULT RegisterModuleTypeLibrary(std::basic_string_view<OLECHAR>) { return S_OK; }
HRESULT UnregisterModuleTypeLibrary(std::basic_string_view<OLECHAR>) { return S_OK; }

}  // namespace morvanix::platform
