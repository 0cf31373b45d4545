// The Windows build loads the named library and registers it when the component's class is not
// registered yet, as the host does, before the component is loaded through COM.

#include "component_object.h"
#include "external_component.h"
#include "host/com_server.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

bool IsRegistered() {
  CLSID classId{};
  std::basic_string<OLECHAR> progId = platform::TextToWide(morvanix::kProgId);
  return CLSIDFromProgID(progId.c_str(), &classId) == S_OK;
}

// Loads the library (kept for the whole process, as the host keeps it) and runs its registration.
bool Register(std::string_view path, std::string& error) {
  std::basic_string<OLECHAR> widePath = platform::TextToWide(path);
  HMODULE module = LoadLibraryW(reinterpret_cast<const wchar_t*>(widePath.c_str()));
  if (module == nullptr) {
    error = std::string("Не найден файл внешней компоненты: "_1251) + std::string(path);
    return false;
  }
  using TRegisterServer = HRESULT(STDAPICALLTYPE*)();
  auto registerServer =
      reinterpret_cast<TRegisterServer>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  if (registerServer == nullptr || registerServer() != S_OK) {
    error = std::string("Не удалось зарегистрировать внешнюю компоненту: "_1251) + std::string(path);
    return false;
  }
  return true;
}

}  // namespace

bool LoadExternalComponent(std::string_view path, std::string& error) {
  if (!IsRegistered() && !Register(path, error)) return false;
  if (LoadComponent().Code == S_OK) return true;
  error = std::string("Не удалось загрузить внешнюю компоненту: "_1251) + std::string(path);
  return false;
}

}  // namespace morvanix::testhost
