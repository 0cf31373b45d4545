// Type library registration through oleaut32: the library is read from the module's resources.

#include <string>

#include "platform/type_library.h"

namespace morvanix::platform {

// REGKIND_REGISTER makes loading itself do the registration, so the library object is released at
// once.
HRESULT RegisterModuleTypeLibrary(std::basic_string_view<OLECHAR> modulePath) {
  const std::wstring path(modulePath);
  ITypeLib* library = nullptr;
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &library);
  if (SUCCEEDED(hr) && library != nullptr) library->Release();
  return hr;
}

HRESULT UnregisterModuleTypeLibrary(std::basic_string_view<OLECHAR> modulePath) {
  const std::wstring path(modulePath);
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads without registering; the library is needed just for the attributes that
  // identify its registration.
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
  if (FAILED(hr) || library == nullptr) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (SUCCEEDED(hr) && attributes != nullptr) {
    // The attributes belong to the library, so they are used before ReleaseTLibAttr, and that call
    // comes before the library's own release.
    hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                           attributes->lcid, attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
  return hr;
}

}  // namespace morvanix::platform
