#include "host/com_server.h"

#include "bridge/host_value_bridge.h"
#include "host/add_in_object.h"
#include "host/class_factory.h"
#include "platform/module_path.h"
#include "platform/registry.h"
#include "platform/text_1251.h"
#include "platform/type_library.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Library-wide state, on the host's one thread. LibraryStart computes the directory; LibraryStop
// forgets it.
std::string LibraryDirectory;

// SELFREG_E_CLASS: the class could not be registered.
constexpr HRESULT kRegistrationFailed = static_cast<HRESULT>(0x80040201u);

std::string ClassKey() { return "CLSID\\"_1251.data() + std::string(kClassIdText); }

}  // namespace

std::string DirectoryOfPath(std::string_view path) {
  size_t last = path.find_last_of("\\/");
  if (last == std::string_view::npos) return std::string();  // no directory: the current one
  std::string directory(path.substr(0, last));
  if (directory.empty() || (directory.back() != '\\' && directory.back() != '/'))
    directory += path[last];  // the path's own separator: "\" on Windows
  return directory;
}

void LibraryStart() {
  try {
    LibraryDirectory = DirectoryOfPath(platform::ModuleFileName(kModuleFileName));
  } catch (...) {
    LibraryDirectory.clear();
  }
  BindHostLibrary();
}

void LibraryStop() {
  ReleaseHostLibrary();
  LibraryDirectory.clear();
}

const std::string& ModuleDirectory() { return LibraryDirectory; }

HRESULT ServerCanUnloadNow() {
  return TAddInObject::LiveObjects() == 0 && TClassFactory::Locks() == 0 ? S_OK : S_FALSE;
}

HRESULT ServerRegister() {
  // The whole path, in UTF-16: the server is found by it however long it is and whatever
  // characters its folders have.
  const std::basic_string<OLECHAR> serverPath = platform::ModuleFilePath(kModuleFileName);
  const std::string classKey = ClassKey();
  const std::string progIdKey(kProgId);
  // No ThreadingModel value: COM then loads the class into the single main apartment, which is
  // what a single-threaded in-process class asks for.
  const bool written =
      !serverPath.empty() && platform::RegistrySetString(classKey, "", kDescription) &&
      platform::RegistrySetWideString(classKey + "\\InprocServer32", "", serverPath) &&
      platform::RegistrySetString(classKey + "\\ProgID", "", kProgId) &&
      platform::RegistrySetString(progIdKey, "", kDescription) &&
      platform::RegistrySetString(progIdKey + "\\CLSID", "", kClassIdText);
  const HRESULT hr = written ? platform::RegisterModuleTypeLibrary(serverPath) : kRegistrationFailed;
  if (SUCCEEDED(hr)) return S_OK;
  // A registration that fails leaves no half-written class behind: what it wrote goes again.
  platform::RegistryDeleteTree(classKey);
  platform::RegistryDeleteTree(progIdKey);
  if (!serverPath.empty()) platform::UnregisterModuleTypeLibrary(serverPath);
  return hr;
}

HRESULT ServerUnregister() {
  const std::basic_string<OLECHAR> serverPath = platform::ModuleFilePath(kModuleFileName);
  bool removed = platform::RegistryDeleteTree(ClassKey());
  removed = platform::RegistryDeleteTree(kProgId) && removed;
  // A type library that was never registered is no reason to fail.
  platform::UnregisterModuleTypeLibrary(serverPath);
  return removed ? S_OK : kRegistrationFailed;
}

}  // namespace morvanix
