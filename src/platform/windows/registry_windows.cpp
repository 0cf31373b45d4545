// String values under HKEY_CLASSES_ROOT through advapi32's wide functions; key paths, value names
// and 1251 values are converted by our own table, never by the process code page.

#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

// The value name for the wide functions: null names the key's default value.
const wchar_t* ValueNameOrDefault(const std::wstring& name) {
  return name.empty() ? nullptr : name.c_str();
}

// Works depth first, because RegDeleteKeyW refuses a key that still has subkeys: a child is
// emptied and deleted by the recursive call before its parent. The first child that fails ends the
// walk with its status, and what was deleted before it stays deleted.
LONG DeleteKeyAndSubkeys(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE | DELETE, &key);
  if (status != ERROR_SUCCESS) return status;
  // Deleting shifts the indexes, so always take the first remaining subkey.
  for (;;) {
    wchar_t child[256];
    // On input this is the buffer size in characters, on output the name's length without its
    // terminating zero, so it must be set again for each call.
    DWORD length = sizeof(child) / sizeof(child[0]);
    status = RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    status = DeleteKeyAndSubkeys(key, std::wstring(child, length));
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return status;
    }
  }
  // Whatever status ended the enumeration is dropped; if subkeys remain, the delete below fails
  // and its status is the answer.
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name.c_str());
}

}  // namespace

bool RegistrySetString(std::string_view key, std::string_view valueName, std::string_view value) {
  return RegistrySetWideString(key, valueName, TextToWide(value));
}

bool RegistrySetWideString(std::string_view key, std::string_view valueName,
                           std::basic_string_view<OLECHAR> value) {
  // An empty path would write the value into HKEY_CLASSES_ROOT itself.
  if (key.empty()) return false;
  HKEY handle = nullptr;
  const std::wstring path = TextToWide(key);
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring name = TextToWide(valueName);
  const std::wstring data(value);
  // The size is in bytes and counts the terminating zero: "ab" is stored as (2 + 1) * 2 = 6 bytes.
  LONG status = RegSetValueExW(handle, ValueNameOrDefault(name), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

bool RegistryDeleteTree(std::string_view key) {
  // An empty path would start the deletion at the root, taking all its subkeys.
  if (key.empty()) return false;
  // A key that does not exist counts as deleted, so repeating the call succeeds.
  LONG status = DeleteKeyAndSubkeys(HKEY_CLASSES_ROOT, TextToWide(key));
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegistryGetString(std::string_view key, std::string_view valueName, std::string& out) {
  std::wstring value;
  if (!RegistryGetWideString(key, valueName, value)) return false;
  out = WideToText(value.data(), value.size());
  return true;
}

// Reads in two steps, first type and size, then the data; out is assigned only on success and
// otherwise keeps its old content.
bool RegistryGetWideString(std::string_view key, std::string_view valueName, std::wstring& out) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, TextToWide(key).c_str(), 0, KEY_READ, &handle) !=
      ERROR_SUCCESS)
    return false;
  const std::wstring name = TextToWide(valueName);
  DWORD type = 0;
  DWORD size = 0;
  LONG status = RegQueryValueExW(handle, ValueNameOrDefault(name), nullptr, &type, nullptr, &size);
  // The extra unit rounds an odd byte count up: 5 bytes get 5 / 2 + 1 = 3 units, room for 6 bytes.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
    status = RegQueryValueExW(handle, ValueNameOrDefault(name), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(handle);
  // The second query writes type again, so this check covers the data actually read.
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The stored size counts the terminating zero when there is one.
  size_t length = size / sizeof(wchar_t);
  while (length > 0 && data[length - 1] == L'\0') --length;
  out.assign(data.data(), length);
  return true;
}

bool RegistryKeyExists(std::string_view key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, TextToWide(key).c_str(), 0, KEY_READ, &handle) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

}  // namespace morvanix::platform
