// Module paths and exports through the Windows loader.

#include <cstring>
#include <string>

#include "platform/module_path.h"

namespace morvanix::platform {

std::string ModuleFileName(const char* moduleName) {
  // A module that is not loaded gives a null handle, which names the executable.
  HMODULE module = moduleName != nullptr ? GetModuleHandleA(moduleName) : nullptr;
  char buffer[256] = {};  // 255 characters and a zero that stays even when the path is cut
  GetModuleFileNameA(module, buffer, 255);
  return std::string(buffer, strnlen(buffer, 255));
}

void* FindModule(const char* name) {
  if (name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetModuleHandleA(name));
}

void* FindExport(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

}  // namespace morvanix::platform
