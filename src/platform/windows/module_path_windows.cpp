// Module paths and exports through the Windows loader.

#include <string>

#include "platform/module_path.h"
#include "platform/wide_text.h"

namespace morvanix::platform {

std::basic_string<OLECHAR> ModuleFilePath(const char* moduleName) {
  // A module that is not loaded gives a null handle, which names the executable.
  HMODULE module = moduleName != nullptr ? GetModuleHandleA(moduleName) : nullptr;
  // The loader fills the whole buffer when it had to cut the path: then it grows and the loader is
  // asked again. Windows paths end at 32767 characters.
  constexpr size_t kLongestPath = 32767;
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() > kLongestPath) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

std::string ModuleFileName(const char* moduleName) {
  const std::wstring path = ModuleFilePath(moduleName);
  return WideToText(path.data(), path.size());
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
