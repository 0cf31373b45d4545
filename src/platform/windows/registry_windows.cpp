// String values under HKEY_CLASSES_ROOT through advapi32's A functions (1251 text).

#include <string>
#include <vector>

#include "platform/registry.h"

namespace morvanix::platform {
namespace {

// The value name for the A functions: null names the key's default value.
const char* ValueNameOrDefault(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

LONG DeleteKeyAndSubkeys(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ | KEY_WRITE | DELETE, &key);
  if (status != ERROR_SUCCESS) return status;
  // Deleting shifts the indexes, so always take the first remaining subkey.
  for (;;) {
    char child[256];
    DWORD length = sizeof(child);
    status = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    status = DeleteKeyAndSubkeys(key, std::string(child, length));
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return status;
    }
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name.c_str());
}

}  // namespace

bool RegistrySetString(std::string_view key, std::string_view valueName, std::string_view value) {
  if (key.empty()) return false;
  HKEY handle = nullptr;
  std::string path(key);
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  std::string name(valueName);
  std::string data(value);
  LONG status = RegSetValueExA(handle, ValueNameOrDefault(name), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>(data.size() + 1));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

bool RegistryDeleteTree(std::string_view key) {
  if (key.empty()) return false;
  LONG status = DeleteKeyAndSubkeys(HKEY_CLASSES_ROOT, std::string(key));
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegistryGetString(std::string_view key, std::string_view valueName, std::string& out) {
  HKEY handle = nullptr;
  std::string path(key);
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  std::string name(valueName);
  DWORD type = 0;
  DWORD size = 0;
  LONG status = RegQueryValueExA(handle, ValueNameOrDefault(name), nullptr, &type, nullptr, &size);
  std::vector<char> data(size + 1, '\0');
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
    status = RegQueryValueExA(handle, ValueNameOrDefault(name), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The stored size counts the terminating zero when there is one.
  size_t length = size;
  while (length > 0 && data[length - 1] == '\0') --length;
  out.assign(data.data(), length);
  return true;
}

bool RegistryKeyExists(std::string_view key) {
  HKEY handle = nullptr;
  std::string path(key);
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

}  // namespace morvanix::platform
